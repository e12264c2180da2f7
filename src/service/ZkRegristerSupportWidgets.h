#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkNetworkListener.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
class MessageComposer;
class Timer;
enum class MessageComposeResult;
}  // namespace pf

class ZkRegristerSupportWidgets;

// The host of the registration panel (the splash page, the user login page). The panel never
// removes itself: the host does, on either call.
class ZkRegristerSupportDelegate {
public:
    virtual ~ZkRegristerSupportDelegate() = default;
    // A login or an activation succeeded; the number (and certificate) is stored.
    virtual void regSupportLogin(ZkRegristerSupportWidgets& panel) = 0;
    // The user pressed "取消".
    virtual void regSupportUnLogin(ZkRegristerSupportWidgets& panel) = 0;
};

// Told of a tap: touches that ended where they began.
class ZkActionScrollViewDelegate : public pf::ScrollViewDelegate {
public:
    virtual void userTouchesEndWithoutMove() = 0;
};

// A scroll view that tells its delegate (when it is a ZkActionScrollViewDelegate) of a touch that
// ended exactly where it began. Main thread only.
class ZkActionScrollView : public pf::ScrollView {
public:
    using pf::ScrollView::ScrollView;
    std::string className() const override { return "ZkActionScrollView"; }
    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

private:
    pf::Point beginPoint;
};

// The registration panel: the user logs in to the service by mobile number, either with an SMS
// code the server sends ("reg_support" other than "1") or by sending an SMS to a carrier's number
// and then asking whether the number is activated ("1"); the requests go to the access service
// ("reg_mode" 1) or to the management service (otherwise). Made with create(), then given its
// frame, its back delegate and a superview. Main thread only.
//
// Removed from its superview, the panel is finished: its countdown stops, its pending requests
// and its host are dropped, and answers that arrive later reach nobody. The SMS code and the
// certificate are never logged.
class ZkRegristerSupportWidgets : public pf::View,
                                  public pf::TextFieldDelegate,
                                  public ZkActionScrollViewDelegate,
                                  public ZkNetworkListener {
public:
    // Sender ids of the requests.
    static constexpr int32_t kSenderAccessCode = 201;
    static constexpr int32_t kSenderAccessLogin = 202;
    static constexpr int32_t kSenderAccessActivate = 301;
    static constexpr int32_t kSenderManagementCode = 101;
    static constexpr int32_t kSenderManagementLogin = 102;
    static constexpr int32_t kSenderManagementActivate = 104;
    static constexpr int32_t kSenderRecommend = 103;
    // Tags of the carrier buttons.
    static constexpr int kTagMobile = 5001;
    static constexpr int kTagUnicom = 5002;
    static constexpr int kTagTelecom = 5003;
    static constexpr int kMobileLength = 11;
    static constexpr int kCodeLength = 6;

    // init: builds the panel from the options.
    static std::shared_ptr<ZkRegristerSupportWidgets> create();
    ZkRegristerSupportWidgets();
    ~ZkRegristerSupportWidgets() override;
    std::string className() const override { return "ZkRegristerSupportWidgets"; }

    std::weak_ptr<ZkRegristerSupportDelegate> backdelegate() const { return backdelegate_; }
    void setBackdelegate(std::weak_ptr<ZkRegristerSupportDelegate> delegate);
    // True once a login or an activation has succeeded.
    bool isExit() const { return shouldExit; }
    const std::string& getTargetName() const { return targetName; }
    void setTargetName(const std::string& name) { targetName = name; }
    const std::shared_ptr<pf::Timer>& getTimer() const { return timer; }
    // Stops the held timer when it is another one.
    void setTimer(std::shared_ptr<pf::Timer> newTimer);
    // Seconds left in the running countdown.
    int32_t countdownInterval() const { return interval; }
    // The carrier SMS target by key ("0" to "3"): number "-" content.
    const std::map<std::string, std::string>& smsTargets() const { return smsContentdic; }
    // Requests sent and not answered yet.
    size_t pendingRequestCount() const { return pending_.size(); }
    // The composer made by the last carrier button, kept until it finishes.
    std::shared_ptr<pf::MessageComposer> messageComposer() const { return composer_; }

    // Shows a composer made by a carrier button. The root controller installs it (it presents the
    // composer modally, animated); until then a composer is made and kept but not shown.
    using ComposerPresenter = std::function<void(const std::shared_ptr<pf::MessageComposer>&)>;
    static void setComposerPresenter(ComposerPresenter presenter);

    // Control actions.
    void sendButtonPressed();
    void loginButtonPressed();
    void sendActiveButtonPressed();
    void sendSMSPressed(pf::Button& button);
    void unloginButtonPressed();
    void teleButtonPressed();
    void sendRecommendRequest();

    // Answers to the panel's requests, on the main thread.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Text entry.
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& textField, pf::Range range, const std::string& string) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void textFieldDidBeginEditing(pf::TextField& textField) override;
    void userTouchesEndWithoutMove() override;
    void resignAllFieldResponder();

    void messageComposeViewController_didFinishWithResult(pf::MessageComposer& composer,
                                                          pf::MessageComposeResult result);

    // Keyboard handling.
    void keyboardWillShow();
    void keyboardWillHide();
    void willMoveToWindow(pf::Window* newWindow) override;
    void willMoveToSuperview(pf::View* newSuperview) override;

private:
    class ComposerListener;
    // What a request carried, kept by event id until its answer.
    struct Sent {
        int32_t senderId = 0;
        std::string mobile;
        std::string recommender;
    };

    void init();
    void commonRows();
    void _layoutRegSupport(const std::string& regSupport);
    void layoutCodeLogin(double y0, bool trialAllow);
    void layoutSmsActivation(double y0, bool trialAllow);
    std::shared_ptr<pf::Button> mainButton(double y, bool trialAllow);
    void addHelpText(double y, const std::string& text);
    void _loadSmsContent();
    void timeFire();
    void timeFireCM(pf::Button& button);
    void startCountdown(pf::Button* carrier);
    // The number checked for length; false after telling the user.
    bool checkedNumber();
    enum class SendResult {
        Pending,  // sent; its answer will come
        Failed,   // answered with an error inside the send; the user has been told
        Refused,  // the connection is down: not sent, and no answer will come
    };
    SendResult send(const std::shared_ptr<ZkNetEvent>& event, Sent sent);
    void sendRecommendFor(const std::string& mobile, const std::string& recommender);
    void tellHostLogin();
    // Drops the timer, the pending requests, the observers and the host.
    void finish();
    std::shared_ptr<ZkRegristerSupportWidgets> self();

    std::string targetName;
    std::shared_ptr<ZkActionScrollView> scrollview;
    std::shared_ptr<pf::TextField> telphoneField;
    std::shared_ptr<pf::TextField> recommendField;
    std::shared_ptr<pf::Label> recommendLabel;
    std::shared_ptr<pf::TextField> validateField;
    std::shared_ptr<pf::Button> loginButton;
    std::shared_ptr<pf::Button> sendButton;
    bool shouldExit = false;
    bool bShowSMSButton = false;
    int32_t regMode = 0;
    std::map<std::string, std::string> smsContentdic;
    std::weak_ptr<ZkRegristerSupportDelegate> backdelegate_;
    std::shared_ptr<pf::Timer> timer;
    int32_t interval = 0;
    std::weak_ptr<pf::Button> lastSMSbtn;

    std::map<int32_t, Sent> pending_;
    // The event id of the request being handed to the network, while it is.
    std::optional<int32_t> sending_;
    std::shared_ptr<pf::MessageComposer> composer_;
    std::shared_ptr<ComposerListener> composerListener_;
    bool observingKeyboard_ = false;
    bool finished_ = false;
};
