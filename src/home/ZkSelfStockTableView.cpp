/*
 * Fills a table of saved securities from one field request, then updates its prices in place from
 * push. The saved list in ZkSysConfig is read afresh for the request, for the answer and for the
 * push codes, so it decides which rows exist and in what order. Data runs from getTableData to
 * onNetResponse to receiveTableData, which builds the rows and registers for push;
 * onAutoPushDataArrived then changes single rows without a reload. Row records and cells point at
 * each other, which lets a push repaint just the cell showing that row. A small framing view at
 * the end forwards the page's display events.
 */
#include "home/ZkSelfStockTableView.h"

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "home/ZkTableStockCell.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkTradingDay.h"
#include "platform/ui/IndexPath.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkRealtimeData.h"

namespace {
// Each of these messages makes handleMessage ask the quotes again. The 4004 sent on a tap is not
// among them, so selecting a row does not set off a request by this table.
constexpr uint32_t kMessages[] = {4001, 4002, 4003};
}

std::shared_ptr<ZkSelfStockTableView>
ZkSelfStockTableView::initWithFrame_andUseDefaultBackground_andEditing(const pf::Rect& frame,
                                                                       bool useDefaultBackground,
                                                                       bool editing) {
    // The wiring is done here and not in the constructor because the registrations need a shared
    // pointer to the table, which does not exist until make_shared has returned.
    auto table = std::make_shared<ZkSelfStockTableView>(frame);
    table->attachAsOwnDataSourceAndDelegate();
    table->setZkDelegate(std::static_pointer_cast<ZkTableViewOneDelegate>(table));
    table->setMultiPages(false);
    table->setGettingData(false);
    table->setEditing(editing);
    table->setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    table->defaultBackground_ = useDefaultBackground;
    if (!useDefaultBackground) table->setBackgroundImage(std::string("list_bgd"));
    ZkNetworkController::addNetworkListener(std::static_pointer_cast<ZkNetworkListener>(table));
    // There are no rows yet, so getAutoPushDataWithPushType offers no codes at this point;
    // receiveTableData registers again once rows exist.
    table->registerPush();
    for (uint32_t number : kMessages)
        ZkMessageCenter::registerListener_withEvent(
            std::static_pointer_cast<ZkMessageHandleDelegate>(table), number);
    return table;
}

// Both removals go by raw pointer, since shared_from_this can no longer give an owner during
// destruction.
ZkSelfStockTableView::~ZkSelfStockTableView() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
}

void ZkSelfStockTableView::registerPush() {
    ZkNetworkController::registerAutoPush(
        std::dynamic_pointer_cast<ZkAutoPushDelegate>(shared_from_this()));
}

// Ends push while the table is hidden. Showing it again does not register directly: viewDidDisplay
// asks the quotes, and receiveTableData registers when the answer has been read.
void ZkSelfStockTableView::viewDidDisappear() {
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
}

void ZkSelfStockTableView::getTableData() {
    // Without a network the rows shown stay as they are, even if the saved list has changed
    // meanwhile.
    if (!ZkNetworkController::isNetWorkAvailable()) return;
    const auto stocks = ZkSysConfig::myStocks();
    // An empty list needs no request, so the old rows are dropped and the table redrawn at once.
    if (stocks.empty()) {
        tableItemArray_.clear();
        reloadData();
        return;
    }
    auto packet = ZkQuoteFieldPacket::init();
    for (const auto& code : stocks) {
        if (code) packet->addReqData(code);
    }
    // receiveTableData takes a name, a previous close, a previous settlement and a new price from
    // the answer; a further value read there needs its field number added here.
    for (int32_t field : {1, 77, 49, 2}) packet->addReqField(field);
    ZkNetworkController::sendRequest_Delegate(
        ZkNetEvent::initWithPacketObject(packet.get()),
        std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this()));
}

bool ZkSelfStockTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // A lost answer, or one that does not read whole, keeps the rows shown.
    if (!event || event->getErrorNO() != 0) return true;
    if (auto body = event->getMessageBody()) {
        if (auto packet = ZkQuoteFieldPacket::initWithStream(body)) {
            if (auto fields = packet->getAnsFieldData();
                fields && fields->getError() == 0 && !fields->readError()) {
                // The rows must be rebuilt before reloadData, which reads the row count and cells
                // from them.
                receiveTableData(*fields);
                reloadData();
            }
        }
    }
    return true;
}

// Rebuilds all rows by walking the saved list and looking each code up in the answer, so the order
// is that of the list and not of the reply.
void ZkSelfStockTableView::receiveTableData(const ZkQuoteFieldAnsData& data) {
    tableItemArray_.clear();
    const auto stocks = ZkSysConfig::myStocks();
    if (stocks.empty()) return;
    for (const auto& code : stocks) {
        if (!code) continue;
        const std::string& c = code->getCode();
        const auto name = data.getStockNameWidth(c);
        // A security without a name in the answer gets no row, so row indexes can differ from
        // indexes in the saved list.
        if (!name || name->empty()) continue;
        auto row = ZkTableStockCellData::init();
        row->setCodeInfo(code);
        row->setPreClose(data.getLastClosePriceWidth(c));
        row->setPrevSettlement(data.getPrevSettlementPrice(c));
        row->setNewPrice(data.getNewPriceWithCode(c));
        row->setName(*name);
        tableItemArray_.push_back(row);
    }
    // Done after the rows are filled, because getAutoPushDataWithPushType gives no codes while
    // there are none.
    registerPush();
}

int ZkSelfStockTableView::rowHeight() {
    return ZkTableStockCell::cellHeight();
}

int ZkSelfStockTableView::tableView_numberOfRowsInSection(pf::TableView& tableView, int section) {
    ZkTableViewOne::tableView_numberOfRowsInSection(tableView, section);
    // At least one row is reported. With no records the table asks for row 0, and
    // tableView_cellForRowAtIndexPath answers with a blank cell.
    return std::max(1, rowCount());
}

std::shared_ptr<pf::TableViewCell> ZkSelfStockTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // Catches the filler row: with rowCount() 0, row 0 is already past the end, so tableItemArray_
    // is not indexed.
    if (path.row < 0 || path.row >= rowCount()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kDefaultCellIdentifier);
        if (!cell)
            cell =
                pf::TableViewCell::create(pf::TableViewCellStyle::Default, kDefaultCellIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(pf::Color::clear());
        cell->contentView()->setBackgroundColor(pf::Color::clear());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ZkTableStockCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkTableStockCell::identifier()));
    if (!cell)
        cell = ZkTableStockCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                               ZkTableStockCell::identifier());
    const auto& record = tableItemArray_[static_cast<size_t>(path.row)];
    cell->setData(record);
    // Must come before refresh(): this sets the neutral text colours, and refresh() then puts the
    // rise or fall colour on the price. In the other order that colour would be lost.
    cell->setUseDefaultBackground(defaultBackground_);
    cell->refresh();
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::Blue);
    // Lets a later push find the cell to repaint. The link can go stale when the cell is reused
    // for another row, which onAutoPushDataArrived checks.
    record->setCell(cell);
    return cell;
}

std::optional<double> ZkSelfStockTableView::tableView_heightForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    // The same 60 that ZkTableStockCell::build gives its frame, so the two have to change
    // together.
    return 60.0;
}

void ZkSelfStockTableView::tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& path) {
    // A tap on the filler row has no security behind it and sends nothing.
    if (path.row < 0 || path.row >= rowCount()) return;
    if (auto cell = tableView.cellForRowAtIndexPath(path)) cell->setSelected(true);
    auto message = ZkMessage::create(kMessageMyStocks);
    ZkMessageCenter::sendMessage(message);
    // The same message object is used twice: first sent as 2018, then renumbered to 4004 with the
    // row's path and notified. The order matters, since the list is to be opened before it is told
    // the row.
    message->number = kMessageRow;
    message->params()[kParamIndexPath] = pf::IndexPathObject::value(path);
    ZkMessageCenter::notifyMessage(message);
}

std::vector<std::shared_ptr<ZkCodeInfo>> ZkSelfStockTableView::getAutoPushDataWithPushType(
    int32_t) {
    const auto stocks = ZkSysConfig::myStocks();
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    if (stocks.empty() || tableItemArray_.empty()) return codes;
    for (const auto& code : stocks) {
        // Copies are handed out, and for the whole saved list, including securities that got no
        // row; pushes for those are dropped on arrival.
        if (code) codes.push_back(code->copyWithZone());
    }
    return codes;
}

void ZkSelfStockTableView::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo()) continue;
        const auto& info = *record->getCodeInfo();
        std::shared_ptr<ZkTableStockCellData> row;
        for (const auto& r : tableItemArray_) {
            // Code and type must both match, so a record with the same code but another type does
            // not touch the row.
            if (r->codeInfo() && r->codeInfo()->getCode() == info.getCode() &&
                r->codeInfo()->getCodeType() == info.getCodeType()) {
                row = r;
                break;
            }
        }
        if (!row || !record->getData()) continue;
        row->setNewPrice(record->getData()->getNewPrice());
        // The top four bits of the type pick out futures: 0x4102 & 0xF000 gives 0x4000. Their
        // change is measured from the previous settlement, so that is updated along with the
        // price.
        if ((static_cast<uint16_t>(info.getCodeType()) & 0xF000) == 0x4000) {
            if (auto futures = std::dynamic_pointer_cast<ZkFuturesRealtimeData>(record->getData()))
                row->setPrevSettlement(futures->getPreSettlingPrice());
        }
        // Repaints only if the cell still shows this row; a reused cell holds another record. The
        // new figures stay in the row and appear when it is next given a cell.
        if (auto cell = row->cell(); cell && cell->data() == row) cell->refresh();
    }
}

void ZkSelfStockTableView::onTradingDayBegan(const ZkAutoPushRecords&) {
    // Pushes never set a row's previous close, so the new day's base has to come from a fresh
    // field request.
    zktradingday::askAgainIfShown(*this, [this] { getTableData(); });
}

bool ZkSelfStockTableView::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    // Skips messages this table sent itself. A sender that no longer exists locks to null and is
    // therefore let through.
    if (message->sender.lock().get() == static_cast<const pf::Object*>(this)) return false;
    for (uint32_t number : kMessages) {
        if (message->number == number) {
            getTableData();
            return true;
        }
    }
    return false;
}

// --- The frame --------------------------------------------------------------------------------

std::shared_ptr<myStockTableView> myStockTableView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<myStockTableView>(frame);
    const double W = frame.width(), H = frame.height();
    view->titleBgView_ = pf::ImageView::withFrame({0, 0, W, 36});
    view->titleBgView_->setImage(ZkConfigration::getImgFile("list_top_bgd"));
    view->titleLabel_ = pf::Label::withFrame({0, 0, W, 36});
    view->titleLabel_->setText("我的自选");
    view->titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    view->titleLabel_->setTextColor(pf::Color::white(1));
    view->titleLabel_->setFont(ZkConfigration::systemFontOfSize(20));
    view->titleLabel_->setBackgroundColor(pf::Color::clear());
    view->titleBgView_->addSubview(view->titleLabel_);
    view->addSubview(view->titleBgView_);
    // Passing false for the default background gives the table its "list_bgd" image and the cells
    // their light text.
    view->tableView_ = ZkSelfStockTableView::initWithFrame_andUseDefaultBackground_andEditing(
        {0, 36, W, H - 34}, false, false);
    view->addSubview(view->tableView_);
    return view;
}

// The page has to forward its display events through here: showing asks the quotes, and hiding
// ends push.
void myStockTableView::componentDidDisplay() {
    tableView_->viewDidDisplay();
}

void myStockTableView::componentDidDisappear() {
    tableView_->viewDidDisappear();
}
