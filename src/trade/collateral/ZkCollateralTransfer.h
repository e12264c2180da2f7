#pragma once

// The collateral transfer between the customer's ordinary account and the credit account,
// without any view: the request columns of each counter back-end, and the engine that walks a
// transfer through freeze, transfer and release. The two transfer pages give it the direction,
// the back-end and the accounts; the engine makes sure that shares it froze are released when the
// transfer is known not to have gone through (never when its outcome is unknown: the transfer may
// have taken them), that one transfer runs at a time and that an answer to anything but the
// request it waits for is ignored. A release is never sent over a trade session that ended: it is
// kept, with what it needs, for the next login of the ordinary account, which sends it. Main
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zkcollateral {

// In: ordinary account to credit account ("gh_type" 1); Out: back ("gh_type" 2).
enum class Direction { In, Out };
// The column shape of the transfer (712) that each counter back-end takes.
enum class Shape { Plain, GoldSecu, SPXSecu, DingDian };

// The back-end modes of the configuration: 0 plain with a freeze first (transfer-in only),
// 1 GoldSecu, 2 SPXSecu, 3 DingDian, 4 plain without a freeze; none for any other value.
std::optional<Shape> shapeOfMode(int mode);
bool freezesFirst(int mode, Direction direction);

// A login's columns.
struct Login {
    std::string fundAccount;
    std::string password;
    std::string branchNo;
    std::string clientId;
    std::string sessionNo;
};

// A shareholder account with the fund account and branch a cross-system answer recorded for it.
struct Holder {
    std::string stockAccount;
    std::string seatNo;
    std::string fundAccount;
    std::string branchNo;
};

// Everything one transfer needs, as the user confirmed it.
struct TransferOrder {
    Direction direction = Direction::In;
    Shape shape = Shape::Plain;
    std::string entrustWay;
    Login credit;
    Login ordinary;
    Holder creditHolder;
    Holder ordinaryHolder;
    // The SPXSecu back-end: the ordinary account and seat typed into the form, when shown.
    bool typedHolderShown = false;
    std::string typedStockAccount;
    std::string typedSeatNo;
    std::string exchangeType;
    std::string stockCode;
    std::string amount;
    // The exchange's trading date ("yyyyMMdd"), never the device's.
    std::string tradingDate;
};

using Columns = std::vector<std::pair<std::string, std::string>>;

// The transfer's columns in the order the back-end takes them; the freeze serial number goes
// with a plain transfer-in that follows a freeze.
Columns transferColumns(const TransferOrder& order, const std::optional<std::string>& serialNo);
// The freeze (711) of the shares on the ordinary counter.
Columns freezeColumns(const TransferOrder& order);
// The release (718) of a freeze: by its serial number and the amount that was frozen.
Columns releaseColumns(const TransferOrder& order, const std::string& serialNo,
                       const std::string& frozenAmount);

// What a counter answered: the envelope's error (a time-out too) and the first data row.
struct Answer {
    int32_t errorNo = 0;
    std::string errorInfo;
    std::map<std::string, std::string> row;
    // No answer came that says what became of the request (a time-out, a spoilt answer, the
    // server's own time-out, the connection lost): the counter may have done it.
    bool unknown = false;
    // Refused because the trade session ended: nothing more goes over that session.
    bool sessionEnded = false;

    static Answer failure(int32_t errorNo, std::string info) {
        Answer a;
        a.errorNo = errorNo;
        a.errorInfo = std::move(info);
        return a;
    }
    static Answer unknownEnd(int32_t errorNo, std::string info) {
        Answer a = failure(errorNo, std::move(info));
        a.unknown = true;
        return a;
    }
    static Answer sessionEnd(int32_t errorNo, std::string info) {
        Answer a = failure(errorNo, std::move(info));
        a.sessionEnded = true;
        return a;
    }
    // The value of a column of the row; empty when absent.
    std::string value(const std::string& column) const {
        auto it = row.find(column);
        return it == row.end() ? std::string() : it->second;
    }
};

// The release of a freeze that could not go because the trade session ended, kept for the next
// login of the ordinary account: the transfer it belonged to (its ordinary login is replaced by
// the next one before it goes), the freeze's serial number and the amount frozen.
struct KeptRelease {
    TransferOrder order;
    std::string serialNo;
    std::string frozenAmount;
};

class TransferEngine {
public:
    enum class Step { Idle, Freezing, Transferring, Releasing };
    enum class Request { Freeze, Transfer, Release };
    static constexpr const char* kAccepted = "委托请求已提交";
    static constexpr const char* kFailed = "委托失败";
    static constexpr const char* kFreezeFailed = "委托失败，冻结不成功";
    static constexpr const char* kReleaseFailed = "冻结的证券未能解冻，请联系营业部：";
    // A transfer whose outcome is not known.
    static constexpr const char* kUnknown = "委托超时，请去查询页面查看是否委托成功";
    // A freeze whose outcome is not known: no transfer went.
    static constexpr const char* kFreezeUnknown =
        "委托未提交：冻结超时，请去查询页面查看证券是否已冻结";
    // What follows kUnknown when shares were frozen for the transfer, with the freeze's serial
    // number: they are not released, since the transfer may have taken them.
    static constexpr const char* kFrozenKept = "若划转未成功，冻结的证券请联系营业部解冻，冻结流水";
    // A transfer refused, or a release that could not go, because the trade session ended with
    // shares frozen: their release waits for the next login of the ordinary account.
    static constexpr const char* kReleaseAtLogin =
        "划转未完成，交易登录已失效；"
        "冻结的证券将在重新登录普通账户后解冻，可在普通账户的持仓中查看";
    // A kept release that went through after the login.
    static constexpr const char* kReleased = "冻结的证券已解冻";

    // Sends a request; the event id its answer will carry, none when it could not go.
    using Send = std::function<std::optional<int32_t>(Request, const Columns&)>;
    // A text for the user: the outcome of the transfer or a failed release.
    using Report = std::function<void(bool accepted, const std::string& text)>;

    TransferEngine(Send send, Report report) : send_(std::move(send)), report_(std::move(report)) {}

    // Starts a transfer; false, and nothing sent, while one is under way.
    bool start(const TransferOrder& order, bool freezeFirst);
    // Sends a release kept from an earlier transfer, its order carrying the login now; false
    // while a transfer is under way, or when it could not go (which is told).
    bool startRelease(const KeptRelease& kept);
    // An answer to a request; any but the awaited one is ignored.
    void answer(int32_t eventId, const Answer& answer);
    // The page is gone: a transfer not yet sent is not sent any more, and shares frozen or being
    // frozen are released as soon as their serial number is known.
    void abandon() { abandoned_ = true; }

    Step step() const { return step_; }
    bool busy() const { return step_ != Step::Idle; }
    std::optional<int32_t> awaitedEventId() const { return awaited_; }
    const std::optional<std::string>& frozenSerialNo() const { return serialNo_; }
    // Whether the last transfer ended with shares it froze still frozen: its release failed, could
    // not go, or waits for the next login. Those shares cannot be transferred again until they
    // are released.
    bool leftFrozen() const { return leftFrozen_; }
    // Whether the last transfer ended without knowing what the counter did with it.
    bool outcomeUnknown() const { return unknown_; }
    // The release the last transfer kept for the next login, handed over once.
    std::optional<KeptRelease> takeKeptRelease() { return std::exchange(kept_, std::nullopt); }

private:
    void reset();
    bool sendStep(Step step, Request request, const Columns& columns);
    void release();
    // The session ended with the shares frozen: their release is kept for the next login.
    void keepRelease();
    // The outcome of the transfer that did not go through, followed by a line about its release.
    std::string withRelease(const std::string& line) const;
    void finish(bool accepted, const std::string& text);

    Send send_;
    Report report_;
    Step step_ = Step::Idle;
    std::optional<int32_t> awaited_;
    TransferOrder order_;
    std::optional<std::string> serialNo_;
    std::string frozenAmount_;
    // The outcome of a transfer that did not go through, told once its release is answered.
    std::string pendingText_;
    bool abandoned_ = false;
    bool leftFrozen_ = false;
    bool unknown_ = false;
    // The release under way is one kept from an earlier transfer.
    bool resumed_ = false;
    std::optional<KeptRelease> kept_;
};

}  // namespace zkcollateral
