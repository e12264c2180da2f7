#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"

class ZkNetEvent;

// A trade account that code outside the trade pages fills in and hands to
// ZkTradeInterface::login: it sends its own login to the stock or the margin counter, turns a
// successful answer into the session's account model and can remember the account number for the
// next login. Passwords stay in the object and the session's model; nothing here writes them to
// the settings. The user data store keys accounts by the fund account. Main thread only.
class ZkAccountInfo : public pf::Object, public ZkNetworkListener {
public:
    using Text = std::optional<std::string>;

    // loginState while no answer has come.
    static constexpr int32_t kLoginPending = 2147483647;
    static constexpr int32_t kSenderSecurities = 100;
    static constexpr int32_t kSenderMargin = 101;
    static constexpr int32_t kTradeTypeStock = 0;
    static constexpr int32_t kTradeTypeFutures = 1;
    static constexpr int32_t kTradeTypeMargin = 2;
    // The run-time key that is there while a login runs (one at a time, across all accounts).
    static constexpr const char* kKeyLogining = "sys-zk-accountLogining";
    // A login that got no answer in time (the network layer's number for a time-out).
    static constexpr int32_t kErrorTimeOut = -102;
    static constexpr const char* kTextTimeOut = "登录超时，请稍后重试";
    // A login the network controller did not send: its connection is down and no answer follows.
    static constexpr int32_t kErrorNotSent = -103;
    static constexpr const char* kTextNotSent = "网络未连接，登录请求未发出";
    // A futures account: this object has no login for the futures counter.
    static constexpr int32_t kErrorNoLogin = -104;
    static constexpr const char* kTextNoLogin = "期货账号请从期货交易登录";

    ZkAccountInfo() = default;
    ~ZkAccountInfo() override;
    static std::shared_ptr<ZkAccountInfo> init() { return std::make_shared<ZkAccountInfo>(); }

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    // The fund (capital) account; none until set. fundAccount and capitalAccount are one field.
    const Text& capitalAccount() const { return capitalAccount_; }
    void setCapitalAccount(Text account) { capitalAccount_ = std::move(account); }
    const Text& fundAccount() const { return capitalAccount_; }
    void setFundAccount(Text account) { capitalAccount_ = std::move(account); }
    const Text& password() const { return password_; }
    void setPassword(Text password) { password_ = std::move(password); }
    // "2" communication password, "3" dynamic token; none: the login carries no safety columns.
    const Text& entrust_safety() const { return entrust_safety_; }
    void setEntrust_safety(Text safety) { entrust_safety_ = std::move(safety); }
    const Text& branchNo() const { return branchNo_; }
    void setBranchNo(Text branchNo) { branchNo_ = std::move(branchNo); }
    int32_t loginState() const { return loginState_; }
    void setLoginState(int32_t state) { loginState_ = state; }
    bool locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }

    void setDeviceStation(Text station) { _station = std::move(station); }
    void setDeviceMacAddress(Text mac) { _macAddr = std::move(mac); }
    void setDeviceDiskSerialId(Text serial) { _diskSerialId = std::move(serial); }
    void setInputContent(Text content) { _accountType = std::move(content); }
    void setContentType(Text type) { _contentType = std::move(type); }
    void setClientVer(Text version) { _clientVer = std::move(version); }
    void setCommPwd(Text password) { _commPwd = std::move(password); }
    void setDynPwd(Text token) { _dynPwd = std::move(token); }
    // 2 margin, 1 futures, anything else securities (0).
    void setAccountTradeType(int32_t type);
    int32_t accountTradeType() const { return _tradeType; }
    void setIsRemberAccount(bool remember) { _isRember = remember; }
    bool isRemberAccount() const { return _isRember; }
    // The error text of the last failed login.
    const std::string& errorInfo() const { return _errorInfo; }
    bool isNetProcessFinished() const { return _bNetProcessFinished; }

    // "融资融券" for 2, "期货" for 1, "普通交易" for anything else.
    static std::string tradeTypeWithType(int32_t type);
    // True while a login runs.
    static bool isAccountLogining();

    // Starts the login: marks a login running and sends the counter's login. A login that cannot
    // be sent (a futures account, a connection that is down) ends at once with its error.
    void login();
    // Takes the answer to the login sent last; answers to anything else are dropped. True.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // Ends the login process: the running mark goes, and the object stops listening.
    void endLoginProcess();
    // Ends the login as timed out, then raises pf::Exception "timeout" / "login timeout".
    void timeOut();

    // "date/h:mm:ss" of a counter's login time (5 or 6 digits) and date; "/" with neither.
    static std::string _generateFormatTime_AndDate(const Text& time, const Text& date);
    // The saved list with this account's entry ("type name-account") added after a comma.
    std::string _formatAccountArrayInfo(const Text& list) const;
    // The saved list as the remember flag wants it: the account's entry added or dropped.
    std::string changeSaveAccountInfo_rember(const Text& list, bool remember) const;
    // Writes the remembered account (numbers and names only) and the saved list of its type.
    void _saveUserInformation();

private:
    void fail(int32_t errorNo, const std::string& errorInfo);
    // A successful answer's account into the session; false, with the counter's error, for an
    // answer that is a refusal.
    bool takeOver(ZkNetEvent& event, bool margin);

    int32_t type_ = 0;
    Text capitalAccount_;
    Text password_;
    Text entrust_safety_;
    Text _dynPwd;
    Text _commPwd;
    Text _station;
    Text _macAddr;
    Text _diskSerialId;
    Text _accountType;
    Text _contentType;
    Text _clientVer;
    int32_t _tradeType = kTradeTypeStock;
    bool _isRember = false;
    Text branchNo_;
    int32_t loginState_ = kLoginPending;
    bool locked_ = false;
    bool _bNetProcessFinished = false;
    std::string _errorInfo;
    // The event id of the login sent last; 0 when none is awaited.
    int32_t pendingEventId_ = 0;
};
