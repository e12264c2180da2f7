/*
 * Shows the user's own securities in list order and carries out the changes made to them in the
 * table. sendRequest reads the list from ZkSysConfig and asks for basic data; onNetResponse passes
 * the list's answers on to the base page, takeRealTimeData builds the rows in tableDataSource_,
 * and didLoadRows puts the selection back. Deletes and moves go to ZkSysConfig, while messages
 * 4001 to 4004, heard between componentDidDisplay and componentWillDisappear, report changes to
 * the list or the focused row. These paths share _focusIndex, which selectItemWithRow fits to the
 * rows present. While the table is edited, reloadsRows() answers false and automatic pushes are
 * switched off.
 */
#include "quotelist/ZkMyStockPage.h"

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "info/ZkInfoF10Page.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/IndexPath.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkMyStockPage::kClassName, ZkMyStockPage::kCreator,
                                           &ZkMyStockPage::createMyStockPage);

// The page listens to 4001 to 4004; 5803 and 5804 are only posted from here, around edit mode.
constexpr uint32_t kMsgAdded = 4001;
constexpr uint32_t kMsgRemoved = 4002;
constexpr uint32_t kMsgReplaced = 4003;
constexpr uint32_t kMsgHomeRow = 4004;
constexpr uint32_t kMsgHideSplit = 5803;
constexpr uint32_t kMsgShowSplit = 5804;

// Hands the confirmation's answer to the page, which it does not keep alive.
class TransferAlertDelegate : public pf::AlertViewDelegate {
public:
    explicit TransferAlertDelegate(std::weak_ptr<ZkMyStockPage> page) : page_(std::move(page)) {}
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        // An answer given after the page is gone finds nothing to lock and is dropped.
        if (auto page = page_.lock()) page->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }

private:
    // The page owns this delegate through alertDelegate_, so a shared_ptr here would close a cycle
    // and neither object would be freed.
    std::weak_ptr<ZkMyStockPage> page_;
};

}  // namespace

ZkMyStockPage::ZkMyStockPage() : ZkQuoteListPage(ZkBusinessTypeMyStock) {}

ZkMyStockPage::~ZkMyStockPage() = default;

std::shared_ptr<ZkMyStockPage> ZkMyStockPage::init() {
    auto page = std::make_shared<ZkMyStockPage>();
    page->setUpPage();
    // The delegate needs a weak_ptr to the page, which can be had only once make_shared has
    // returned, so the constructor cannot do this.
    page->alertDelegate_ = std::make_shared<TransferAlertDelegate>(page);
    return page;
}

std::shared_ptr<ZkMyStockPage> ZkMyStockPage::createMyStockPage(const pf::Value& param) {
    auto page = init();
    if (param.isDictionary()) {
        const auto& params = param.asDictionary();
        auto it = params.find("autoSelect");
        // Only the text "false" switches the automatic opening off; a boolean, another spelling or
        // a missing key leaves the default.
        if (it != params.end() && it->second.isText() && it->second.asText() == "false")
            page->_autoSelect = false;
    }
    return page;
}

const std::vector<ZkQuoteListPage::Column>& ZkMyStockPage::columns() const {
    // Built on the first call and shared by all pages of this class, so the returned reference
    // stays valid after a page is gone.
    static const std::vector<Column> list{
        {"名称", "自选股"},   {"现价", "现价"},     {"涨跌幅", "涨跌幅"}, {"涨跌", "涨跌"},
        {"总金额", "总金额"}, {"总量", "总量"},     {"现手", "现手"},     {"今开", "今开"},
        {"最高", "最高"},     {"最低", "最低"},     {"振幅", "振幅"},     {"量比", "量比"},
        {"市盈率", "市盈率"}, {"市净率", "市净率"},
    };
    return list;
}

std::string ZkMyStockPage::customerNo() {
    const auto phone = ZkConfigration::readConfigTextWithKey("user_telephone");
    // Length is the only test, counted in bytes: a missing, empty or 10-digit entry falls through
    // to the device identifier.
    if (phone && phone->size() == 11) return *phone;
    return pf::UserDefaults::standard().stringForKey(IdentifierAddition::kDefaultsDeviceId);
}

// Type 1 with code 600000 followed by type 2 with code 000001 gives "1-600000,2-000001"; an empty
// list gives an empty text.
std::string ZkMyStockPage::uploadCodeText(const CodeList& list) {
    std::string text;
    for (const auto& code : list) {
        if (!code) continue;
        // The separator depends on the text so far, not on the position, so a skipped null at the
        // front leaves no leading comma.
        if (!text.empty()) text += ",";
        text += std::to_string(static_cast<int32_t>(code->getCodeType())) + "-" + code->getCode();
    }
    return text;
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkMyStockPage::componentDidDisplay() {
    auto self = std::dynamic_pointer_cast<ZkMessageHandleDelegate>(weak_from_this().lock());
    for (uint32_t number : {kMsgAdded, kMsgRemoved, kMsgReplaced, kMsgHomeRow})
        ZkMessageCenter::registerListener_withEvent(self, number);
    const auto root = ZkViewController::sharedManager();
    // Status 2 of the view controller means the full fold; any other status, or no controller,
    // means half. leaveEditMode makes the same choice.
    stockTableView_->setFoldType(root && root->status() == 2 ? ZkFoldTypeFull : ZkFoldTypeHalf);
    stockTableView_->setShowType(ZkShowTypeNormal);
    // Edit mode left over from an earlier display has to end before the request below, because
    // reloadsRows() is false while it lasts.
    if (editing()) stockTableView_->exitEditStype();
    stockTableView_->reloadAllTableHeaderData();
    stockTableView_->headerView()->leftHeaderView()->calcColumnTitleViewsFrame();
    stockTableView_->headerView()->rightHeaderView()->calcColumnTitleViewsFrame();
    sendRequest();
}

void ZkMyStockPage::componentWillDisappear() {
    ZkQuoteListPage::componentWillDisappear();
    auto self = std::dynamic_pointer_cast<ZkMessageHandleDelegate>(weak_from_this().lock());
    // The numbers must match those registered in componentDidDisplay, or a hidden page would go on
    // reloading at messages it still hears.
    for (uint32_t number : {kMsgAdded, kMsgRemoved, kMsgReplaced, kMsgHomeRow})
        ZkMessageCenter::cancelListener_withEvent(self, number);
}

void ZkMyStockPage::pageDidResizeWithStatus(int32_t status) {
    // The layout is left alone under the user's hands; leaveEditMode works out the fold type again
    // from the status at that time.
    if (editing()) return;
    ZkQuoteListPage::pageDidResizeWithStatus(status);
}

// --- Requests and answers --------------------------------------------------------------------

void ZkMyStockPage::sendRequest() {
    // Both are emptied first, so that answers are matched against the list as it is now and not
    // against securities removed since.
    codeInfoArray_.clear();
    basicDataDic_.clear();
    const CodeList list = ZkSysConfig::myStocks();
    if (!list.empty()) {
        // The rows shown stay until the answer brings new ones.
        codeInfoArray_ = list;
        sendRequestForBasicData();
        return;
    }
    // With no securities there is no request and so no answer to replace the old rows; they are
    // removed here, and selectItemWithRow then sets _focusIndex back to 0.
    tableDataSource_.clear();
    if (stockTableView_) stockTableView_->reloadAllTableDataWithCount(0);
    selectItemWithRow(_focusIndex);
}

// Sends the whole list in one text. The answer is recognised in onNetResponse by _uploadEventID.
void ZkMyStockPage::uploadSelfStocks() {
    auto packet = ZkOrvoUploadMyStockPacket::init();
    packet->setCustomerNo(customerNo());
    packet->setCode(uploadCodeText(ZkSysConfig::myStocks()));
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), _uploadEventID, false);
}

void ZkMyStockPage::downloadSelfStocks() {
    auto packet = ZkOrvoDownloadMyStockPacket::init();
    packet->setCustomerNo(customerNo());
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), _downloadEventID, false);
}

// Takes only answers to this page's four kinds of request and returns false for the rest.
// Transfers are finished here; successful list answers go on to the base class.
bool ZkMyStockPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    const int32_t id = event->getEventID();
    // Zero is the starting value of the transfer numbers, so without this test an event numbered 0
    // would pass for the answer to a transfer that was not requested.
    const bool ours = id != 0 && (id == _uploadEventID || id == _downloadEventID ||
                                  id == basicDataNetID_ || id == realTimeDataNetID_);
    if (!ours) return false;
    if (event->getErrorNO() != 0) {
        const auto failure = ZkAnswerRetry::failureOf(*event);
        // A failed transfer is reported once with the service's text and ends there, as does an
        // error that failureOf does not class as a missed answer. Only a missed list answer goes
        // on to takeFailedAnswer.
        if (!failure || id == _uploadEventID || id == _downloadEventID) {
            ZkConfigration::MessageBox(event->getErrorInfo());
            return true;
        }
        // A missed answer of the list is told once for a run of misses; the list's line says it
        // on until the rows come again.
        if (missedAnswers() == 0) ZkConfigration::MessageBox(ZkAnswerRetry::textOf(*failure));
        return takeFailedAnswer(*failure);
    }
    if (id == _uploadEventID) {
        ZkConfigration::MessageBox(kTextUploaded);
        return true;
    }
    if (id == _downloadEventID) {
        CodeList list;
        if (auto body = event->getMessageBody()) {
            if (auto packet = ZkOrvoDownloadMyStockPacket::initWithStream(body)) {
                while (packet->nextRow()) {
                    // The type arrives as text and is cut to 16 signed bits before it is widened
                    // again: 4352 stays 4352, while 40000 becomes -25536.
                    const int32_t type = pf::text::intValue(packet->getExchangeType());
                    list.push_back(ZkCodeInfo::initWithCode_AndType(
                        packet->getCode(), static_cast<int32_t>(static_cast<int16_t>(type))));
                }
            }
        }
        // The store has to hold the new list before 4003 goes out, since a listener such as this
        // class answers that message by reading the store again. This page ignores its own message
        // and calls sendRequest below instead.
        ZkSysConfig::setMyStock(list);
        ZkSysConfig::saveMyStock();
        ZkMessageCenter::notifyMessage_withSender_parameters(kMsgReplaced, weak_from_this(), {});
        ZkConfigration::MessageBox(kTextDownloaded);
        stockTableView_->setShowType(ZkShowTypeNormal);
        // Edit mode ends before the new request, as rows are not reloaded while it lasts.
        stockTableView_->exitEditStype();
        codeInfoArray_.clear();
        basicDataDic_.clear();
        // Unlike an ordinary refresh, the old rows are not kept until the answer comes, because
        // they belong to the list just replaced.
        tableDataSource_.clear();
        stockTableView_->reloadAllTableDataWithCount(0);
        sendRequest();
        return true;
    }
    return ZkQuoteListPage::onNetResponse(event);
}

// Joins three sources by security: the order from codeInfoArray_, the names and basics from
// basicDataDic_, the prices from the records. Rows are appended, so tableDataSource_ has to be
// empty on entry or securities would show twice.
void ZkMyStockPage::takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    originalDataDic.clear();
    for (const auto& record : records) {
        // Records may come in any order, as they are looked up by security; of two for the same
        // one, the later wins.
        if (record && record->codeInfo()) originalDataDic[record->codeInfo()] = record;
    }
    // Rows in the user's order; a security without realtime record still gets its row.
    for (const auto& code : codeInfoArray_) {
        auto info = basicDataDic_.find(code);
        // A security without basic data gets no row, so the table can be shorter than the list.
        if (info == basicDataDic_.end()) continue;
        auto record = originalDataDic.find(code);
        auto row =
            makeRow(info->second, record == originalDataDic.end() ? nullptr : record->second);
        // The row carries the list's own code object, which finishing edit mode writes back to the
        // store.
        row->setCodeInfo(code);
        tableDataSource_.push_back(row);
    }
}

// The highlight is restored after each load, but the security is opened only after the first one,
// so later refreshes do not pull the user away from what is open.
void ZkMyStockPage::didLoadRows() {
    selectItemWithRow(_focusIndex);
    if (!_autoSelect) return;
    _autoSelect = false;
    synchronizeToQuotePageWithIndex(_focusIndex);
}

void ZkMyStockPage::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    // The shared merge; the reload waits while the table is edited.
    ZkQuoteListPage::onAutoPushDataArrived(records);
}

// --- Messages --------------------------------------------------------------------------------

bool ZkMyStockPage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    // The sender of 4003 after a download is this page, which has already started its own reload;
    // handling it here would request everything twice.
    if (message->sender.lock().get() == static_cast<pf::Object*>(this)) return false;
    switch (message->number) {
        case kMsgAdded:
            // An added security needs a full reload, which edit mode would hold back, so the mode
            // is left first.
            if (editing()) leaveEditMode();
            sendRequest();
            return true;
        case kMsgRemoved: {
            // Outside edit mode the list is simply requested again. During editing only the
            // matching row is taken out, which keeps the mode and the other rows in place;
            // deleting through the table relies on this.
            if (!editing()) {
                sendRequest();
                return true;
            }
            auto it = message->params().find("codeInfo");
            auto code =
                it == message->params().end() ? nullptr : it->second.asObjectOf<ZkCodeInfo>();
            if (code) {
                for (auto row = tableDataSource_.begin(); row != tableDataSource_.end(); ++row) {
                    if ((*row)->codeInfo() && (*row)->codeInfo()->isEqual(*code)) {
                        tableDataSource_.erase(row);
                        // erase has made the iterator invalid, so the loop must not go on.
                        break;
                    }
                }
            }
            stockTableView_->leftTableView()->reloadData();
            return true;
        }
        case kMsgReplaced:
            sendRequest();
            return true;
        case kMsgHomeRow: {
            auto it = message->params().find("stockTableIndexPath");
            if (it != message->params().end()) {
                // Only the number is stored; the highlight follows at the next selectItemWithRow,
                // which also corrects a row outside the table.
                if (auto path = pf::IndexPathObject::of(it->second)) _focusIndex = path->row;
            }
            return false;
        }
        default:
            return false;
    }
}

// --- Choosing a row ----------------------------------------------------------------------------

void ZkMyStockPage::selectItemWithRow(int32_t row) {
    if (!stockTableView_) return;
    stockTableView_->hideTableSelectionAnimation(true);
    const auto count = static_cast<int32_t>(tableDataSource_.size());
    if (count == 0) {
        _focusIndex = 0;
        return;
    }
    if (row >= count) row = count - 1;
    if (row < 0) row = 0;
    _focusIndex = row;
    stockTableView_->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(row, 0), false, 0);
}

void ZkMyStockPage::synchronizeToQuotePageWithIndex(int32_t row) {
    const auto count = static_cast<int32_t>(tableDataSource_.size());
    if (count == 0) return;
    // The row is fitted again because callers pass _focusIndex, which a message may have set to a
    // row the table does not have.
    if (row >= count) row = count - 1;
    if (row < 0) row = 0;
    // A stock goes to the F10 page while that page is shown on the right; anything else, or any
    // row while another page is shown, opens in the quote page.
    auto basic = basicInfoOfRow(row);
    auto root = ZkViewController::sharedManager();
    const bool f10Shown =
        root && std::dynamic_pointer_cast<ZkInfoF10Page>(root->rightPresentedPage()) != nullptr;
    // Without basic data the choice falls to the quote page; the pointer is tested before stock()
    // is called on it.
    zkopen::openSecurity(
        basic, basic && basic->stock() && f10Shown ? zkopen::kShowF10 : zkopen::kShowStock);
}

void ZkMyStockPage::tableView_didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& path) {
    _focusIndex = path.row;
    // The user has chosen, so a load that finishes later must not open a security by itself.
    _autoSelect = false;
    synchronizeToQuotePageWithIndex(path.row);
}

// --- Edit mode ---------------------------------------------------------------------------------

void ZkMyStockPage::subscribe() {
    if (auto self = std::dynamic_pointer_cast<ZkAutoPushDelegate>(weak_from_this().lock()))
        ZkNetworkController::registerAutoPush(self);
}

void ZkMyStockPage::leaveEditMode() {
    const auto root = ZkViewController::sharedManager();
    stockTableView_->setFoldType(root && root->status() == 2 ? ZkFoldTypeFull : ZkFoldTypeHalf);
    stockTableView_->setShowType(ZkShowTypeNormal);
    stockTableView_->exitEditStype();
    stockTableView_->reloadAllTableHeaderData();
}

// Marks left by the last push are cleared because no further push renews the rows during editing.
void ZkMyStockPage::resetModelAnimate() {
    for (const auto& row : tableDataSource_) row->setAnimated(false);
}

bool ZkMyStockPage::willClickEditButtonInTableHeaderView(Header&) {
    ZkMessageCenter::postMessage_withSender_invoker_parameters(kMsgHideSplit, weak_from_this(),
                                                               ZkMessageCenter::Receiver{}, {});
    stockTableView_->enterEditStyle();
    // An empty table still enters the edit style, but there are no rows to protect, so pushes stay
    // registered.
    if (tableDataSource_.empty()) return false;
    // Pushed quotes must not change the rows while the user deletes and drags them.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    resetModelAnimate();
    return true;
}

bool ZkMyStockPage::willClickCancelEditButtonInTableHeaderView(Header&) {
    ZkMessageCenter::postMessage_withSender_invoker_parameters(kMsgShowSplit, weak_from_this(),
                                                               ZkMessageCenter::Receiver{}, {});
    return true;
}

// Cancelling does not bring back deleted or moved rows, as those changes reached the store when
// they were made; it only resumes the quotes and the selection.
void ZkMyStockPage::didClickedCancelEditButtonInTableHeaderView(Header&) {
    subscribe();
    reloadRows();
    selectItemWithRow(_focusIndex);
    synchronizeToQuotePageWithIndex(_focusIndex);
}

bool ZkMyStockPage::willClickFinishEditButtonInTableHeaderView(Header&) {
    // Here the message names the view controller as its receiver, while the cancel path passes an
    // empty one.
    ZkMessageCenter::postMessage_withSender_invoker_parameters(
        kMsgShowSplit, weak_from_this(),
        ZkMessageCenter::Receiver(
            std::static_pointer_cast<ZkMessageHandleDelegate>(ZkViewController::sharedManager())),
        {});
    return true;
}

void ZkMyStockPage::didClickedFinishEditButtonInTableHeaderView(pf::TableView&) {
    subscribe();
    CodeList list;
    // The table's present order becomes the list's order.
    for (const auto& row : tableDataSource_)
        if (row->codeInfo()) list.push_back(row->codeInfo());
    ZkSysConfig::setMyStock(list);
    // This has to come before reloadRows, because reloadsRows() stays false until the edit style
    // is gone.
    leaveEditMode();
    reloadRows();
    selectItemWithRow(_focusIndex);
    synchronizeToQuotePageWithIndex(_focusIndex);
}

void ZkMyStockPage::tableView_commitEditingStyle_forRowAtIndexPath(
    pf::TableView&, pf::TableViewCellEditingStyle style, const pf::IndexPath& path) {
    if (style != pf::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(tableDataSource_.size())) return;
    // The pointer is copied, not referenced: the store's message erases this element from
    // tableDataSource_ during the delete call, and the code and name are still needed.
    const auto row = tableDataSource_[static_cast<size_t>(path.row)];
    const std::string name = row->stockName().value_or("");
    const bool done =
        row->codeInfo() && ZkSysConfig::delMyStockWithCode_type(row->codeInfo()->getCode(),
                                                                row->codeInfo()->getCodeType());
    // The store's 4002 has taken the row away by now.
    if (done) {
        ZkConfigration::MessageBox_title(name + " 删除成功", "删除成功");
    } else {
        ZkConfigration::MessageBox_title(name + " 删除失败", "删除失败");
    }
}

void ZkMyStockPage::tableView_moveRowAtIndexPath_toIndexPath(pf::TableView&,
                                                             const pf::IndexPath& from,
                                                             const pf::IndexPath& to) {
    CodeList list = ZkSysConfig::myStocks();
    const int32_t a = from.row, b = to.row;
    const auto n = static_cast<int32_t>(list.size());
    // A drop on the same place changes nothing, and both indexes must lie inside the stored list
    // before it is touched.
    if (a == b || b >= n || a < 0 || b < 0 || a >= n) return;
    if (a < static_cast<int32_t>(tableDataSource_.size()) &&
        b < static_cast<int32_t>(tableDataSource_.size())) {
        auto moved = tableDataSource_[static_cast<size_t>(a)];
        // The target counts after the removal: moving 0 to 2 in A B C D leaves B C D, then inserts
        // A at 2 for B C A D. Since the target was below the old size, it is at most the end of
        // the shortened vector.
        tableDataSource_.erase(tableDataSource_.begin() + a);
        tableDataSource_.insert(tableDataSource_.begin() + b, moved);
    }
    auto code = list[static_cast<size_t>(a)];
    list.erase(list.begin() + a);
    // The same move is repeated on the stored list, so that table and store keep the same order
    // without a reload.
    list.insert(list.begin() + b, code);
    ZkSysConfig::setMyStock(list);
    ZkSysConfig::saveMyStock();
}

// --- Upload and download -------------------------------------------------------------------

void ZkMyStockPage::askToTransfer(const char* loginPage, const char* question) {
    // When this holds, the login page is shown in place of the question and nothing is sent from
    // here; its parameter names the transfer wanted.
    if (ZkTradeConfigration::sharedManager()->displayAvtiveUser()) {
        auto login = std::dynamic_pointer_cast<ZkPage>(
            ZkComponentFactory::createAndRegComponent_withParam_ID(
                "activepage", pf::Value::Dictionary{{"loginPage", pf::Value(loginPage)}},
                "activepage"));
        if (auto root = ZkViewController::sharedManager())
            root->popPage_inRect(login, {400, 100, 320, 480});
        return;
    }
    // The confirming text is passed as the cancel button, so it has index 0 and the other button
    // index 1; alertView_clickedButtonAtIndex depends on this order.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", question, alertDelegate_, "确定", {"取消"});
    alert->show();
}

void ZkMyStockPage::didClickedUploadStockButton() {
    askToTransfer("uploadSelfStocks", kAskUpload);
}

void ZkMyStockPage::didClickedDownloadStockButton() {
    askToTransfer("downloadSelfStocks", kAskDownload);
}

void ZkMyStockPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (buttonIndex == 1) return;
    // One delegate serves both questions, so the message text tells them apart: only kAskUpload
    // contains this word. A new wording of either constant must keep that true.
    if (alert.message().find("上传") != std::string::npos) {
        uploadSelfStocks();
    } else {
        downloadSelfStocks();
    }
}
