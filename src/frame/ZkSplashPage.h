#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/base/Condition.h"
#include "platform/ui/Screen.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "service/ZkServerChoiceView.h"

namespace pf {
class AlertView;
class ImageView;
class Timer;
}  // namespace pf
class ZkStatusView;
class ZkV2ConfigConverter;

// The first page: shows the launch image and the progress while it connects to a site (the
// current one, then the carrier lists), authenticates, applies the server parameters, checks the
// client version, makes sure of the device identifier, reads the registration state and loads the
// market initialisation; then it shows the registration panel, enters the main screen (message
// 2002) or offers the site choice.
//
// Main thread, except the waiting steps: each authentication attempt and the device,
// registration and initialisation steps run on a worker thread and wait, for `dataTimeOut`
// seconds at most, on the page's condition; their answers arrive on the main thread and signal
// it. Workers hold the page weakly and their results are dropped when the sequence has been
// started again meanwhile. Releasing the page wakes and joins its workers.
class ZkSplashPage : public ZkViewPage,
                     public ZkServerChoiceDelegate,
                     public ZkRegristerSupportDelegate {
public:
    static constexpr const char* kComponentName = "splash";
    static constexpr const char* kClassName = "ZkSplashPage";
    static constexpr const char* kCreator = "createSplashPage:";

    // Sender ids of the page's requests.
    static constexpr int32_t kSenderServerParams = 101;
    static constexpr int32_t kSenderInitData = 300;
    static constexpr int32_t kSenderDeviceUUID = 350;
    static constexpr int32_t kSenderActiveValidation = 360;
    static constexpr int32_t kSenderActiveCertificate = 370;

    static constexpr uint32_t kMsgEnterMainScreen = 2002;
    static constexpr int kTagForcedUpdate = 2612;
    static constexpr int kTagSuggestedUpdate = 2613;
    static constexpr float kDefaultTimeOut = 8;

    static constexpr const char* kTextInit = "程序初始化中...";
    static constexpr const char* kTextConnect = "连接网络...";
    static constexpr const char* kTextParams = "获取配置更新...";
    static constexpr const char* kTextVersion = "版本检测...";
    static constexpr const char* kTextMyStocks = "读取自选股信息...";
    static constexpr const char* kTextInitData = "初始化数据请求中...";
    static constexpr const char* kTextAuthFailed = "网络认证失败，无法连接服务器";
    // No site of any list took the connection.
    static constexpr const char* kTextNoSite = "无法连接服务器，请选择站点";
    static constexpr const char* kTextUpdateTitle = "版本升级";
    static constexpr const char* kTextUpdateDefault = "有版本更新";
    static constexpr const char* kTextUpdate = "升级版本";
    static constexpr const char* kTextContinue = "继续使用";
    static constexpr const char* kTextNoAppId = "请手动进入App Store下载应用程序升级！";

    // Where the sequence is; for the status and for tests.
    enum class Stage {
        Idle,
        Connecting,
        Parameters,
        VersionCheck,
        UpdateAlert,
        Worker,
        ServerChoice,
        Registration,
        MainScreen,
        Stopped,  // every site refused; the user was told
    };

    explicit ZkSplashPage(const pf::Rect& frame = pf::Rect(0, 0, pf::Screen::kWidth,
                                                           pf::Screen::kHeight -
                                                               pf::Screen::kStatusBarHeight));
    ~ZkSplashPage() override;
    // The registry's creator: "splashtype" "setting" sets type 1.
    static std::shared_ptr<ZkSplashPage> createSplashPage(const pf::Value& param);

    std::string className() const override { return kClassName; }
    int32_t navigationStatus() const override { return 1; }
    int32_t menuStatus() const override { return 2; }
    int32_t pageCacheType() const override { return 1; }

    void componentWillDisplay() override {}
    // Starts the sequence from the connection step (on the next turn of the main loop).
    void componentDidDisplay() override;

    void setStatusDesc(const std::string& text);
    void setStatusIndex(int32_t index);

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void serverChoiceDone(ZkServerChoiceView& view) override;
    void serverNoChoiceDone(ZkServerChoiceView& view) override;
    void regSupportLogin(ZkRegristerSupportWidgets& panel) override;
    void regSupportUnLogin(ZkRegristerSupportWidgets& panel) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);

    const std::string& newDeviceId() const { return newDeviceId_; }
    void setNewDeviceId(const std::string& id) { newDeviceId_ = id; }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

    // --- Rules, open for tests ------------------------------------------------------------------

    // "splash_out_time" as seconds: below 2 (or missing) 8.
    static float dataTimeOutFrom(const std::optional<std::string>& text);
    // Whether the server's version is newer than the client's: both need four dot-separated
    // parts; the first four compare as integers, place by place from the left.
    static bool isNewerVersion(std::string_view version, std::string_view client);
    // Whether the registration panel is due, from the settings.
    static bool registrationDue();

    // --- State, for tests -----------------------------------------------------------------------

    Stage stage() const { return stage_; }
    // For tests: whether a worker is at work rather than waiting on the clock for an answer, so
    // that a test moves the clock only once the workers took their deadlines.
    bool workerAtWorkForTesting() const;
    float dataTimeOut() const { return dataTimeOut_; }
    // Whether the last authentication attempt was answered.
    bool authentication() const { return authentication_; }
    bool initCompleted() const { return initCompleted_; }
    bool showReg() const { return showReg_; }
    const std::vector<std::string>& ipListArray() const { return ipListArray_; }
    const std::shared_ptr<ZkStatusView>& statusView() const { return statusView_; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    std::shared_ptr<ZkServerChoiceView> serverChoiceView() const { return serverChoice_; }
    std::shared_ptr<ZkRegristerSupportWidgets> regView() const { return regView_; }
    const std::shared_ptr<ZkV2ConfigConverter>& v2ConfigConverter() const {
        return v2ConfigConverter_;
    }

private:
    class AlertRelay;
    // What the workers share with the page: the one condition and the flags its handlers set.
    struct Sync {
        pf::Condition condition;
        // Guarded by the condition's lock.
        bool authentication = false;
        bool deviceAnswered = false;
        bool regAnswered = false;
        bool initAnswered = false;
        std::string deviceId;  // the identifier of this run, for the activation's answer
        std::atomic<bool> cancelled = false;
        // Workers running and not parked in a wait for an answer on the clock.
        std::atomic<int> atWork = 0;
        // The waits workers are parked in, under the condition's lock: one that is over (its
        // flag set, cancelled or past its deadline) has a worker about to wake.
        struct Parked {
            const bool* done;
            double deadline;
        };
        std::vector<Parked> parked;
    };
    enum class Flag { Authentication, Device, Registration, Init };

    // Step 1.
    void _connectToServer();
    void _clientAuthentication(const std::string& site, bool fromList);
    void _doChangeConnectSite();
    std::optional<std::string> _findSuccessAuthenticaitonSite();
    void _siteFailed(const std::string& site, bool fromList);
    void _noSiteAnswers();
    void _responseConnectAuthentication(const std::shared_ptr<ZkNetEvent>& event);
    // Step 2.
    void _doConnectSite();
    void _requireServerParams();
    void _serverParamsTimedOut(uint64_t run);
    void _updateServerParams(const std::shared_ptr<ZkNetEvent>& event);
    // Step 3.
    void _updateProgram();
    void _openPageWithAppStore();
    // Step 4, on the worker.
    void _startWorker();
    static void threadDuringConnection(std::weak_ptr<ZkSplashPage> weak, std::shared_ptr<Sync> sync,
                                       uint64_t run, float timeOut);
    void _responseDeviceUUID(const std::shared_ptr<ZkNetEvent>& event);
    void _responseActiveValidation(const std::shared_ptr<ZkNetEvent>& event);
    void _responseActiveCertificate(const std::shared_ptr<ZkNetEvent>& event);
    void _processInitData(const std::shared_ptr<ZkNetEvent>& event);
    void _workerDone(bool initCompleted);
    void _serverChoice();
    // Step 5.
    void _showRegristerPage();
    void showUserInfoRegristerPage();
    void _entryHomePage();

    // Sets the flag under the condition's lock and wakes the waiting step.
    void signal(Flag flag);
    // From a worker: waits, holding the condition's lock, until the flag is set, the time runs
    // out or the page goes. True when the flag was set.
    static bool waitFor(Sync& sync, Flag flag, float timeOut);
    static bool& flagOf(Sync& sync, Flag flag);
    // Runs fn on the main thread with the page, unless the page is gone or the sequence was
    // started again since run.
    static void onMain(const std::weak_ptr<ZkSplashPage>& weak, uint64_t run,
                       std::function<void(ZkSplashPage&)> fn);
    // From a worker: sends with the page as listener; the page reference goes back to the main
    // thread, so the page is never released on a worker.
    static bool sendFromWorker(const std::weak_ptr<ZkSplashPage>& weak,
                               const std::shared_ptr<ZkNetEvent>& event);
    void startThread(std::function<void()> fn);
    void removePanels();
    void setStatusHidden(bool hidden);
    std::shared_ptr<ZkSplashPage> self();

    std::shared_ptr<Sync> sync_ = std::make_shared<Sync>();
    std::atomic<uint64_t> run_ = 0;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> threads_;
    std::shared_ptr<AlertRelay> alertRelay_;
    std::shared_ptr<pf::Timer> paramsTimer_;

    Stage stage_ = Stage::Idle;
    float dataTimeOut_ = kDefaultTimeOut;
    bool initCompleted_ = false;
    bool showReg_ = true;
    bool authentication_ = false;
    bool listBuilt_ = false;
    // The site being authenticated and whether it came from the carrier lists.
    std::string currentSite_;
    bool currentFromList_ = false;
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<ZkStatusView> statusView_;
    std::string newDeviceId_;
    std::vector<std::string> ipListArray_;
    int32_t type_ = 0;
    std::shared_ptr<ZkServerChoiceView> serverChoice_;
    std::shared_ptr<ZkRegristerSupportWidgets> regView_;
    std::shared_ptr<ZkV2ConfigConverter> v2ConfigConverter_;
};
