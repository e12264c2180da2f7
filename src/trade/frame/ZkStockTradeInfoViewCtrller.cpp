/*
 * Keeps one quote panel in step with one security. The calls that choose a security go through
 * switchTo and then sendRequest, and the answer comes back in onNetResponse, which caches the
 * previous close, the lot size and the latest price before it fills the panel. Push is registered
 * only after a usable answer, because pushed records are shown together with the cached close and
 * lot size that basicInfo packs up. Dropping the old request and push comes before the code
 * changes, so that order has to stay.
 */
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkTradingDay.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"

// The panel exists from construction on, so setFrame, setDelegate and clearFigures work before
// loadView hands it over as the view.
ZkStockTradeInfoViewCtrller::ZkStockTradeInfoViewCtrller()
    : _tradeInfoView(ZkStockTradeInfoView::initWithFrame({50, 100, 232, 330})) {}

// Raw base pointers are used here because shared_from_this() cannot give an owner any more once
// destruction has begun.
ZkStockTradeInfoViewCtrller::~ZkStockTradeInfoViewCtrller() {
    // No late answer or push may reach a controller that is going.
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkStockTradeInfoViewCtrller> ZkStockTradeInfoViewCtrller::initWithNibName_bundle(
    const std::string&, const std::string&) {
    return std::make_shared<ZkStockTradeInfoViewCtrller>();
}

// sendRequest needs shared_from_this(), which works only when a shared_ptr already owns the
// object. That is why the request is sent from this factory and not from the constructor.
std::shared_ptr<ZkStockTradeInfoViewCtrller> ZkStockTradeInfoViewCtrller::initWithCode_AndType(
    const std::optional<std::string>& code, int32_t type) {
    auto controller = initWithNibName_bundle();
    if (code && !code->empty()) {
        controller->switchTo(*code, type);
        controller->sendRequest();
    }
    return controller;
}

void ZkStockTradeInfoViewCtrller::loadView() {
    setView(_tradeInfoView);
}

void ZkStockTradeInfoViewCtrller::setFrame(const pf::Rect& frame) {
    if (_tradeInfoView) _tradeInfoView->setFrame(frame);
}

void ZkStockTradeInfoViewCtrller::setDelegate(std::weak_ptr<ZkStockTradeInfoDelegate> delegate) {
    if (_tradeInfoView) _tradeInfoView->setDelegate(std::move(delegate));
}

// The controller inherits several interfaces, each with its own address inside the object, so each
// cast names the interface under which the controller was registered.
void ZkStockTradeInfoViewCtrller::dropRequestAndPush() {
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// The cached numbers go together with the panel; otherwise basicInfo could hand the old close and
// lot size to the next security.
void ZkStockTradeInfoViewCtrller::clearFigures() {
    _laseClosePrice = 0;
    _hand = 0;
    _newPrice = 0;
    if (_tradeInfoView) _tradeInfoView->updateDataWithDefault();
}

// Choosing the security already shown leaves its figures in place until the new answer comes. Its
// push is dropped all the same and is registered again by that answer.
void ZkStockTradeInfoViewCtrller::switchTo(const std::string& code, int32_t type) {
    dropRequestAndPush();
    auto next = ZkCodeInfo::initWithCode_AndType(code, type);
    // The figures of one security are never shown under another's code.
    if (!next->isEqual(*_codeInfo)) clearFigures();
    _codeInfo = next;
}

void ZkStockTradeInfoViewCtrller::updateWithStockBasicInfo(
    const std::shared_ptr<ZkStockBasicInfo>& info) {
    if (!info) {
        // A reset: the answer in flight would fill the panel again, so it is dropped as well.
        dropRequestAndPush();
        clearFigures();
        return;
    }
    switchTo(info->code(), info->type());
    sendRequest();
}

// An empty code differs from none: it becomes the current code, the figures of another security
// are cleared, and sendRequest then returns without sending.
void ZkStockTradeInfoViewCtrller::codeChange_AndType(const std::optional<std::string>& code,
                                                     int32_t type) {
    if (!code) return;
    switchTo(*code, type);
    sendRequest();
}

// Builds a new record at each call from the cached close and lot size, so it is worth reading only
// after those have been set by an answer.
std::shared_ptr<ZkStockBasicInfo> ZkStockTradeInfoViewCtrller::basicInfo() const {
    auto info =
        ZkStockBasicInfo::initWithCode_andType(_codeInfo->getCode(), _codeInfo->getCodeType());
    if (!info) return nullptr;
    info->setPreviousPrice(_laseClosePrice);
    info->setHand(_hand);
    return info;
}

void ZkStockTradeInfoViewCtrller::sendRequest() {
    if (_codeInfo->getCode().empty()) return;
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(
        ZkCodeInfo::initWithCode_AndType(_codeInfo->getCode(), _codeInfo->getCodeType()));
    for (int32_t field : kRequestFields) packet->addReqField(field);
    // The listener is a sibling base of the type shared_from_this() returns, hence the dynamic
    // cast on the way to the network controller.
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    ZkNetworkController::sendRequest_Delegate(
        event, std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this()));
}

// A null event leaves the panel as it is, while an error clears it; the alert comes on top only
// when setAlert has turned it on.
bool ZkStockTradeInfoViewCtrller::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    if (event->getErrorNO() != 0) {
        clearFigures();
        if (_alert) {
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                kAlertTitle, event->getErrorInfo(), {}, kAlertButton, {})
                ->show();
        }
        return true;
    }
    std::shared_ptr<ZkQuoteFieldPacket> packet;
    if (auto body = event->getMessageBody()) packet = ZkQuoteFieldPacket::initWithStream(body);
    // A missing body and an unreadable one both end as null fields, so the one check below covers
    // them.
    const auto fields = packet ? packet->getAnsFieldData() : nullptr;
    const std::string& code = _codeInfo->getCode();
    // An answer without the current security (unknown to the server, cut short, or not a field
    // answer) has nothing to show, and no lot size to show pushed volumes by.
    if (code.empty() || !fields || !fields->getRecord(code)) {
        clearFigures();
        return true;
    }
    // These are set before basicInfo() is called, since it reads the close and the lot size from
    // them.
    _laseClosePrice = fields->getLastClosePriceWidth(code);
    _hand = fields->getHandWithCode(code);
    _newPrice = fields->getNewPriceWithCode(code);
    auto info = basicInfo();
    _tradeInfoView->updateDataWithDefault();
    _tradeInfoView->updateDataWithFieldPacket_andBasicInfo(packet, info);
    ZkNetworkController::registerAutoPush_pushType(
        std::dynamic_pointer_cast<ZkAutoPushDelegate>(shared_from_this()), kPushType);
    return true;
}

std::vector<std::shared_ptr<ZkCodeInfo>> ZkStockTradeInfoViewCtrller::getAutoPushDataWithPushType(
    int32_t) {
    if (_codeInfo->getCode().empty()) return {};
    return {ZkCodeInfo::initWithCode_AndType(_codeInfo->getCode(), _codeInfo->getCodeType())};
}

// Asks again without switchTo, so the figures and the push registration stay until the answer
// arrives.
void ZkStockTradeInfoViewCtrller::onTradingDayBegan(const ZkAutoPushRecords&) {
    if (_tradeInfoView) zktradingday::askAgainIfShown(*_tradeInfoView, [this] { sendRequest(); });
}

// The first matching record ends the loop; a later one for the same security in the same push is
// not looked at. The cached latest price is left alone.
void ZkStockTradeInfoViewCtrller::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    // Only a record of the current security counts, whatever else the push carries.
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        if (!record || !record->getCodeInfo() || !record->getCodeInfo()->isEqual(*_codeInfo))
            continue;
        _tradeInfoView->updateDataWithRealPacket_andBasicInfo(record, basicInfo());
        return;
    }
}
