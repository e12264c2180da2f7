/*
 * Runs a TransferEngine over the network: its requests become packets, and each network answer is
 * reduced to an Answer and handed back. While a request is out the service holds a shared pointer
 * to itself, so a transfer runs to its end even when its page has let go. The result goes to the
 * report given at creation, or to a notice once abandon() or startRelease() has replaced that
 * report. A release the engine kept is registered for the next login of the ordinary account,
 * where a fresh service sends it.
 */
#include "trade/collateral/ZkCollateralTransferService.h"

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/RunLoop.h"
#include "trade/collateral/ZkSecuCreditParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkCreditFreezePackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

using zkcollateral::TransferEngine;

namespace {

// A transfer-in of 100 shares of code 123456 gives "担保品提交 123456 100股".
std::string titleOf(const zkcollateral::TransferOrder& order) {
    return std::string(order.direction == zkcollateral::Direction::In ? "担保品提交"
                                                                      : "担保品返还") +
           " " + order.stockCode + " " + order.amount + "股";
}

std::string orEmpty(const std::optional<std::string>& value) {
    return value.value_or("");
}

}  // namespace

std::shared_ptr<ZkCollateralTransferService> ZkCollateralTransferService::create(Report report) {
    std::shared_ptr<ZkCollateralTransferService> service(new ZkCollateralTransferService());
    service->report_ = std::move(report);
    std::weak_ptr<ZkCollateralTransferService> weak = service;
    // Both callbacks hold the service weakly: it owns the engine that owns them, and a strong
    // pointer would close a cycle that is never freed.
    service->engine_ = std::make_unique<TransferEngine>(
        [weak](TransferEngine::Request request,
               const zkcollateral::Columns& columns) -> std::optional<int32_t> {
            auto self = weak.lock();
            return self ? self->send(request, columns) : std::nullopt;
        },
        [weak](bool accepted, const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            // Collected before the report is called, because a report that starts another transfer
            // resets the engine and would drop the kept release.
            if (auto kept = self->engine_->takeKeptRelease()) releaseAfterNextLogin(*kept);
            // The report may start the next transfer, so busy() is asked only afterwards. The
            // self-reference is moved into a posted task because the engine is still inside its
            // own call here and must not be destroyed under it.
            if (self->report_) self->report_(accepted, text);
            // Let go of itself once the current answer has been handled.
            if (!self->engine_->busy() && self->self_)
                pf::RunLoop::main().post([held = std::move(self->self_)] { (void)held; });
        });
    return service;
}

bool ZkCollateralTransferService::start(const zkcollateral::TransferOrder& order,
                                        bool freezeFirst) {
    if (busy()) return false;
    title_ = titleOf(order);
    if (!engine_->start(order, freezeFirst)) return false;
    // Taken only once a request is out: a start that fails brings no report, and nothing would let
    // go of the reference again.
    self_ = self();
    return true;
}

void ZkCollateralTransferService::releaseAfterNextLogin(const zkcollateral::KeptRelease& kept) {
    ZkTradeConfigration::sharedManager()->afterNextLogin(
        ZkTradeConfigration::kTradeTypeStock, kept.order.ordinary.fundAccount,
        [kept](const std::shared_ptr<ZkUserTradeInfoModels>& login) {
            // Only the ordinary login is replaced; the serial number, amount and trading date stay
            // those of the original freeze.
            auto release = kept;
            // The stock counter knows the freeze's account under the session of this login now.
            release.order.ordinary = {orEmpty(login->account()), orEmpty(login->password()),
                                      orEmpty(login->branchNo()), orEmpty(login->clientID()),
                                      orEmpty(login->sessionNo())};
            // The temporary pointer lasts through this call; after it, the service's reference to
            // itself keeps it alive until the release is answered.
            create({})->startRelease(release);
        });
}

bool ZkCollateralTransferService::startRelease(const zkcollateral::KeptRelease& kept) {
    if (busy()) return false;
    // No page waits for it: the login that sends it may come on any screen.
    title_ = titleOf(kept.order);
    // Must follow the title, which it copies, and precede the engine's start, which reports from
    // inside the call when the release cannot be sent.
    tellByNotice();
    if (!engine_->startRelease(kept)) return false;
    self_ = self();
    return true;
}

void ZkCollateralTransferService::abandon() {
    // Replacing the report first means the page's callback is not called again, whichever step the
    // engine is in.
    tellByNotice();
    engine_->abandon();
}

void ZkCollateralTransferService::tellByNotice() {
    // Shares left frozen, or a transfer that went through or not, concern the customer whether
    // the page is there or not; the notice names the transfer.
    std::weak_ptr<ZkCollateralTransferService> weak = self();
    // The lambda is stored in the service itself, hence the weak pointer; the title is copied, so
    // a later change of title_ does not alter this notice.
    report_ = [weak, title = title_](bool accepted, const std::string& text) {
        auto self = weak.lock();
        const std::string told = title.empty() ? text : title + "\n" + text;
        // Read when the report arrives, not when it is set up: the engine raises the flag just
        // before finishing and keeps it until its next start.
        if (self && self->engine_->outcomeUnknown())
            zkcollateral::showOutcomeUnknown(told);
        else
            zkcollateral::notice(told);
        if (accepted) zkorder::notifyOrderPlaced();
    };
}

std::optional<int32_t> ZkCollateralTransferService::send(TransferEngine::Request request,
                                                         const zkcollateral::Columns& columns) {
    std::shared_ptr<ZkTablePacket> packet;
    switch (request) {
        case TransferEngine::Request::Freeze:
            packet = ZkSecuCreditFreezePacket::init();
            break;
        case TransferEngine::Request::Release:
            packet = ZkSecuCreditUnfreezePacket::init();
            break;
        case TransferEngine::Request::Transfer:
            packet = ZkMarginSecuCreditSubmitPacket::init();
            break;
    }
    // The login columns go in before the order's own, so that where both name the same column the
    // order's value wins.
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    // A column set again takes the later value.
    for (const auto& [name, value] : columns) packet->insertValue_ColumnName(value, name);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // An empty result tells the engine that nothing went out; otherwise the event id returned
    // below is what it will match the answer against.
    if (!ZkNetworkController::sendRequest_Delegate(event, self())) return std::nullopt;
    return event->getEventID();
}

bool ZkCollateralTransferService::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Refused because the trade session ended: told as every business is then, over the login
    // page the network controller brings back, not in the counter's words.
    if (zkorder::outcomeOf(event).end == zkorder::End::SessionEnded) {
        engine_->answer(event->getEventID(), zkcollateral::Answer::sessionEnd(
                                                 event->getErrorNO(), zkorder::kTextSessionEnded));
        return true;
    }
    engine_->answer(event->getEventID(), zkcollateral::answerOfEvent(*event));
    return true;
}

namespace zkcollateral {

// An answer without rows leaves the row empty, and the engine then reads each column as "": a
// freeze without serial_no counts as failed, while a release needs no column to succeed.
Answer Rows::first() const {
    Answer a;
    a.errorNo = errorNo;
    a.errorInfo = errorInfo;
    if (!rows.empty()) a.row = rows.front();
    return a;
}

Rows rowsOfEvent(const ZkNetEvent& event) {
    Rows out;
    if (event.getReturnCode() != 0 || event.getErrorNO() != 0) {
        // A bad return code with error number 0 becomes -1, so that the engine, which looks at the
        // number, still takes it as a failure.
        out.errorNo = event.getErrorNO() != 0 ? event.getErrorNO() : -1;
        out.errorInfo = event.getErrorInfo();
        if (out.errorInfo.empty()) out.errorInfo = ZkTradePacket::kFailedAnswerInfo;
        return out;
    }
    ZkTradePacket body(event);
    // The envelope was fine, but the body can carry a failure of its own; it is returned in the
    // same form, without rows.
    if (body.isFailure()) {
        out.errorNo = body.getErrorNO();
        out.errorInfo = body.getErrorInfo();
        if (out.errorInfo.empty()) out.errorInfo = ZkTradePacket::kFailedAnswerInfo;
        return out;
    }
    const auto names = body.getTableHeadNames();
    body.beforeFirst();
    while (body.nextRow()) {
        std::map<std::string, std::string> row;
        for (const std::string& name : names) row[name] = body.getStringValue(name);
        out.rows.push_back(std::move(row));
    }
    return out;
}

Answer answerOfEvent(const ZkNetEvent& event) {
    // Only the first row counts. The unknown mark is added to whatever error was read, and for a
    // freeze or a transfer the engine looks at that mark first.
    Answer answer = rowsOfEvent(event).first();
    // The network going away after the request went out leaves its outcome open as well.
    answer.unknown =
        zkorder::outcomeUnknown(event) || event.getErrorNO() == ZkNetworkManager::kErrorUnreachable;
    return answer;
}

}  // namespace zkcollateral
