#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

class ZkAccountInfo;
class ZkEntrustInfo;

// Class operations through which code outside the trade pages drives the trade module: connect,
// log an account in and wait for the result, get the trade frame (optionally with an order
// request), log out and list the accounts logged in this way. Main thread only: the login runs
// the main run loop in nested passes while it waits.
class ZkTradeInterface {
public:
    // The longest a login waits for its answer, on the installed clock: a little longer than the
    // network layer's own time-out, which normally ends the login first.
    static constexpr double kLoginWaitSeconds = 30;
    // login's answer while another login runs.
    static constexpr int32_t kLoginBusy = 2;
    // The component names of the trade frames.
    static constexpr const char* kSecuritiesFrame = "trademainpage";
    static constexpr const char* kMarginFrame = "trademarginpage";

    ZkTradeInterface() = delete;

    // Connects the second network facade to the host and port; whether it connected.
    static bool connetToServer_port(const std::string& host, const std::string& port);
    // Whether any trade account is logged in.
    static bool loginState();
    // Logs the account in and waits for the end: 0 for success, else the error number (2 at once
    // while another login runs). The wait ends on the answer, on a failure to send, or after
    // kLoginWaitSeconds on the clock, whichever comes first. On success the account becomes the
    // user data store's current account.
    static int32_t login(const std::shared_ptr<ZkAccountInfo>& account);
    // The trade frame of the current trade type, or none while the current account is not
    // logged in (or the frame is not part of this client).
    static std::shared_ptr<pf::Object> enterEntrust();
    // As enterEntrust(); the argument is not read.
    static std::shared_ptr<pf::Object> enterEntrust(const std::shared_ptr<pf::Object>& unused);
    // As enterEntrust(), the frame made with the order request.
    static std::shared_ptr<pf::Object> enterFastEntrustWithInfo(
        const std::shared_ptr<ZkEntrustInfo>& info);
    // Logs every account out and empties the store's list; 0.
    static int32_t logoutAll();
    static std::shared_ptr<ZkAccountInfo> currentAccount();
    static std::vector<std::shared_ptr<ZkAccountInfo>> accountList();
    // Takes the account off the store's list (nothing goes to the counter); 0.
    static int32_t logoutAccount(const std::shared_ptr<ZkAccountInfo>& account);
};
