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

std::mutex gLock;
std::shared_ptr<ZkTradeNetReqSupport> gShared;

const std::string* find(const ZkTradeNetReqSupport::Params& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

void putColumn(ZkTablePacket& packet, const std::string& column, const std::string& value) {
    if (!packet.isExistsColumn(column)) packet.addColumn(column);
    packet.locateRow(1);
    packet.setValue_ColumnName(value, column);
}

// Every entry of the row's parameters as its own column.
void copyAll(ZkTablePacket& packet, const ZkTradeNetReqSupport::Params& params) {
    for (const auto& [key, value] : params) putColumn(packet, key, value);
}

void accountColumns(ZkTablePacket& packet) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model) return;
    putColumn(packet, "password", model->password().value_or(""));
    putColumn(packet, "fund_account", model->account().value_or(""));
    putColumn(packet, "branch_no", model->branchNo().value_or(""));
}

}  // namespace

ZkTradeNetReqSupport::Pending ZkTradeNetReqSupport::plain(int32_t sender, std::string text) {
    Pending pending;
    pending.sender = sender;
    pending.successText = std::move(text);
    return pending;
}

std::shared_ptr<ZkTradeNetReqSupport> ZkTradeNetReqSupport::sharedManager() {
    std::lock_guard lock(gLock);
    if (!gShared) gShared = std::make_shared<ZkTradeNetReqSupport>();
    return gShared;
}

void ZkTradeNetReqSupport::resetForTesting() {
    std::shared_ptr<ZkTradeNetReqSupport> old;
    {
        std::lock_guard lock(gLock);
        old = std::move(gShared);
    }
    if (old) {
        ZkNetworkController::removeNetworkListener(old.get());
        old->forgetPending();
        if (old->successAlert_) old->successAlert_->setDelegate({});
    }
}

std::optional<int32_t> ZkTradeNetReqSupport::send(ZkTablePacket& packet, Pending pending) {
    // One operation on the counter at a time: a second would be an order the customer may not
    // mean, while the first one's outcome is still to be told.
    if (pending.sender != kSenderDateCheck && operationOut()) {
        ZkConfigration::MessageBox(zkorder::kTextBusy);
        return std::nullopt;
    }
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(pending.sender);
    const int32_t id = event->getEventID();
    auto self = sharedManager();
    if (!ZkNetworkController::sendRequest_Delegate(event, self)) {
        ZkConfigration::MessageBox(zkcash::kNotSent);
        if (pending.done) pending.done(false);
        return std::nullopt;
    }
    pending_[id] = std::move(pending);
    return id;
}

bool ZkTradeNetReqSupport::operationOut() const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const auto& entry) { return entry.second.sender != kSenderDateCheck; });
}

void ZkTradeNetReqSupport::giveUpDateCheck(int32_t eventId) {
    auto it = pending_.find(eventId);
    if (it == pending_.end()) return;
    Pending pending = std::move(it->second);
    // A late answer finds nothing to answer.
    pending_.erase(it);
    if (pending.done && !pending.owner.expired()) pending.done(false);
}

void ZkTradeNetReqSupport::forgetPending() {
    for (auto& [id, pending] : pending_) {
        if (pending.deadline) pending.deadline->invalidate();
    }
    pending_.clear();
}

void ZkTradeNetReqSupport::sendAheadCommitRequest(const Params& params) {
    auto packet = ZkBjhgAHeadCommitPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    copyAll(*packet, params);
    accountColumns(*packet);
    send(*packet, plain(kSenderAheadCommit, "立即购回成功"));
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
    putColumn(*packet, "pre_date", preDate ? zkcash::withoutDashes(*preDate) : "");
    // A withdrawal of a reservation says so; a reservation tells its serial number.
    const bool withdraw = type && *type == "1";
    send(*packet, plain(kSenderReservation, withdraw ? "取消预约成功" : ""));
}

void ZkTradeNetReqSupport::sendRenewalChangeRequest(const Params& params) {
    auto packet = ZkBjhgRenewalChangePacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    for (const char* key : {"stock_code", "stock_account", "qrp_change_type", "exchange_type"}) {
        if (const std::string* value = find(params, key)) putColumn(*packet, key, *value);
    }
    accountColumns(*packet);
    const std::string* date = find(params, "entrust_date");
    if (!date) date = find(params, "init_date");
    packet->setEntrustDate(date ? zkcash::withoutDashes(*date) : "");
    const std::string* serial = find(params, "serial_no");
    if (!serial) serial = find(params, "entrust_no");
    if (serial) packet->setSerialNo(*serial);
    if (const std::string* no = find(params, "entrust_no")) packet->setEntrustNo(*no);
    if (const std::string* end = find(params, "end_date")) {
        const std::string day = zkcash::withoutDashes(*end);
        if (!day.empty()) packet->setEndDate(day);
    }
    const std::string* change = find(params, "qrp_change_type");
    const std::string kind = change ? *change : "0";
    std::string text;
    if (kind == "0") text = "续约展期成功!";
    if (kind == "1") text = "取消展期成功!";
    if (kind == "2") text = "变更成功!";
    send(*packet, plain(kSenderRenewal, text));
}

void ZkTradeNetReqSupport::sendCancelEntrustRequest(const Params& params) {
    auto packet = ZkBjhgCancelEntrustPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    copyAll(*packet, params);
    accountColumns(*packet);
    send(*packet, plain(kSenderCancelEntrust, ""));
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
    const bool appterm = tag && (*tag == "861" || *tag == "869" || *tag == "870");
    Pending pending = plain(kSenderDateCheck, "");
    pending.useAppterm = appterm;
    pending.owner = std::move(owner);
    pending.done = std::move(done);
    const auto id = send(*query, std::move(pending));
    auto entry = id ? pending_.find(*id) : pending_.end();
    if (entry == pending_.end()) return;
    // The check waits until the whole-second time has moved on by more than 4 from its start,
    // 4 to 5 seconds, well before the network's own time-out; the pop-up stays usable meanwhile.
    const double start = pf::now();
    const double wait = std::floor(start) + kDateCheckSeconds + 1 - start;
    std::weak_ptr<ZkTradeNetReqSupport> weak = sharedManager();
    entry->second.deadline = pf::Timer::scheduled(wait, false, [weak, id = *id](pf::Timer&) {
        if (auto self = weak.lock()) self->giveUpDateCheck(id);
    });
}

void ZkTradeNetReqSupport::sendRequestProductModify(const Params& params) {
    auto packet = ZkCashProductInfoEditPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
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
    send(*packet, plain(kSenderProductModify, "修改成功!"));
}

void ZkTradeNetReqSupport::sendRequestProductCancel(const Params& params) {
    auto packet = ZkCashProductCancelPacket::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    auto put = [&](const char* key, void (ZkCashProductCancelPacket::*set)(const ZkText&)) {
        const std::string* value = find(params, key);
        if (value && !value->empty()) ((*packet).*set)(*value);
    };
    put("fund_company", &ZkCashProductCancelPacket::setFundCompany);
    put("fund_code", &ZkCashProductCancelPacket::setFundCode);
    put("stock_account", &ZkCashProductCancelPacket::setStockAccount);
    put("trans_account", &ZkCashProductCancelPacket::setTransAccount);
    send(*packet, plain(kSenderProductCancel, "注销成功!"));
}

void ZkTradeNetReqSupport::closePop() {
    if (auto pop = popViewDelegate_.lock()) pop->closePopover();
}

void ZkTradeNetReqSupport::refreshTable() {
    if (auto table = delegate_.lock()) table->refreshTableDate();
}

void ZkTradeNetReqSupport::showSuccess(const std::string& text) {
    if (successAlert_) successAlert_->setDelegate({});
    successAlert_ =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            kSuccessTitle, text, std::weak_ptr<pf::AlertViewDelegate>(sharedManager()), "",
            {"确定"});
    successAlert_->show();
}

bool ZkTradeNetReqSupport::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    auto it = pending_.find(event->getEventID());
    if (it == pending_.end()) return true;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (pending.deadline) pending.deadline->invalidate();
    const int32_t sender = pending.sender;
    if (sender == kSenderProductCancel || sender == kSenderProductModify) closePop();
    if (sender != kSenderDateCheck) {
        if (event->getErrorNO() == ZkNetworkController::kErrorSessionInvalid) {
            ZkConfigration::MessageBox(zkorder::kTextSessionEnded);
            return false;
        }
        if (zkorder::outcomeUnknown(*event)) {
            // The counter may have done it: the table and the balance bar show what it holds.
            zkorder::notifyOrderPlaced();
            zkorder::showOutcomeUnknown();
            refreshTable();
            closePop();
            return false;
        }
    }
    const auto failure = zkcash::failureOf(*event);
    if (sender == kSenderDateCheck) {
        bool ask = false;
        if (failure) {
            ZkConfigration::MessageBox(*failure);
        } else {
            auto answer = ZkBjhgCodeQuery::initWithEvent(*event);
            const auto flag =
                pending.useAppterm ? answer->getApptermDateFlag() : answer->getEndDateFlag();
            ask = flag.value_or("") == "1";
        }
        if (pending.done && !pending.owner.expired()) pending.done(ask);
        return !failure;
    }
    if (failure) {
        ZkConfigration::MessageBox(*failure);
        const bool envelope = event->getReturnCode() != 0 || event->getErrorNO() != 0;
        if (sender == kSenderRenewal && envelope) {
            refreshTable();
            closePop();
        }
        return false;
    }
    zkorder::notifyOrderPlaced();
    std::string text = pending.successText;
    if (sender == kSenderReservation && text.empty()) {
        const std::string serial =
            ZkBjhgReservationAheadCommitPacket::initWithEvent(*event)->getSerialNo().value_or("");
        text = serial.empty() ? "预约购回请求已提交" : "预约购回请求已提交, 委托编号:" + serial;
    }
    if (sender == kSenderCancelEntrust) {
        const std::string no =
            ZkBjhgCancelEntrustPacket::initWithEvent(*event)->getEntrustNo().value_or("");
        text = no.empty() ? "撤单请求已提交" : "撤单请求已提交, 委托编号:" + no;
    }
    if (text.empty()) return true;
    showSuccess(text);
    return true;
}

void ZkTradeNetReqSupport::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                               int buttonIndex) {
    if (&alert != successAlert_.get()) return;
    successAlert_.reset();
    if (alert.buttonTitleAtIndex(buttonIndex) != "确定") return;
    if (delegate_.expired()) return;
    refreshTable();
    closePop();
}

void ZkTradeNetReqSupport::cancleNetworkListener() {
    ZkNetworkController::removeNetworkListener(this);
    forgetPending();
}
