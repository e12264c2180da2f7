/*
 * Turns string parameters into counter packets for repurchase and cash-product operations, and
 * asks products for their date flags. Each operation method fills a packet, picks its title and
 * texts, and hands both to sendOperation, which puts them on the one order desk; the desk calls
 * back to show success, close the pop-up or reload the table. Date checks run beside the desk:
 * they wait in dateChecks_ by event id until an answer, the deadline or the leaving table removes
 * them. Removing the entry is what keeps a check from being answered twice.
 */
#include "trade/repo/ZkTradeNetReqSupport.h"

#include <algorithm>

#include <cmath>
#include <mutex>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkBondRepurchasePackets.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Guards gShared alone; the members of the service have no lock of their own.
std::mutex gLock;
std::shared_ptr<ZkTradeNetReqSupport> gShared;

// The pointer leads into params and is good only while that map lives and keeps the entry. Null
// means the key is absent, which callers treat apart from an empty value.
const std::string* find(const ZkTradeNetReqSupport::Params& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

// Writes into row 1 and adds the column only when it is missing, so a later call with the same
// name overwrites the earlier value. The order of the fill steps therefore decides which value is
// sent.
void putColumn(ZkTablePacket& packet, const std::string& column, const std::string& value) {
    if (!packet.isExistsColumn(column)) packet.addColumn(column);
    packet.locateRow(1);
    packet.setValue_ColumnName(value, column);
}

// Every entry of the row's parameters as its own column.
void copyAll(ZkTablePacket& packet, const ZkTradeNetReqSupport::Params& params) {
    for (const auto& [key, value] : params) putColumn(packet, key, value);
}

// What a notice names an operation by once its table is gone: the business and the security.
std::string titled(const char* business, const ZkTradeNetReqSupport::Params& params,
                   const char* codeKey = "stock_code") {
    // With code "123456" the business "撤单" becomes "撤单 123456"; a missing or empty code leaves the
    // business alone.
    const std::string* code = find(params, codeKey);
    return code && !code->empty() ? std::string(business) + " " + *code : business;
}

// Called after the row's parameters are copied, so the session's password, account and branch
// replace entries of the same name. Without a user model nothing is written, and what the packet
// already holds stays.
void accountColumns(ZkTablePacket& packet) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model) return;
    putColumn(packet, "password", model->password().value_or(""));
    putColumn(packet, "fund_account", model->account().value_or(""));
    putColumn(packet, "branch_no", model->branchNo().value_or(""));
}

}  // namespace

std::shared_ptr<ZkTradeNetReqSupport> ZkTradeNetReqSupport::sharedManager() {
    std::lock_guard lock(gLock);
    if (!gShared) gShared = std::make_shared<ZkTradeNetReqSupport>();
    return gShared;
}

void ZkTradeNetReqSupport::resetForTesting() {
    std::shared_ptr<ZkTradeNetReqSupport> old;
    {
        std::lock_guard lock(gLock);
        // Moved out under the lock and taken apart after it is released: gLock is not recursive,
        // so a call to sharedManager() from the clean-up below would otherwise block on it.
        old = std::move(gShared);
    }
    if (old) {
        ZkNetworkController::removeNetworkListener(old.get());
        old->forgetDateChecks();
        if (old->successAlert_) old->successAlert_->setDelegate({});
    }
}

ZkTradeNetReqSupport::Operation ZkTradeNetReqSupport::plain(int32_t sender, std::string title,
                                                            const char* text) {
    Operation operation;
    operation.sender = sender;
    operation.title = std::move(title);
    // Both texts are the same, so the message reads alike with or without an order number.
    operation.business.texts.submitted = text;
    operation.business.texts.submittedNo = text;
    return operation;
}

ZkTradeNetReqSupport::Operation ZkTradeNetReqSupport::closingPopover(Operation operation) {
    operation.closesPopover = true;
    return operation;
}

void ZkTradeNetReqSupport::sendOperation(ZkTablePacket& packet, Operation operation) {
    // One operation on the counter at a time: a second would be an order the customer may not
    // mean, while the first one's outcome is still to be told.
    if (desk_.busy()) return;
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(operation.sender);
    zkorder::OrderDesk::Order how;
    how.title = operation.title;
    how.business = &operation.business;
    // Called only while the desk, and so this service, lives.
    how.tellAccepted = [this, texts = operation.business.texts](const zkorder::Outcome& outcome) {
        // The texts are held by copy, because operation ends with this call while the answer comes
        // later.
        showSuccess(zkorder::acceptedText(outcome, texts));
    };
    // For kOperation this is the unknown outcome: its Clear::Form closes the pop-up, as there is
    // no form here to empty.
    how.clearForm = [this] { closePop(); };
    how.askAgain = [this] { refreshTable(); };
    // Set just for operations marked by closingPopover; it ignores the outcome, so a refusal
    // closes the pop-up too.
    if (operation.closesPopover) how.after = [this](const zkorder::Outcome&) { closePop(); };
    desk_.send(event, std::move(how));
}

void ZkTradeNetReqSupport::giveUpDateCheck(int32_t eventId) {
    auto it = dateChecks_.find(eventId);
    if (it == dateChecks_.end()) return;
    // Taken out of the map before done runs, so a callback that starts another date check finds
    // the map already settled.
    DateCheck check = std::move(it->second);
    // A late answer finds nothing to answer.
    dateChecks_.erase(it);
    // False is the same reply an error gives. With the owner gone the callback is dropped, as what
    // it refers to may be gone too.
    if (check.done && !check.owner.expired()) check.done(false);
}

// Ends the waiting checks without calling done. The timers are stopped first, because dropping the
// entry here does not by itself promise that a scheduled timer will not fire.
void ZkTradeNetReqSupport::forgetDateChecks() {
    for (auto& [id, check] : dateChecks_) {
        if (check.deadline) check.deadline->invalidate();
    }
    dateChecks_.clear();
}

void ZkTradeNetReqSupport::sendAheadCommitRequest(const Params& params) {
    auto packet = ZkBjhgAHeadCommitPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // Login data first, then the row, then the account columns: each step may overwrite the one
    // before.
    copyAll(*packet, params);
    accountColumns(*packet);
    sendOperation(*packet, plain(kSenderAheadCommit, titled("立即购回", params), "立即购回成功"));
}

void ZkTradeNetReqSupport::sendReservationAheadCommitRequest(const Params& params) {
    auto packet = ZkBjhgReservationAheadCommitPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    const std::string* type = find(params, "qrp_pre_type");
    if (type) packet->setQrpPreType(*type);
    copyAll(*packet, params);
    accountColumns(*packet);
    const std::string* preDate = find(params, "pre_date");
    // copyAll may already have put pre_date in as the row shows it, so this must come after it to
    // send the form without dashes. A row without the key sends an empty column.
    putColumn(*packet, "pre_date", preDate ? zkcash::withoutDashes(*preDate) : "");
    // A withdrawal of a reservation says so; a reservation tells its serial number.
    const bool withdraw = type && *type == "1";
    if (withdraw) {
        sendOperation(*packet,
                      plain(kSenderReservation, titled("取消预约", params), "取消预约成功"));
        return;
    }
    // Built by hand rather than by plain(), since its two texts differ: the one for an answer with
    // a number ends in a colon, and the number is read from serial_no.
    Operation reservation;
    reservation.sender = kSenderReservation;
    reservation.title = titled("预约购回", params);
    reservation.business.texts.submitted = "预约购回请求已提交";
    reservation.business.texts.submittedNo = "预约购回请求已提交, 委托编号:";
    reservation.business.numberColumn = "serial_no";
    sendOperation(*packet, std::move(reservation));
}

void ZkTradeNetReqSupport::sendRenewalChangeRequest(const Params& params) {
    auto packet = ZkBjhgRenewalChangePacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // Just these four are copied as they stand. Dates and numbers go through the setters below,
    // because they need a substitute key or another format.
    for (const char* key : {"stock_code", "stock_account", "qrp_change_type", "exchange_type"}) {
        if (const std::string* value = find(params, key)) putColumn(*packet, key, *value);
    }
    accountColumns(*packet);
    const std::string* date = find(params, "entrust_date");
    // init_date stands in only when entrust_date is absent; an entrust_date that is present but
    // empty is still used.
    if (!date) date = find(params, "init_date");
    packet->setEntrustDate(date ? zkcash::withoutDashes(*date) : "");
    const std::string* serial = find(params, "serial_no");
    // A row with only entrust_no "15" sends 15 both as serial number and as entrust number; with
    // neither key, neither setter is called.
    if (!serial) serial = find(params, "entrust_no");
    if (serial) packet->setSerialNo(*serial);
    if (const std::string* no = find(params, "entrust_no")) packet->setEntrustNo(*no);
    if (const std::string* end = find(params, "end_date")) {
        const std::string day = zkcash::withoutDashes(*end);
        // An empty end date leaves the field unset instead of sending a blank one.
        if (!day.empty()) packet->setEndDate(day);
    }
    const std::string* change = find(params, "qrp_change_type");
    // A missing type reads as "0" here, where it picks the title and the success text; the column
    // itself was filled in the loop above if the row had it.
    const std::string kind = change ? *change : "0";
    if (kind == "0") {
        sendOperation(*packet, plain(kSenderRenewal, titled("续约展期", params), "续约展期成功!"));
    } else if (kind == "1") {
        sendOperation(*packet, plain(kSenderRenewal, titled("取消展期", params), "取消展期成功!"));
    } else {
        sendOperation(*packet, plain(kSenderRenewal, titled("续约变更", params), "变更成功!"));
    }
}

void ZkTradeNetReqSupport::sendCancelEntrustRequest(const Params& params) {
    auto packet = ZkBjhgCancelEntrustPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    copyAll(*packet, params);
    accountColumns(*packet);
    Operation cancel;
    cancel.sender = kSenderCancelEntrust;
    cancel.title = titled("撤单", params);
    // Replaces the default kOperation whole, so the change to asking again has to come after this
    // line.
    cancel.business = zkorder::kCancel;
    // Its success alert asks the table again once read, as every operation's does.
    cancel.business.accepted.asksAgain = false;
    sendOperation(*packet, std::move(cancel));
}

void ZkTradeNetReqSupport::showApptermDateInput(const Params& params,
                                                std::weak_ptr<const void> owner,
                                                std::function<void(bool)> done) {
    auto query = ZkBjhgCodeQuery::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*query);
    query->setRequestNum(std::string("1"));
    const std::string* code = find(params, "stock_code");
    const std::string* exchange = find(params, "exchange_type");
    query->setStockCode(code ? *code : "");
    query->setExchangeType(exchange ? *exchange : "");
    const std::string* tag = find(params, "buttonTag");
    // Without a buttonTag the end-date flag is used. The choice is stored with the check, since
    // the answer is read after this call has returned.
    const bool appterm = tag && (*tag == "861" || *tag == "869" || *tag == "870");
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    event->setSenderId(kSenderDateCheck);
    const int32_t id = event->getEventID();
    if (!ZkNetworkController::sendRequest_Delegate(event, sharedManager())) {
        ZkConfigration::MessageBox(zkcash::kNotSent);
        // Nothing was stored yet, so a request that did not go out leaves no entry and no timer
        // behind.
        if (done) done(false);
        return;
    }
    DateCheck& check = dateChecks_[id];
    check.useAppterm = appterm;
    check.owner = std::move(owner);
    check.done = std::move(done);
    // The check waits until the whole-second time has moved on by more than 4 from its start,
    // 4 to 5 seconds, well before the network's own time-out; the pop-up stays usable meanwhile.
    const double start = pf::now();
    // A start at 100.3 waits 100 + 4 + 1 - 100.3 = 4.7 seconds and a start at 100.9 waits 4.1;
    // both end at 105.0, the first moment the whole second is more than 4 past 100.
    const double wait = std::floor(start) + kDateCheckSeconds + 1 - start;
    std::weak_ptr<ZkTradeNetReqSupport> weak = sharedManager();
    check.deadline = pf::Timer::scheduled(wait, false, [weak, id](pf::Timer&) {
        // The timer holds a weak pointer and the id, not the entry: it does not keep the service
        // alive, and a check answered meanwhile is simply not found.
        if (auto self = weak.lock()) self->giveUpDateCheck(id);
    });
}

void ZkTradeNetReqSupport::sendRequestProductModify(const Params& params) {
    auto packet = ZkCashProductInfoEditPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // Sets a field only from a present, non-empty value, so a blank in the row is not sent as a
    // change. Parameters outside the list below are left out, unlike in the operations that use
    // copyAll.
    auto put = [&](const char* key, void (ZkCashProductInfoEditPacket::*set)(const ZkText&)) {
        const std::string* value = find(params, key);
        if (value && !value->empty()) ((*packet).*set)(*value);
    };
    put("fund_code", &ZkCashProductInfoEditPacket::setFundCode);
    put("fund_company", &ZkCashProductInfoEditPacket::setFundCompany);
    put("stock_account", &ZkCashProductInfoEditPacket::setStockAccount);
    put("trans_account", &ZkCashProductInfoEditPacket::setTransAccount);
    put("ofcash_balance", &ZkCashProductInfoEditPacket::setOfcashBalance);
    put("ofcash_status", &ZkCashProductInfoEditPacket::setOfcashStatus);
    // The title takes its code from fund_code, as these rows are named by fund and not by
    // stock_code.
    sendOperation(*packet, closingPopover(plain(kSenderProductModify,
                                                titled("修改", params, "fund_code"), "修改成功!")));
}

void ZkTradeNetReqSupport::sendRequestProductCancel(const Params& params) {
    auto packet = ZkCashProductCancelPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // The same rule as for the change: an empty value leaves its field unset. Balance and status
    // are not passed on here.
    auto put = [&](const char* key, void (ZkCashProductCancelPacket::*set)(const ZkText&)) {
        const std::string* value = find(params, key);
        if (value && !value->empty()) ((*packet).*set)(*value);
    };
    put("fund_company", &ZkCashProductCancelPacket::setFundCompany);
    put("fund_code", &ZkCashProductCancelPacket::setFundCode);
    put("stock_account", &ZkCashProductCancelPacket::setStockAccount);
    put("trans_account", &ZkCashProductCancelPacket::setTransAccount);
    sendOperation(*packet, closingPopover(plain(kSenderProductCancel,
                                                titled("注销", params, "fund_code"), "注销成功!")));
}

void ZkTradeNetReqSupport::closePop() {
    // The pop-up is held weakly, so one already gone makes this a no-op; refreshTable treats the
    // table the same way.
    if (auto pop = popViewDelegate_.lock()) pop->closePopover();
}

void ZkTradeNetReqSupport::refreshTable() {
    if (auto table = delegate_.lock()) table->refreshTableDate();
}

void ZkTradeNetReqSupport::showSuccess(const std::string& text) {
    // Only the newest alert is followed, so the one it replaces is cut off before its dismissal
    // can reach this service.
    if (successAlert_) successAlert_->setDelegate({});
    successAlert_ =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            kSuccessTitle, text, std::weak_ptr<pf::AlertViewDelegate>(sharedManager()), "",
            {"确定"});
    successAlert_->show();
}

bool ZkTradeNetReqSupport::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    auto it = dateChecks_.find(event->getEventID());
    // An event that is no waiting date check, such as an answer after the deadline, is passed over
    // with true; false is returned only for a check that failed.
    if (it == dateChecks_.end()) return true;
    DateCheck check = std::move(it->second);
    dateChecks_.erase(it);
    // Stopped before done runs, so the deadline cannot follow an answer.
    if (check.deadline) check.deadline->invalidate();
    const auto failure = zkcash::failureOf(*event);
    bool ask = false;
    if (failure) {
        ZkConfigration::MessageBox(*failure);
    } else {
        auto answer = ZkBjhgCodeQuery::initWithEvent(*event);
        const auto flag =
            check.useAppterm ? answer->getApptermDateFlag() : answer->getEndDateFlag();
        // Only "1" asks for a date; a missing flag counts as no.
        ask = flag.value_or("") == "1";
    }
    if (check.done && !check.owner.expired()) check.done(ask);
    return !failure;
}

void ZkTradeNetReqSupport::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                               int buttonIndex) {
    if (&alert != successAlert_.get()) return;
    successAlert_.reset();
    if (alert.buttonTitleAtIndex(buttonIndex) != "确定") return;
    // With the table gone, neither the reload nor the closing of the pop-up takes place.
    if (delegate_.expired()) return;
    refreshTable();
    closePop();
}

void ZkTradeNetReqSupport::cancleNetworkListener() {
    ZkNetworkController::removeNetworkListener(this);
    // Leaves the shared instance in place, so the next table can set itself as delegate and send
    // again.
    forgetDateChecks();
    desk_.leave();
}
