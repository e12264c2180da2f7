/*
 * Sets up the order form for the two trades that open a debt and supplies what differs between
 * them. _direction, 0 for the financing buy and 1 for the short sell, selects the table of
 * eligible securities, the form rows, the volume rule and the query for the available amount. The
 * creators fix type and direction together, and the registrars make them reachable by class and
 * selector name. The rest of the form's behaviour comes from the base page.
 */
#include "trade/margin/ZkMarginCreditPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Registration happens while the namespace's constants are initialised, so the page can be created
// by name without any caller in this code. The cast hands over the pf::Object reached through
// pf::View.
const ZkComponentClassRegistrar kBuyRegistrar(ZkMarginCreditPage::kClassName, "createMarginBuyPage",
                                              [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                                  return std::static_pointer_cast<pf::View>(
                                                      ZkMarginCreditPage::createMarginBuyPage());
                                              });
const ZkComponentClassRegistrar kSellRegistrar(ZkMarginCreditPage::kClassName,
                                               "createMarginSellPage",
                                               [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                                   return std::static_pointer_cast<pf::View>(
                                                       ZkMarginCreditPage::createMarginSellPage());
                                               });

}  // namespace

ZkMarginCreditPage::ZkMarginCreditPage(const pf::Rect& frame) : ZkMarginOrderFormPage(frame) {}

std::shared_ptr<ZkMarginCreditPage> ZkMarginCreditPage::initWithType_andDirection(
    int32_t type, int32_t direction) {
    // Type and direction are stored before the build calls because positionTableParams and
    // formRows read _direction. Building waits until the page is constructed, as virtual calls
    // from a base constructor would not reach the overrides here.
    auto page = std::make_shared<ZkMarginCreditPage>(ZkTradeFuncPageMaker::detailFrame());
    page->_creditType = type;
    page->_direction = direction;
    page->build();
    page->buildForm();
    page->setType(type);
    page->setDirection(direction);
    return page;
}

std::shared_ptr<ZkMarginCreditPage> ZkMarginCreditPage::createMarginBuyPage() {
    return initWithType_andDirection(6, 0);
}

std::shared_ptr<ZkMarginCreditPage> ZkMarginCreditPage::createMarginSellPage() {
    return initWithType_andDirection(7, 1);
}

pf::Value::Dictionary ZkMarginCreditPage::positionTableParams() const {
    // The buy lists function 715. The short sell lists 727 when the configuration text is exactly
    // "1", and 716 for another text or none.
    int64_t function = 715;
    if (_direction == 1) {
        auto list = ZkConfigration::readConfigTextWithKey(kKeySaleListType);
        function = list && *list == "1" ? 727 : 716;
    }
    return {{"subSysNo", pf::Value(int64_t{112})},
            {"functionId", pf::Value(function)},
            {"showDateFlag", pf::Value(int64_t{0})},
            {"position_str", pf::Value("")},
            {"request_num", pf::Value("21")}};
}

std::vector<ZkMarginOrderFormPage::FormRow> ZkMarginCreditPage::formRows() const {
    // The row is found by its control, not by its place, so the order of the base rows does not
    // matter.
    auto rows = ZkMarginOrderFormPage::formRows();
    // A short sell is always a limit order: its form has no price-type row.
    if (_direction == 1)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const FormRow& row) { return row.control == _optionField; }),
                   rows.end());
    return rows;
}

bool ZkMarginCreditPage::volumeFits(int64_t volume) const {
    if (volume > _availableShares) return false;
    // A short sell is bound by the available amount alone, while a buy must also be in whole
    // hands. With a hand of 100, 300 passes and 250 fails; the comparison with the hand also stops
    // 0, which the remainder test would let through.
    if (_direction != 0) return true;
    const int64_t hand = handOfSecurity();
    return volume >= hand && volume % hand == 0;
}

void ZkMarginCreditPage::sendAvailableRequest(bool flag) {
    if (_direction == 0)
        sendAvailableBuyRequest(flag);
    else
        sendAvailableSellRequest(flag);
}

void ZkMarginCreditPage::sendAvailableSellRequest(bool flag) {
    // The query names a price, so a limit order waits until one has been entered.
    if (!marketPriceChosen() && _priceField->text().empty()) return;
    auto packet = ZkMarginSloSellableQuery::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // Without an account the column is left unset and the query still goes.
    if (_accountModel) packet->setStockAccount(_accountModel->stockAccount());
    packet->setExchangeType(queryExchangeType());
    packet->setStockCode(_codeField->text());
    packet->setEntrustPrice(requestPriceText());
    // The flag changes nothing in the packet, only the sender id under which the answer comes
    // back.
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()),
             flag ? kSenderAvailableSell : kSenderAvailableSellSilent);
}
