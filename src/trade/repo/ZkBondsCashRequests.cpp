/*
 * Turns a kind and a filled-in Form into the counter packets of a bond repo: the amount available
 * on either side, and the order itself. Each builder starts from a packet stamped for the session
 * and copies the form's fields into it, keeping nothing between calls. The order's side comes from
 * entrustBsOfKind, so an unknown kind ends in a null packet, which the caller has to test for.
 */
#include "trade/repo/ZkBondsCashRequests.h"

#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace ZkBondsCashRequests {

namespace {

constexpr const char* kFuncSuitability = "1-21-4-27";

using zktrade::session;
using zktrade::stamped;

}  // namespace

Form makeForm(std::string exchangeType, std::string code, std::optional<std::string> stockAccount,
              std::string price, std::string amount, std::string eligRiskMatchFlag) {
    Form form;
    form.exchangeType = std::move(exchangeType);
    form.code = std::move(code);
    form.stockAccount = std::move(stockAccount);
    form.price = std::move(price);
    form.amount = std::move(amount);
    form.eligRiskMatchFlag = std::move(eligRiskMatchFlag);
    return form;
}

bool isKind(int32_t kind) {
    return kind == kKindRepo || kind == kKindReverseRepo;
}

std::optional<std::string> entrustBsOfKind(int32_t kind) {
    if (kind == kKindRepo) return std::string("1");
    if (kind == kKindReverseRepo) return std::string("2");
    return std::nullopt;
}

std::shared_ptr<ZkEntrustPricePacket> reverseRepoAmountPacket(const Form& form) {
    auto packet = stamped<ZkEntrustPricePacket>();
    packet->setEntrustBs(std::string("2"));
    packet->setEntrustProp(std::string(kEntrustProp));
    packet->setExchangeType(form.exchangeType);
    packet->setStockCode(form.code);
    // An absent account leaves the column unset instead of sending it as an empty string.
    if (form.stockAccount) packet->setStockAccount(*form.stockAccount);
    auto model = session();
    // The session model may be null, so it is tested before its risk level is read. The level goes
    // out only when the function is enabled and the level is not empty.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) && model &&
        !model->corpRiskLevel().value_or("").empty())
        packet->setCorpRiskLevel(model->corpRiskLevel());
    return packet;
}

std::shared_ptr<ZkEntrustStockPacket> repoAmountPacket(const Form& form) {
    auto packet = stamped<ZkEntrustStockPacket>();
    packet->setEntrustProp(std::string(kEntrustProp));
    packet->setExchangeType(form.exchangeType);
    packet->setStockCode(form.code);
    // Only counter type 10 gets the price, and an amount asked for before a price is typed goes
    // without one.
    if (ZkSysConfig::counterType() == 10 && !form.price.empty())
        packet->setEntrustPrice(form.price);
    if (form.stockAccount) packet->setStockAccount(*form.stockAccount);
    return packet;
}

std::shared_ptr<ZkEntrustConfirmPacket> orderPacket(int32_t kind, const Form& form) {
    auto bs = entrustBsOfKind(kind);
    if (!bs) return nullptr;
    auto packet = stamped<ZkEntrustConfirmPacket>();
    if (form.stockAccount) packet->setStockAccount(*form.stockAccount);
    packet->setExchangeType(form.exchangeType);
    packet->setEntrustBs(*bs);
    packet->setEntrustProp(std::string(kEntrustProp));
    packet->setStockCode(form.code);
    packet->setEntrustPrice(form.price);
    packet->setEntrustAmount(form.amount);
    // An empty flag means no amount answer supplied one, so the column stays unset.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) &&
        !form.eligRiskMatchFlag.empty())
        packet->setEligRiskmatchFlag(form.eligRiskMatchFlag);
    return packet;
}

std::string orderTitle(int32_t kind, const Form& form) {
    // Kind 10 with code "204001" and amount "1000" gives "债券逆回购 204001 1000". Any other kind is
    // titled as a repo, so the kind must be checked beforehand.
    return std::string(kind == kKindReverseRepo ? "债券逆回购" : "债券回购") + " " + form.code +
           " " + form.amount;
}

}  // namespace ZkBondsCashRequests
