/*
 * Sends the fund requests of the logged-in customer and routes their answers to the one page set
 * as delegate. Requests pass through send, which files the event's id under its Kind;
 * onNetResponse finds the Kind by that id and picks the handler. A fund quote fills the company
 * and charge type that later requests read, and the trade risk check fills the risk flag that
 * subscription and purchase carry, so the calls go quote, check, order. This state is tied to one
 * trade session, and followSession empties it when the session changes.
 */
#include "trade/fund/ZkFundBusinessSupport.h"

#include <mutex>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/packets/ZkFundRiskPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

std::mutex gLock;
std::shared_ptr<ZkFundBusinessSupport> gShared;

std::string text(const ZkText& t) {
    return t.value_or("");
}

std::shared_ptr<ZkUserTradeInfoModels> currentSession() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

}  // namespace

std::shared_ptr<ZkFundBusinessSupport> ZkFundBusinessSupport::sharedManager() {
    std::lock_guard lock(gLock);
    if (!gShared) gShared = std::make_shared<ZkFundBusinessSupport>();
    return gShared;
}

void ZkFundBusinessSupport::resetForTesting() {
    // The helper is moved out under the lock and detached from the network after the lock is
    // released, so gLock is not held during the call into the network layer.
    std::shared_ptr<ZkFundBusinessSupport> old;
    {
        std::lock_guard lock(gLock);
        old = std::move(gShared);
    }
    if (old) old->cancleNetworkListener();
}

// "2-稳健型" gives "2" and "稳健型". A text without a dash gives one part, an empty text one empty part,
// and "2-a-b" three, so callers must check the count before they index.
std::vector<std::string> ZkFundBusinessSupport::levelParts(const std::string& value) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = value.find('-', start);
        parts.push_back(
            pf::text::trim(value.substr(start, at == std::string::npos ? at : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// Runs before session-bound state is read or an answer is matched. The comparison takes both the
// session object and its number, so a new login that reuses the same object under another number
// still counts as a change.
void ZkFundBusinessSupport::followSession() {
    auto now = currentSession();
    const ZkText sessionNo = now ? now->sessionNo() : std::nullopt;
    // hadSession_ is needed because an expired weak pointer locks to null, just as one that was
    // never set does; without it a logout could pass for "still no session".
    const bool same =
        hadSession_ ? now && session_.lock() == now && sessionNo_ == sessionNo : now == nullptr;
    if (same) return;
    // The old state goes before the new session is noted, so nothing of the earlier customer can
    // be read under the new one.
    clearRiskState();
    session_ = now;
    sessionNo_ = sessionNo;
    hadSession_ = now != nullptr;
}

void ZkFundBusinessSupport::clearRiskState() {
    // A fresh record replaces the old one instead of being emptied in place, so a caller that
    // still holds the earlier pointer keeps its values.
    fundRiskmodel_ = std::make_shared<ZkFundRiskModel>();
    fundRiskCheck_ = false;
    fundCompany_.clear();
    chargeType_.clear();
    fundRiskLevel_.clear();
    riskName_.clear();
    riskFlag_.clear();
    stockAccount_.clear();
    transAccount_.clear();
    // Answers still on their way belong to the session that asked.
    eventIds_.clear();
}

std::shared_ptr<ZkFundRiskModel> ZkFundBusinessSupport::fundRiskmodel() {
    followSession();
    return fundRiskmodel_;
}

bool ZkFundBusinessSupport::fundRiskStatus() {
    return fundRiskmodel()->validFlag() == std::optional<std::string>("1");
}

// Five titles a, b, c, d, e give "a/b", "c/d", "e" and the closing column. With seven titles the
// count is cut to six, which gives three pairs and drops the seventh. No titles leave just the
// closing column.
std::vector<std::string> ZkFundBusinessSupport::processTitleStyle(
    const std::vector<std::string>& titles) {
    const size_t count = std::min<size_t>(titles.size(), 6);
    std::vector<std::string> out;
    for (size_t i = 1; i < count; i += 2) out.push_back(titles[i - 1] + "/" + titles[i]);
    if (count % 2 == 1) out.push_back(titles[count - 1]);
    out.push_back("操作");
    return out;
}

// The session is checked before the id is filed. In the other order, a session change noticed here
// would clear the id of the very request being sent, and its answer would match nothing.
void ZkFundBusinessSupport::send(Kind kind, const std::shared_ptr<ZkTablePacket>& packet) {
    followSession();
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // One id is kept per kind: a second request of the same kind overwrites the first, whose
    // answer is then ignored when it arrives.
    eventIds_[kind] = event->getEventID();
    ZkNetworkController::sendRequest_Delegate(
        event, std::static_pointer_cast<ZkFundBusinessSupport>(shared_from_this()));
}

void ZkFundBusinessSupport::cancleNetworkListener() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkFundBusinessSupport::sendFundRiskLevelQuery() {
    send(Kind::RiskLevel, zktrade::stamped<ZkFundCustomerRiskLevelQuery>());
}

// The level is settled in three steps: the record's own, then the configured text, then the
// built-in default. A level taken from the configuration is written into the record before
// sending, so fundRiskmodel shows it at once, ahead of the counter's answer.
void ZkFundBusinessSupport::sendFundRiskSetting() {
    followSession();
    auto record = fundRiskmodel_;
    if (text(record->clientRisklevel()).empty()) {
        std::string configured =
            ZkConfigration::readConfigTextWithKey(kKeyClientLevel).value_or("");
        if (configured.empty()) configured = kDefaultClientLevel;
        const auto parts = levelParts(configured);
        // Both a level and a name are needed; a text without a dash ends here with no request and
        // no message.
        if (parts.size() < 2) return;
        record->setClientRisklevel(parts[0]);
        record->setClientRisklevelName(parts[1]);
    }
    auto packet = zktrade::stamped<ZkFundRiskLevelPacket>();
    packet->setClientRisklevel(text(record->clientRisklevel()));
    send(Kind::RiskSetting, packet);
}

void ZkFundBusinessSupport::sendFundTradeRisk_businessFlag(const std::string& fundCode,
                                                           const std::string& businessFlag) {
    auto packet = zktrade::stamped<ZkFundTradeRiskPacket>();
    // Must come before fundCompany_ is read, or the request could name a company looked up in an
    // earlier session. The company is the one from the last fund quote, so the fund has to be
    // looked up first.
    followSession();
    packet->setBusinessFlag(businessFlag);
    packet->setFundCode(fundCode);
    packet->setFundCompany(fundCompany_);
    send(Kind::TradeRisk, packet);
}

void ZkFundBusinessSupport::searchFundCodeInfo(const std::string& fundCode) {
    auto packet = zktrade::stamped<ZkFundQuoteQuery>();
    packet->setFundCode(fundCode);
    send(Kind::FundQuote, packet);
}

void ZkFundBusinessSupport::searchFundStockAccount(const std::string& fundCompany) {
    auto packet = zktrade::stamped<ZkTradeFundAccountinfoQuery>();
    packet->setFundCompany(fundCompany);
    send(Kind::FundAccount, packet);
}

void ZkFundBusinessSupport::searchFundShare(const std::string& fundCode) {
    auto packet = zktrade::stamped<ZkTradeFundlotQuery>();
    // Brings the company and charge type in line with the current session before they are copied
    // into the packet; send checks again, but by then the packet is already filled.
    followSession();
    packet->setFundCompany(fundCompany_);
    packet->setFundCode(fundCode);
    packet->setChargeType(chargeType_);
    send(Kind::FundShare, packet);
}

void ZkFundBusinessSupport::fundAccountQuery() {
    auto packet = zktrade::stamped<ZkBankCapitalQuery>();
    packet->setMoneyType(std::string("0"));
    send(Kind::Capital, packet);
}

namespace {

// Subscription and purchase fill the same columns and differ in packet type alone, so one template
// serves both. It stands outside the class and takes the fund's state as arguments, which is why
// the callers run followSession first.
template <class Packet>
std::shared_ptr<Packet> fundOrder(const std::string& code, const std::string& company,
                                  const std::string& money, const std::string& riskFlag,
                                  const std::string& chargeType, const std::string& dividend) {
    auto packet = zktrade::stamped<Packet>();
    packet->setFundCode(code);
    packet->setFundCompany(company);
    packet->setBalance(money);
    packet->setRiskFlag(riskFlag);
    packet->setChargeType(chargeType);
    packet->setDividendFlag(dividend);
    return packet;
}

}  // namespace

void ZkFundBusinessSupport::fundSubscribe_money_dividendFlag(const std::string& fundCode,
                                                             const std::string& money,
                                                             const std::string& dividendFlag) {
    followSession();
    // riskFlag_ is whatever the last trade risk answer carried, so the check for this fund has to
    // be answered before the order is built.
    send(Kind::Subscribe, fundOrder<ZkFundPurchasePacket>(fundCode, fundCompany_, money, riskFlag_,
                                                          chargeType_, dividendFlag));
}

void ZkFundBusinessSupport::fundPurchase_money_dividendFlag(const std::string& fundCode,
                                                            const std::string& money,
                                                            const std::string& dividendFlag) {
    followSession();
    send(Kind::Purchase, fundOrder<ZkFundSubscribePacket>(fundCode, fundCompany_, money, riskFlag_,
                                                          chargeType_, dividendFlag));
}

void ZkFundBusinessSupport::fundRedemption_redeemNum(const std::string& fundCode,
                                                     const std::string& shares) {
    auto packet = zktrade::stamped<ZkFundRedemptionPacket>();
    followSession();
    packet->setFundCompany(fundCompany_);
    packet->setFundCode(fundCode);
    packet->setChargeType(chargeType_);
    // A redemption is counted in shares and goes into the amount column, while subscription and
    // purchase put money into the balance column.
    packet->setAmount(shares);
    send(Kind::Redeem, packet);
}

void ZkFundBusinessSupport::fundDividends_dividendFlag(const std::string& fundCode,
                                                       const std::string& dividendFlag) {
    auto packet = zktrade::stamped<ZkTradeDividendForFund>();
    followSession();
    packet->setFundCompany(fundCompany_);
    packet->setFundCode(fundCode);
    packet->setDividendFalg(dividendFlag);
    packet->setChargeType(chargeType_);
    send(Kind::Dividend, packet);
}

void ZkFundBusinessSupport::alertView_didDismissWithButtonIndex(int buttonIndex) {
    if (buttonIndex != 0) return;
    if (auto d = delegate()) d->confirmTradeRiskSumbit();
}

// Serves the answers of all four order kinds. One packet type reads them all, since just the
// failure state, the error text and the serial number are needed.
void ZkFundBusinessSupport::responseFundOrder(const std::shared_ptr<ZkNetEvent>& event, Kind kind) {
    // The outcome is reported before the failure test, so listeners hear of refused orders as well
    // as accepted ones.
    zkorder::notifyOrderPlaced(zkorder::outcomeOf(event));
    ZkFundSubscribePacket answer(*event);
    if (answer.isFailure()) {
        // On a failure the input fields are left alone, so the customer can correct the order and
        // send it again.
        ZkConfigration::MessageBox(answer.getErrorInfo());
        return;
    }
    const std::string serial = text(answer.getSerialNo());
    std::string message;
    switch (kind) {
        case Kind::Subscribe:
            message = "认购\r基金认购已提交";
            break;
        case Kind::Purchase:
            message = "申购\r基金申购已提交";
            break;
        case Kind::Redeem:
            message = serial.empty() ? "赎回\r基金赎回请求已提交"
                                     : "赎回\r基金赎回请求已提交, 委托编号:" + serial;
            break;
        // Dividend is the one remaining kind that onNetResponse passes here.
        default:
            message = serial.empty() ? "分红设置\r基金分红设置请求已提交"
                                     : "分红设置\r基金分红设置请求已提交, 委托编号:" + serial;
            break;
    }
    ZkConfigration::MessageBox(message);
    if (auto d = delegate()) d->resetInputField();
}

// Handles the two queries that yield a single figure. The column picks the packet that reads it:
// available money from the capital query, or available shares from the share query. A failed
// answer is dropped without a message, and the page keeps the figure it has.
void ZkFundBusinessSupport::responseFigure(const std::shared_ptr<ZkNetEvent>& event,
                                           const char* column) {
    ZkBankCapitalQuery answer(*event);
    if (answer.isFailure()) return;
    const std::string value = column == std::string("enable_balance")
                                  ? text(answer.getEnableBalance())
                                  : ZkTradeFundlotQuery(*event).getEnableAmount().value_or("");
    if (auto d = delegate()) d->propertiesDataCallBack(value);
}

bool ZkFundBusinessSupport::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // If the session has changed since the request, this clears the ids, and the late answer below
    // finds no match instead of filling the new customer's state.
    followSession();
    for (auto it = eventIds_.begin(); it != eventIds_.end(); ++it) {
        if (it->second != event->getEventID()) continue;
        const Kind kind = it->first;
        // The entry goes before the handler runs, because handlers send requests of their own and
        // write to this map. The kind is copied out first, and the loop is left right after the
        // handler, so the erased iterator is not used again.
        eventIds_.erase(it);
        switch (kind) {
            case Kind::Subscribe:
            case Kind::Purchase:
            case Kind::Redeem:
            case Kind::Dividend:
                responseFundOrder(event, kind);
                break;
            case Kind::Capital:
                responseFigure(event, "enable_balance");
                break;
            case Kind::FundShare:
                responseFigure(event, "enable_amount");
                break;
            case Kind::FundQuote:
                responseFundQuote(event);
                break;
            case Kind::FundAccount:
                responseFundAccountInfo(event);
                break;
            case Kind::RiskLevel:
                responseCustomerRiskLevel(event, true);
                break;
            case Kind::RiskReadBack:
                responseCustomerRiskLevel(event, false);
                break;
            case Kind::TradeRisk:
                responseTradeRiskLevel(event);
                break;
            case Kind::RiskSetting:
                responseFundRiskSetting(event);
                break;
        }
        return true;
    }
    return true;
}

// A successful answer can still lack a fund, and an empty name is taken as that case. For a named
// fund the texts are stored first, then the account query for its company goes out, and last the
// page is told.
void ZkFundBusinessSupport::responseFundQuote(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundQuoteQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    const std::string name = text(answer->getFundName());
    if (name.empty()) {
        ZkConfigration::MessageBox(kNoFundRecord);
        return;
    }
    fundCompany_ = text(answer->getFundCompany());
    chargeType_ = text(answer->getChargeType());
    fundRiskLevel_ = text(answer->getFundRisklevel());
    riskName_ = text(answer->getFundRisklevelName());
    searchFundStockAccount(fundCompany_);
    std::string least = "最少金额: －－－";
    // Without a positive figure here the page gets the dashes. Otherwise an invest value of 1000
    // and a pace of 100 read "最少金额: 1000.00,最少追加: 100.00".
    if (pf::text::floatValue(text(answer->getMinTimerBalance())) > 0) {
        least = pf::text::format("最少金额: %.2f,最少追加: %.2f",
                                 pf::text::floatValue(text(answer->getPersonInvest())),
                                 pf::text::floatValue(text(answer->getPersonPace())));
    }
    if (auto d = delegate()) {
        // The net value is rounded to three decimals for display, so "1.2346" is shown as "1.235".
        d->dictionaryDataCallBack(
            {{"fundName", name},
             {"nav", pf::text::format("%.3f", pf::text::floatValue(text(answer->getNav())))},
             {"leastAmount", least}});
    }
}

void ZkFundBusinessSupport::responseFundAccountInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeFundAccountinfoQuery::initWithEvent(*event);
    if (answer->isFailure()) return;
    stockAccount_ = text(answer->getStockAccount());
    transAccount_ = text(answer->getTransAccount());
}

// Replaces the whole record with the answer and, for a query made by the page, picks the alert to
// raise. The read-back after a level setting comes with notify false: it refreshes the record
// without raising an alert again.
void ZkFundBusinessSupport::responseCustomerRiskLevel(const std::shared_ptr<ZkNetEvent>& event,
                                                      bool notify) {
    ZkFundCustomerRiskLevelQuery answer(*event);
    if (answer.isFailure()) {
        ZkConfigration::MessageBox(answer.getErrorInfo());
        return;
    }
    // Means that the query was answered, not that an assessment exists: it is set for an answer
    // without rows too.
    fundRiskCheck_ = true;
    auto record = std::make_shared<ZkFundRiskModel>();
    bool anyRow = false;
    answer.locateRow(0);
    // Each row overwrites the one before, so with several rows the last one makes the record.
    while (answer.nextRow()) {
        anyRow = true;
        record->setClientRisklevel(answer.getClientRisklevel());
        record->setClientRisklevelName(answer.getClientRisklevelName());
        record->setValidDate(answer.getValidDate());
        record->setValidFlag(answer.getValidFlag());
        record->setOpStatus(answer.getOpStatus());
    }
    fundRiskmodel_ = record;
    auto d = delegate();
    if (!notify || !d) return;
    // A missing setting counts as 0, the rule based on the validity flag. The value 1 selects the
    // rule based on the operation status, and with any other value no alert is raised.
    const int64_t rule = ZkConfigration::readConfigIntegerWithKey(kKeyNewRule).value_or(0);
    if (rule == 0) {
        const std::string flag = text(record->validFlag());
        // No row at all, or flag "0" with level "0", counts as never assessed. Flag "0" with
        // another level, say "3", is an assessment that has run out. Any other flag raises
        // nothing.
        if (!anyRow || (flag == "0" && text(record->clientRisklevel()) == "0")) {
            d->systemDefalutFundRiskAlert();
        } else if (flag == "0") {
            d->showFundRiskAlert();
        }
    } else if (rule == 1) {
        auto session = currentSession();
        // Once a level setting has succeeded in this session, the page is not asked about it
        // again.
        if (session && session->defaultRiskTested()) return;
        const int status = pf::text::intValue(text(record->opStatus()));
        // An unassessed customer takes the broker's configured level, applied only when whole.
        const std::string configured =
            ZkConfigration::readConfigTextWithKey(kKeyClientLevel).value_or("");
        if (status == 0 && !configured.empty()) {
            const auto parts = levelParts(configured);
            if (parts.size() == 2) {
                // record and fundRiskmodel_ are the same object by now, so the configured level is
                // visible to callers and is what a later sendFundRiskSetting will send.
                record->setClientRisklevel(parts[0]);
                record->setClientRisklevelName(parts[1]);
            }
        }
        // The status is reported even when no configured level was applied; the page decides what
        // to do with it.
        d->fundRiskTolvane(status);
    }
}

// Handles the answer to a level setting. The read-back goes out under its own kind, so that its
// answer updates the record without reaching the delegate.
void ZkFundBusinessSupport::responseFundRiskSetting(const std::shared_ptr<ZkNetEvent>& event) {
    ZkFundRiskLevelPacket answer(*event);
    if (answer.isFailure()) {
        ZkConfigration::MessageBox(answer.getErrorInfo());
        return;
    }
    // Set on success alone. It stops the status rule in responseCustomerRiskLevel from asking the
    // customer again in this session.
    if (auto session = currentSession()) session->setDefaultRiskTested(true);
    const std::string serial = text(answer.getSerialNo());
    ZkConfigration::MessageBox(serial.empty()
                                   ? std::string(kSettingSubmitted)
                                   : std::string(kSettingSubmitted) + ", 流水号:" + serial);
    // The level is whatever the counter set: read it back.
    send(Kind::RiskReadBack, zktrade::stamped<ZkFundCustomerRiskLevelQuery>());
}

// Ends in one of three ways for the page: a failed answer or a missing flag reports that the check
// did not complete, flag "0" reports that the risk is exceeded, and another value confirms the
// business. A missing flag must stay apart from "0", since it says nothing about the customer's
// level.
void ZkFundBusinessSupport::responseTradeRiskLevel(const std::shared_ptr<ZkNetEvent>& event) {
    ZkFundTradeRiskPacket answer(*event);
    // Stored before the failure test, so a failed check also replaces the flag of the previous one
    // and an order cannot carry that older value.
    riskFlag_ = text(answer.getRiskFlag());
    // The strong pointer keeps the page alive through the message box and the callback that
    // follows it.
    auto d = delegate();
    // Only a successful answer that says so lets the business go; no answer is no match.
    if (answer.isFailure()) {
        std::string info = answer.getErrorInfo();
        if (info.empty()) info = kRiskCheckFailed;
        ZkConfigration::MessageBox(info);
        if (d) d->tradeRiskCheckFailed(info);
        return;
    }
    const ZkText flag = answer.getEnableFlag();
    std::string message = answer.getErrorInfo();
    if (message.empty()) message = kExceedRisk;
    if (!flag || flag->empty()) {
        ZkConfigration::MessageBox(kRiskCheckFailed);
        if (d) d->tradeRiskCheckFailed(kRiskCheckFailed);
    } else if (*flag == "0") {
        if (d) d->exceedTradeRiskAlert(message);
    } else if (d) {
        d->confirmTradeRiskSumbit();
    }
}
