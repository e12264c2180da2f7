/*
 * Turns a confirmed order into the column lists of the freeze, transfer and release requests, and
 * runs those requests as a small state machine. start() sends the freeze or the transfer at once;
 * after that answer() drives the steps, each awaited answer either sending the next request or
 * ending in finish(). The serial number from the freeze answer decides how a refused transfer
 * ends: with one the shares are released first, without one the refusal is told straight away. The
 * result flags outlive finish() until the next start, so the report callback can still read them.
 */
#include "trade/collateral/ZkCollateralTransfer.h"

namespace zkcollateral {

// Modes 0 and 4 share one shape and differ only in freezesFirst(), which is true for a mode 0
// transfer-in and false for mode 4.
std::optional<Shape> shapeOfMode(int mode) {
    switch (mode) {
        case 0:
        case 4:
            return Shape::Plain;
        case 1:
            return Shape::GoldSecu;
        case 2:
            return Shape::SPXSecu;
        case 3:
            return Shape::DingDian;
        default:
            return std::nullopt;
    }
}

bool freezesFirst(int mode, Direction direction) {
    return mode == 0 && direction == Direction::In;
}

// The list is the entrust way, a block that depends on the shape, and four closing columns common
// to all shapes. Within a shape a value the order lacks still goes as an empty column; only the
// serial number is left out when there is none.
Columns transferColumns(const TransferOrder& o, const std::optional<std::string>& serialNo) {
    const std::string gh = o.direction == Direction::In ? "1" : "2";
    Columns c{{"op_entrust_way", o.entrustWay}};
    auto credit = [&] {
        c.push_back({"stock_account_crdt", o.creditHolder.stockAccount});
        c.push_back({"seat_no_crdt", o.creditHolder.seatNo});
        c.push_back({"fund_account_crdt", o.credit.fundAccount});
        c.push_back({"branch_no_crdt", o.credit.branchNo});
        c.push_back({"password", o.credit.password});
        c.push_back({"client_id_crdt", o.credit.clientId});
    };
    switch (o.shape) {
        case Shape::Plain:
            credit();
            if (serialNo && o.direction == Direction::In) c.push_back({"serial_no", *serialNo});
            c.push_back({"stock_account_comm", o.ordinaryHolder.stockAccount});
            c.push_back({"seat_no_comm", o.ordinaryHolder.seatNo});
            c.push_back({"fund_account_comm", o.ordinary.fundAccount});
            c.push_back({"branch_no_comm", o.ordinary.branchNo});
            c.push_back({"client_id_comm", o.ordinary.clientId});
            break;
        case Shape::GoldSecu:
            c.push_back({"stock_account", o.creditHolder.stockAccount});
            c.push_back({"seat_no", o.creditHolder.seatNo});
            c.push_back({"fund_account", o.credit.fundAccount});
            c.push_back({"branch_no", o.credit.branchNo});
            c.push_back({"password", o.credit.password});
            c.push_back({"client_id", o.credit.clientId});
            c.push_back({"stock_account_df", o.ordinaryHolder.stockAccount});
            c.push_back({"seat_no_df", o.ordinaryHolder.seatNo});
            // Unlike the plain shape, which takes the ordinary side's fund account and branch from
            // its login, this one takes them from the holder record.
            c.push_back({"fund_account_df", o.ordinaryHolder.fundAccount});
            c.push_back({"branch_no_df", o.ordinaryHolder.branchNo});
            // A transfer-in after a freeze names the freeze whose shares it takes.
            if (serialNo && o.direction == Direction::In) c.push_back({"serial_no", *serialNo});
            break;
        case Shape::SPXSecu: {
            credit();
            // With the typed fields hidden both columns still go, but empty, so text left in the
            // order from those fields does not reach the counter.
            const std::string account = o.typedHolderShown ? o.typedStockAccount : std::string();
            const std::string seat = o.typedHolderShown ? o.typedSeatNo : std::string();
            // Both directions send the same three values, the fund account being the credit
            // holder's in each; only the column order differs.
            if (o.direction == Direction::In) {
                c.push_back({"fund_account_comm", o.creditHolder.fundAccount});
                c.push_back({"stock_account_comm", account});
                c.push_back({"seat_no_comm", seat});
            } else {
                c.push_back({"seat_no_comm", seat});
                c.push_back({"stock_account_comm", account});
                c.push_back({"fund_account_comm", o.creditHolder.fundAccount});
            }
            break;
        }
        case Shape::DingDian:
            c.push_back({"stock_account_crdt", o.creditHolder.stockAccount});
            c.push_back({"stock_account_comm", o.ordinaryHolder.stockAccount});
            break;
    }
    c.push_back({"gh_type", gh});
    c.push_back({"exchange_type", o.exchangeType});
    c.push_back({"stock_code", o.stockCode});
    c.push_back({"occur_amount", o.amount});
    return c;
}

// The freeze concerns the ordinary account alone, so the login, session and shareholder account
// are all the ordinary ones and nothing of the credit side is sent.
Columns freezeColumns(const TransferOrder& o) {
    return {{"op_entrust_way", o.entrustWay},
            {"fund_account", o.ordinary.fundAccount},
            {"password", o.ordinary.password},
            {"branch_no", o.ordinary.branchNo},
            {"stock_account", o.ordinaryHolder.stockAccount},
            {"exchange_type", o.exchangeType},
            {"stock_code", o.stockCode},
            {"occur_amount", o.amount},
            {"valid_date", o.tradingDate},
            {"client_id", o.ordinary.clientId},
            {"SessionNo", o.ordinary.sessionNo}};
}

// occur_date repeats the trading date that the freeze sent as valid_date. A release kept for a
// later login therefore still carries the date of its freeze, not that of the login.
Columns releaseColumns(const TransferOrder& o, const std::string& serialNo,
                       const std::string& frozenAmount) {
    return {{"op_entrust_way", o.entrustWay},
            {"fund_account", o.ordinary.fundAccount},
            {"password", o.ordinary.password},
            {"branch_no", o.ordinary.branchNo},
            {"cancel_amount", frozenAmount},
            {"serial_no", serialNo},
            {"occur_date", o.tradingDate},
            // The stock counter knows the freeze under the ordinary login's session only.
            {"client_id", o.ordinary.clientId},
            {"SessionNo", o.ordinary.sessionNo}};
}

// --- The engine ----------------------------------------------------------------------------------

void TransferEngine::reset() {
    // step_ and awaited_ are not touched here: both callers have already checked that the engine
    // is idle, and finish() has cleared the awaited id.
    serialNo_.reset();
    frozenAmount_.clear();
    pendingText_.clear();
    abandoned_ = false;
    leftFrozen_ = false;
    unknown_ = false;
    resumed_ = false;
    kept_.reset();
}

bool TransferEngine::start(const TransferOrder& order, bool freezeFirst) {
    if (busy()) return false;
    reset();
    order_ = order;
    const bool sent = freezeFirst ? sendStep(Step::Freezing, Request::Freeze, freezeColumns(order_))
                                  : sendStep(Step::Transferring, Request::Transfer,
                                             transferColumns(order_, std::nullopt));
    // sendStep() has already moved step_, so without this the engine would stay busy with no
    // answer to come. The report is not called in this case; the caller learns of it from the
    // return value alone.
    if (!sent) step_ = Step::Idle;
    return sent;
}

bool TransferEngine::startRelease(const KeptRelease& kept) {
    if (busy()) return false;
    reset();
    order_ = kept.order;
    serialNo_ = kept.serialNo;
    frozenAmount_ = kept.frozenAmount;
    resumed_ = true;
    release();
    // release() reports its own failure and leaves the engine idle, so being busy here means the
    // request went out.
    return busy();
}

// answer() matches against the id stored here, so send_ must return before the answer is
// delivered. When nothing could be sent step_ stays at the new step, and the caller has to go on
// to another step or back to Idle.
bool TransferEngine::sendStep(Step step, Request request, const Columns& columns) {
    step_ = step;
    awaited_ = send_ ? send_(request, columns) : std::nullopt;
    return awaited_.has_value();
}

void TransferEngine::answer(int32_t eventId, const Answer& a) {
    if (!awaited_ || *awaited_ != eventId) return;
    // Cleared before the switch, because the branches may store the id of the next request. A
    // repeated answer to this request then no longer matches.
    awaited_.reset();
    // An error can stand in the envelope or in the row: errorNo 0 with a row error_no of "120" is
    // a failure, while an empty or "0" column is not.
    const bool failed =
        a.errorNo != 0 || (!a.value("error_no").empty() && a.value("error_no") != "0");
    const std::string info = a.errorNo != 0 ? a.errorInfo : a.value("error_info");
    switch (step_) {
        case Step::Idle:
            return;
        case Step::Freezing: {
            // Tested before failed, since an unknown end can carry an error number too and would
            // then be told as a plain refusal.
            if (a.unknown) {
                unknown_ = true;
                return finish(false, kFreezeUnknown);
            }
            if (failed) return finish(false, info.empty() ? kFreezeFailed : info);
            const std::string serial = a.value("serial_no");
            // Without a serial number neither the transfer nor a release could name the freeze, so
            // the run ends here.
            if (serial.empty()) return finish(false, kFreezeFailed);
            serialNo_ = serial;
            // What was frozen is what the freeze carried, whatever the form shows later.
            frozenAmount_ = order_.amount;
            // The page left while the freeze was out: the transfer is skipped, and kFailed is what
            // the user is told once the release is answered.
            if (abandoned_) {
                pendingText_ = kFailed;
                return release();
            }
            if (!sendStep(Step::Transferring, Request::Transfer,
                          transferColumns(order_, serialNo_))) {
                pendingText_ = kFailed;
                release();
            }
            return;
        }
        case Step::Transferring: {
            if (a.unknown) {
                // Nothing is released: the transfer may have taken the frozen shares.
                unknown_ = true;
                leftFrozen_ = serialNo_.has_value();
                std::string text = kUnknown;
                if (serialNo_) text += std::string("\n") + kFrozenKept + *serialNo_;
                return finish(false, text);
            }
            // Success needs an entrust_no besides the absence of an error: errorNo 0 with an empty
            // row falls through and ends as kFailed.
            if (!failed && !a.value("entrust_no").empty()) return finish(true, kAccepted);
            // The release would go over the session that ended, where it cannot succeed.
            if (a.sessionEnded && serialNo_) return keepRelease();
            const std::string text = failed && !info.empty() ? info : kFailed;
            if (!serialNo_) return finish(false, text);
            // Held back until the release is answered, so that the refusal and the fate of the
            // frozen shares arrive as one text.
            pendingText_ = text;
            return release();
        }
        case Step::Releasing:
            if (a.sessionEnded) return keepRelease();
            if (failed) {
                leftFrozen_ = true;
                return finish(false, withRelease(kReleaseFailed + info));
            }
            // Even a release that succeeds reports accepted as false, since no transfer went
            // through; a resumed one has no refusal to repeat and says kReleased instead.
            return finish(false, resumed_ ? std::string(kReleased) : pendingText_);
    }
}

void TransferEngine::release() {
    if (!sendStep(Step::Releasing, Request::Release,
                  releaseColumns(order_, serialNo_.value_or(""), frozenAmount_))) {
        leftFrozen_ = true;
        finish(false, withRelease(std::string(kReleaseFailed) + "请求未能发出"));
    }
}

void TransferEngine::keepRelease() {
    // Copied before finish(), which clears serialNo_. It is in place when the report runs, so the
    // callback can collect it.
    kept_ = KeptRelease{order_, serialNo_.value_or(""), frozenAmount_};
    leftFrozen_ = true;
    finish(false, withRelease(kReleaseAtLogin));
}

// A refusal "A" and a line "B" give "A", a line break and "B". pendingText_ is still empty when
// the session ended on the transfer itself or the release is a resumed one, and the line then
// stands alone.
std::string TransferEngine::withRelease(const std::string& line) const {
    return pendingText_.empty() ? line : pendingText_ + "\n" + line;
}

void TransferEngine::finish(bool accepted, const std::string& text) {
    // The state is idle before the report and nothing follows it, so the callback sees busy() as
    // false and may start the next transfer from inside the call.
    step_ = Step::Idle;
    awaited_.reset();
    serialNo_.reset();
    if (report_) report_(accepted, text);
}

}  // namespace zkcollateral
