/*
 * Turns a chosen sector into a page of quotes through a chain of answers: the member list sets the
 * securities, which start the request for static data, and the base page carries on from there to
 * the loaded rows. The sector name and the start row are the state each member request is made
 * from, so they must be set before it is sent. Each request asks for one row more than is shown,
 * and that row's presence decides whether paging down is offered. A choice in the picker restarts
 * the chain at the first row.
 */
#include "markets/ZkBlockPage.h"

#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableHeaderView.h"

namespace {

// Constructed during static initialisation, which links the class name and creator string to the
// factory without an explicit call. Both strings are constexpr, so initialisation order cannot
// leave them unset.
const ZkComponentClassRegistrar kRegistrar(ZkBlockPage::kClassName, ZkBlockPage::kCreator,
                                           &ZkBlockPage::createBlockPage);

const pf::Rect kPickerFrame{0, 0, 320, 480};

// Passes the pop-over's dismissal on to the page without keeping the page alive.
class PopoverListener : public pf::PopoverControllerDelegate {
public:
    explicit PopoverListener(std::weak_ptr<ZkBlockPage> page) : page_(std::move(page)) {}
    void popoverControllerDidDismissPopover(pf::PopoverController& popover) override {
        // The lock keeps the page alive for the length of the call; once the page is gone the
        // message is dropped.
        if (auto page = page_.lock()) page->popoverControllerDidDismissPopover(popover);
    }

private:
    // Weak because the page owns this listener through popoverListener_; a shared pointer here
    // would form a cycle and neither would be freed.
    std::weak_ptr<ZkBlockPage> page_;
};

}  // namespace

ZkBlockPage::ZkBlockPage() : ZkQuoteListPage(ZkBusinessTypeBlock) {}

ZkBlockPage::~ZkBlockPage() {
    // Something else may still hold the pop-over, so it is detached from the listener before the
    // page goes away.
    if (_framePopover) _framePopover->setDelegate({});
}

// The page must already be owned by a shared pointer before it can be given to the picker as
// delegate, which is why this is not done in the constructor. The picker locks its delegate at
// each use, so the two do not keep each other alive.
std::shared_ptr<ZkBlockPage> ZkBlockPage::init() {
    auto page = std::make_shared<ZkBlockPage>();
    page->setUpPage();
    page->_blockPickerView = ZkBlockPickerView::initWithFrame(kPickerFrame);
    page->_blockPickerView->setDelegate(std::static_pointer_cast<ZkBlockPickerViewDelegate>(page));
    return page;
}

std::shared_ptr<ZkBlockPage> ZkBlockPage::createBlockPage(const pf::Value&) {
    return init();
}

// Built once on the first call and shared by all sector pages, so the returned reference stays
// valid. The first entry is the one whose two texts differ.
const std::vector<ZkQuoteListPage::Column>& ZkBlockPage::columns() const {
    static const std::vector<Column> list{
        {"名称", "板块分类"}, {"现价", "现价"},     {"涨跌幅", "涨跌幅"}, {"涨跌", "涨跌"},
        {"总金额", "总金额"}, {"总量", "总量"},     {"现手", "现手"},     {"最高", "最高"},
        {"最低", "最低"},     {"量比", "量比"},     {"振幅", "振幅"},     {"市盈率", "市盈率"},
        {"市净率", "市净率"}, {"流通盘", "流通盘"}, {"总持仓", "总持仓"},
    };
    return list;
}

void ZkBlockPage::componentDidDisplay() {
    const auto root = ZkViewController::sharedManager();
    const bool full = root && root->status() == 2;
    _captionString = kDefaultCaption;
    const auto first = ZkSysConfig::getBlockNameWithLevel(1);
    const auto second = ZkSysConfig::getBlockNameWithLevel(2);
    // Both levels are needed: with just one stored, the page keeps the default caption and opens
    // the picker instead of sending a request.
    if (first && second) {
        _captionString = *first + "-" + *second;
        _reqBlockName = *second;
        // A display goes on from the page shown, not from the first.
        sendRequestForBlockData();
    } else {
        // A one-point anchor for the pop-over's arrow, at x 85 when the root's status is 2 and at
        // x 244 otherwise, which includes having no root.
        _displayBlockPickerView(full ? pf::Rect{85, 15, 1, 1} : pf::Rect{244, 15, 1, 1});
    }
    showTableWithCaption(_captionString);
}

void ZkBlockPage::componentDidDisappear() {
    // Takes the picker off the network listeners, so a sector list still on its way does not reach
    // a picker that is no longer shown.
    if (_blockPickerView) _blockPickerView->componentDidDisappear();
}

void ZkBlockPage::sendRequest() {
    sendRequestForBlockData();
}

// Reads the sector name and start row from members, so callers set those first. On the first page
// it asks for 17 rows from row 0.
void ZkBlockPage::sendRequestForBlockData() {
    auto packet = ZkStocksInBlock::init();
    packet->setBlockName(_reqBlockName);
    packet->setCount(_requestCount);
    packet->setStart(_requestBegin);
    // A new member list makes the rest of every older chain stale.
    basicDataNetID_ = 0;
    realTimeDataNetID_ = 0;
    // onOtherNetResponse compares incoming events with blockDataNetID_, which is why that member
    // is passed along here.
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), blockDataNetID_);
}

// The same key object goes into the ordered array and the dictionary, so a row's position and its
// static record are tied together. Only name, code and type are filled in at this point.
void ZkBlockPage::addMember(const std::string& code, int32_t type, const std::string& name) {
    auto info = ZkStockStaticInfo::init();
    info->setName(name);
    info->setCode(code);
    info->setType(type);
    auto codeInfo = ZkCodeInfo::initWithCode_AndType(code, type);
    codeInfoArray_.push_back(codeInfo);
    basicDataDic_[codeInfo] = info;
}

bool ZkBlockPage::takeMembers(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    auto answer = body ? ZkStocksInBlock::initWithStream(body) : nullptr;
    // Checked before anything is cleared. A missing body gives a null answer, and the short
    // circuit keeps table() from being called on it.
    if (!answer || answer->table().readError()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
        return false;
    }
    _currentCount = 0;
    codeInfoArray_.clear();
    basicDataDic_.clear();
    // An answer without this column counts as an empty sector, not a failure: the members are
    // already cleared, the count is 0, and the caller goes on.
    if (!answer->isExistsColumn("stock_code")) return true;
    while (answer->nextRow()) {
        const std::string code = answer->getStockCode();
        // Skipped before the count, so a row without a code takes no place on the page and does
        // not suggest a next one.
        if (code.empty()) continue;
        // The row past the page only tells that another page follows.
        if (_currentCount < _showCount)
            addMember(code, answer->getStockType(), answer->getStockName());
        // Counts past the shown rows on purpose: 17 usable rows leave 16 members and a count of
        // 17, which updatePaging reads.
        ++_currentCount;
    }
    return true;
}

bool ZkBlockPage::onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // The stored ID starts at 0, so without the zero test an event with ID 0 would pass as the
    // member answer before any request was made.
    if (event->getEventID() == 0 || event->getEventID() != blockDataNetID_) return false;
    // An unreadable answer stops the chain, yet the method still returns true because the event
    // was meant for this page.
    if (takeMembers(event)) sendRequestForBasicData();
    return true;
}

void ZkBlockPage::updatePaging() {
    stockTableView_->setPageUpEnable(_requestBegin != 0);
    // With a request of 17, a count of 17 means a further page exists, while 16 or fewer means
    // this is the last. Needs a table view, which takeRealTimeData checks for.
    if (_currentCount >= _requestCount) {
        stockTableView_->setPageDownEnable(true);
    } else {
        stockTableView_->setPageDownEnable(false);
    }
}

void ZkBlockPage::takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    // The base class takes the records first; the paging switches are then set from the count left
    // by the last member answer.
    ZkQuoteListPage::takeRealTimeData(records);
    if (stockTableView_) updatePaging();
}

void ZkBlockPage::didLoadRows() {
    if (stockTableView_) stockTableView_->headerView()->cancelSortState();
    selectItemWithRow(0);
    // Set by a sector choice and used up by the first load after it, so paging within the sector
    // does not open the quote page again.
    if (_autoSelect) {
        _autoSelect = false;
        synchronizeToQuotePageWithIndex(0);
    }
}

void ZkBlockPage::synchronizeToQuotePageWithIndex(int32_t row) {
    openRowInQuotePage(row);
}

void ZkBlockPage::didPageDownInTableView(ZkStockTableView&) {
    // Steps by the 16 shown rows, not the 17 requested, so the extra row that was only counted
    // here can open the next page. There is no range check: the table's page switches hold back a
    // turn past either end.
    _requestBegin = turnPage(_pageNum, 1, _showCount);
    sendRequestForBlockData();
}

void ZkBlockPage::didPageUpInTableView(ZkStockTableView&) {
    _requestBegin = turnPage(_pageNum, -1, _showCount);
    sendRequestForBlockData();
}

void ZkBlockPage::didClickedChangeBlockButtonInTableHeaderView_event(Header&,
                                                                     const pf::TouchEvent*) {
    pf::Point at{0, 0};
    if (stockTableView_) {
        if (const auto& button =
                stockTableView_->headerView()->leftHeaderView()->rightActionBtn()) {
            // The button's centre is converted to the page's coordinates because the pop-over is
            // presented in the page. A 60 by 30 button at (200, 10) gives (230, 25); without a
            // button the anchor stays at (0, 0).
            const pf::Rect b = button->bounds();
            at = button->convertPoint_toView({b.width() / 2, b.height() / 2}, this);
        }
    }
    _displayBlockPickerView({at.x, at.y, 1, 1});
}

void ZkBlockPage::didSwitchToFullScreen(ZkStockTableView&) {
    if (!stockTableView_) return;
    stockTableView_->headerView()->leftHeaderView()->titleView()->setSortState(0);
    setHeaderTitle(_captionString);
}

void ZkBlockPage::didSwitchToHelfScreen(ZkStockTableView& table) {
    didSwitchToFullScreen(table);
}

// The pop-over and its listener are made once and reused, while each showing gets a new content
// controller that the picker view is put into.
void ZkBlockPage::_displayBlockPickerView(const pf::Rect& rect) {
    auto self = std::static_pointer_cast<ZkBlockPage>(shared_from_this());
    if (!_framePopover) {
        _framePopover = pf::PopoverController::initWithContentViewController(
            pf::ViewController::initWithNibName_bundle());
        // Kept in a member so that the listener lives as long as the page, whatever kind of
        // reference the pop-over holds.
        popoverListener_ = std::make_shared<PopoverListener>(self);
        _framePopover->setDelegate(popoverListener_);
    }
    if (!_blockPickerView) {
        // Fallback for a page not made through init(), which builds a 320 by 480 picker. The
        // pop-over takes its size from whichever frame the picker has.
        _blockPickerView = ZkBlockPickerView::initWithFrame({0, 0, 320, 320});
        _blockPickerView->setDelegate(std::static_pointer_cast<ZkBlockPickerViewDelegate>(self));
    }
    auto content = pf::ViewController::initWithNibName_bundle();
    _framePopover->setContentViewController_animated(content, false);
    _framePopover->setPopoverContentSize(_blockPickerView->frame().size);
    content->view()->addSubview(_blockPickerView);
    _framePopover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, *this, pf::PopoverArrowDirectionAny, true);
    // Starts each showing at the first level and loads its list, after the picker has been placed
    // in the content view.
    _blockPickerView->setBlockLevel(1);
}

void ZkBlockPage::blockPicker_firstBlockLavel_secondBlockLavel(ZkBlockPickerView&,
                                                               const std::string& firstName,
                                                               const std::string& secondName) {
    _captionString = firstName + "-" + secondName;
    _reqBlockName = secondName;
    _autoSelect = true;
    // Start row and page number go back to 0 together before the request; a start row left from
    // the old sector would ask for the middle of the new one.
    _requestBegin = 0;
    _pageNum = 0;
    setHeaderTitle(_captionString);
    sendRequest();
    if (_framePopover) _framePopover->dismissPopoverAnimated(true);
}

void ZkBlockPage::popoverControllerDidDismissPopover(pf::PopoverController& popover) {
    // Messages from a pop-over other than the page's own are ignored, also while the page has
    // none.
    if (&popover == _framePopover.get()) _framePopover->dismissPopoverAnimated(true);
}
