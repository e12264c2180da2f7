#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace pf {
class Timer;
}
class ZkEntrustInfo;
class ZkMessage;
class ZkNetEvent;
class ZkStockAccountModel;
class ZkTradeSubTitleWidgets;
class ZkUserTradeInfoModels;

// The trade session: every logged-in trade account, the current one, the saved accounts the
// account picker offers, the TLS status timer, the expiry check, logout and the routing of
// requests to open trade pages. One process-wide object; main thread only (only its creation is
// guarded).
class ZkTradeConfigration : public pf::Object, public ZkNetworkListener {
public:
    using Dictionary = pf::Value::Dictionary;
    using StockAccounts = std::vector<std::shared_ptr<ZkStockAccountModel>>;
    using Model = std::shared_ptr<ZkUserTradeInfoModels>;

    // Sender ids of the session's own requests.
    static constexpr int32_t kSenderStockAccount = 100;
    static constexpr int32_t kSenderMarginStockAccount = 200;
    static constexpr int32_t kSenderCorpRisk = 201;
    static constexpr int32_t kSenderBranch = 300;

    // Trade types.
    static constexpr int32_t kTradeTypeStock = 0;
    static constexpr int32_t kTradeTypeFutures = 1;
    static constexpr int32_t kTradeTypeMargin = 2;
    static constexpr const char* kTradeTypeNameStock = "普通交易";
    static constexpr const char* kTradeTypeNameFutures = "期货";
    static constexpr const char* kTradeTypeNameMargin = "融资融券";
    // Always the last entry of the account picker.
    static constexpr const char* kAddNewAccount = "添加新账号";

    // Seconds between two checks that drop an unused trade TLS connection.
    static constexpr double kSSLStatusInterval = 600;
    // Idle limit in minutes when the setting is missing.
    static constexpr int kDefaultIdleMinutes = 8;
    static constexpr const char* kExpiredText = "由于您长时间没有进行操作，登录已过期。";

    // Routed and sent message numbers.
    static constexpr uint32_t kMsgOpenTradePage = 5201;
    static constexpr uint32_t kMsgSwitchAccount = 5205;
    static constexpr uint32_t kMsgLoginAgain = 5206;
    static constexpr uint32_t kMsgAddPageToTop = 2003;
    static constexpr uint32_t kMsgSwitchTab = 2012;

    // Pop-up pages of the login prompt and their rectangles.
    static constexpr const char* kActivePage = "activepage";
    static constexpr const char* kTradeLoginPage = "tradeloginpage";
    static inline const pf::Rect kActivePageRect{400, 100, 320, 480};
    static inline const pf::Rect kLoginPageRect{300, 100, 480, 500};

    static std::shared_ptr<ZkTradeConfigration> sharedManager();
    // A fresh session (its timer stopped) on the next sharedManager().
    static void resetForTesting();

    // --- Class operations -----------------------------------------------------------------------

    // "融资融券" 2, "期货" 1, anything else (none too) 0.
    static int32_t tradeType(const std::optional<std::string>& name);
    // Rebuilds the saved accounts per trade type from the configuration; nobody logged in after.
    static void loadMultiTradeAccountInfo();
    // True when at least one securities, margin or futures account is logged in.
    static bool loginstatus();
    // The expiry check with the seconds from `leftAt` (seconds since 1970) to now.
    static void tradeStatusInvalid(double leftAt);
    // Logs every account out and sends message 2012 with "tabindex" 0.
    static void tradeLogoutAllAccount();
    // Logs the current account out; another logged-in account becomes current.
    static void tradeLogout();
    // The stock order page with the parameters and "EntrustDirection" "1", routed as 2003.
    static void fastBuyWithParams(const Dictionary& params);
    static void fastSellWithParams(const Dictionary& params);
    static bool loginStockAccountstatus();
    // The shareholder accounts of every logged-in account of one trade type.
    static StockAccounts stockUserTradeInfoModels();
    static StockAccounts marginUserTradeInfoModels();
    static StockAccounts futureUserTradeInfoModels();
    // The logged-in model of the trade type with that fund account (the last one when several).
    static Model getStockUserModelWithFundAccount(const std::optional<std::string>& fundAccount);
    static Model getMarginUserModelWithFundAccount(const std::optional<std::string>& fundAccount);
    static Model getFutureUserModelWithFundAccount(const std::optional<std::string>& fundAccount);
    static void bingCurrentTradeAccountModel(const Model& model);
    static Model getbingAccountModelWithFundAccount(const std::optional<std::string>& fundAccount);
    // Asks for the branch list when a login must choose a branch.
    static void loadAccountBracheInfo();
    static std::shared_ptr<ZkTradeSubTitleWidgets> tradeSubTitle();
    // Routes a request to open a trade page (5201, 5205, 5206; others as 5201).
    static void distributeTradeMessage(const std::shared_ptr<ZkMessage>& message);
    // Pops up the login page named by "loginPage" (or the activation page while it is due).
    static void showLoginWithParams(const Dictionary& params);
    // A fund order started on the quote side: the login page with the order while nobody is
    // logged in, a notice for an account that is not a securities account, otherwise message 2012
    // to the trade tab (index 2) with the order under "entrustinfo" and main menu "1".
    static void fastFundEnturstWithParams(const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    static constexpr const char* kNoRightTitle = "提示";
    static constexpr const char* kNoRightText = "当前账号无权限，请进行账号切换或者重新登陆。";
    // Shown after 2012 while the order page of the entrust type is not part of the client.
    static constexpr const char* kFundOrderMissingText = "基金交易暂未开通，请稍后再试。";
    // A quick order from a quote-side page: the request under "entrustinfo"; with an account
    // logged in, message 2012 switches to the trade tab with it, otherwise the login gets it.
    static void enterFastEntrustWithEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // Shown when a quick order needs the trade login and the registry cannot make it yet.
    static constexpr const char* kPageMissingText = "该功能暂未开通，敬请期待";

    // --- Accounts -------------------------------------------------------------------------------

    std::shared_ptr<ZkUserTradeInfoModels> usermodels() const { return usermodels_; }
    const std::vector<std::string>& accountArray() const { return accountArray_; }
    const std::optional<std::string>& currentAccount() const { return currentAccount_; }
    int32_t currentTradeType() const { return currentTradeType_; }
    void setCurrentTradeType(int32_t type) { currentTradeType_ = type; }
    // The model stored under an account key; none when there is none.
    std::shared_ptr<ZkUserTradeInfoModels> userModelForKey(const std::string& key) const;
    const std::vector<std::string>& loginedStockAccountArray() const {
        return loginedStockAccountArray_;
    }
    const std::vector<std::string>& loginedMarginAccountArray() const {
        return loginedMarginAccountArray_;
    }
    const std::vector<std::string>& loginedFutureAccountArray() const {
        return loginedFutureAccountArray_;
    }

    // The entrust way of the current trade type: its setting when above 0, else "7".
    std::string entrustWayForTradeType() const;
    void changedAccount(const std::optional<std::string>& key);
    void setCurrentUserModel();
    // Stores a successful login under its key and makes it current.
    void setUserInfoModel_accountKey_isRember(const std::shared_ptr<ZkUserTradeInfoModels>& model,
                                              const std::optional<std::string>& key, bool remember);
    bool accountLoginStatus(const std::optional<std::string>& key) const;
    bool currentAccountLoginstatus() const;
    bool isAddAccount(const std::optional<std::string>& key) const;
    // Securities and margin logins together; futures are not counted.
    int32_t countForLoginAccount() const;
    bool isMultiAccountLogined() const;
    StockAccounts userTradeInfoModelsOfType(int32_t type) const;
    Model userModelOfTypeWithFundAccount(int32_t type,
                                         const std::optional<std::string>& fundAccount) const;
    void bingCurrentTradeAccount(const Model& model);
    Model bingAccountWithFundAccount(const std::optional<std::string>& fundAccount) const;

    // --- Work that waits for a login ------------------------------------------------------------

    using LoginWork = std::function<void(const Model& login)>;
    // Runs `work` once, posted on the main loop, after the next login of the fund account of that
    // trade type is stored: through a login page, or (a securities account) bound to a credit
    // account. It is given that login. Logouts do not drop it, since an ended session logs every
    // account out and the login after is what it waits for; it goes with the session object.
    void afterNextLogin(int32_t type, const std::string& fundAccount, LoginWork work);
    // How many works wait for a login.
    size_t workAwaitingLogin() const { return afterLogin_.size(); }

    // --- Branch list, shareholder accounts and risk level
    // -----------------------------------------

    const std::vector<std::string>& brachNameArray() const { return brachNameArray_; }
    const std::map<std::string, std::string>& brachInfoDic() const { return brachInfoDic_; }
    void loadBranches();
    std::shared_ptr<ZkNetEvent> netEventOfStockBrachRequest() const;
    void sendStockBrachRequest();
    void responseForStockBrach(const std::shared_ptr<ZkNetEvent>& event);
    std::shared_ptr<ZkNetEvent> netEventOfStockAccountRequest() const;
    std::shared_ptr<ZkNetEvent> netEventOfMarginStockAccountRequest() const;
    void sendStockAccountRequest();
    void sendMarginStockAccountRequest();
    void responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForMarginStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    void updateCorpRiskInfo();
    void responseForCorpRiskInfo(const std::shared_ptr<ZkNetEvent>& event);
    // The session's own answers. Each answer settles its own request only: the others the
    // session still waits for stay pending.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // --- Login subtitle bar
    // -----------------------------------------------------------------------

    void setTradeSubTitle_lastLogin(const std::optional<std::string>& account,
                                    const std::optional<std::string>& lastLogin);
    std::shared_ptr<ZkTradeSubTitleWidgets> getTradeSubTitle();

    // --- TLS connection and its status timer ----------------------------------------------------

    bool isSSLConneted() const { return connetctSSL_; }
    void setConnetctSSL(bool up) { connetctSSL_ = up; }
    // A repeating 600-second timer on the main loop, unless one runs already.
    void startSSLStatusTimer();
    // Stops and drops the timer when it runs; otherwise nothing.
    void closeSSLStatusTimer();
    bool isSSLStatusTimerRunning() const;
    // The timer's action: drops the trade TLS connection while nobody is logged in.
    void closeTradeSSLConnect();
    void terminateTradeSSL() { closeTradeSSLConnect(); }

    // --- Expiry and logout ----------------------------------------------------------------------

    // Logs every account out when `secondsAway` reaches the idle limit (or an hour).
    void checkStatusInvalid(double secondsAway);
    // The current account with a key; every account without.
    void clearData(const std::optional<std::string>& which);
    // The current account only; the next current one is chosen from the logged-in lists.
    void logout();
    void logoutAllAccount();
    void logoutALLAccountNoBackToHome();

    // --- Trade page routing ---------------------------------------------------------------------

    // Whether the phone registration is due (ZkSysConfig::isRegDue): the trade pages open the
    // registration first.
    bool displayAvtiveUser() const;
    void activeAndLogin(const std::shared_ptr<ZkMessage>& message);
    void addTradePage(const std::optional<std::string>& componentId);
    const std::vector<std::string>& tradePageStack() const { return tradePageStack_; }
    uint32_t tradePageType() const { return tradePageType_; }
    void setTradePageType(uint32_t type) { tradePageType_ = type; }
    const Dictionary& tradePagesDict() const { return tradePagesDict_; }

    ZkTradeConfigration();
    ~ZkTradeConfigration() override;

private:
    void loadSavedAccounts();
    void route(const std::shared_ptr<ZkMessage>& message);
    void showLogin(const Dictionary& params);
    std::vector<std::string>* loginedListOfType(int32_t type);
    void logoutEveryAccount(bool backToHome);
    void resetCommonState();
    void resetTradeSubTitleStatus();
    void sendSessionRequest(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    void addShareholderAccounts(const std::shared_ptr<ZkNetEvent>& event, bool margin);
    const std::vector<std::string>* loginedListOfType(int32_t type) const;
    void popUpPage(const std::string& name, const Dictionary& params, const pf::Rect& rect);
    void sendSwitchTab(int64_t tabIndex);
    bool anyAccountLoggedIn() const;
    void runWorkAfterLogin(int32_t type, const Model& login);

    std::shared_ptr<ZkUserTradeInfoModels> usermodels_;
    uint32_t tradePageType_ = kMsgOpenTradePage;
    Dictionary tradePagesDict_;
    std::optional<std::string> currentAccount_;
    std::vector<std::string> accountArray_;
    std::map<std::string, std::shared_ptr<ZkUserTradeInfoModels>> usermodelsDict_;
    int32_t currentTradeType_ = kTradeTypeStock;
    std::vector<std::string> tradePageStack_;
    std::vector<std::string> loginedStockAccountArray_;
    std::vector<std::string> loginedMarginAccountArray_;
    std::vector<std::string> loginedFutureAccountArray_;
    std::map<std::string, std::shared_ptr<ZkUserTradeInfoModels>> bingAccountInfoDic_;
    std::vector<std::string> brachNameArray_;
    std::map<std::string, std::string> brachInfoDic_;
    bool connetctSSL_ = false;
    std::shared_ptr<pf::Timer> sslTimer_;
    std::shared_ptr<ZkTradeSubTitleWidgets> tradeSubTitle_;
    struct AwaitedLogin {
        int32_t type;
        std::string fundAccount;
        LoginWork work;
    };
    std::vector<AwaitedLogin> afterLogin_;
};
