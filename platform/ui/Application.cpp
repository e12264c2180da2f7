#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// A link's scheme in lower case ("tel", "https"), or empty when the text is not a link.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    // Refusing a colon at position 0 also guarantees that scheme[0] exists for the check at the
    // end.
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        // A character outside this set means the colon belongs to ordinary text: "a/b:c" gives an
        // empty scheme because of the "/".
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return {};
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Digits are allowed inside a scheme but not first, so "a1:x" gives "a1" and "1a:x" gives
    // nothing.
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

// What follows a link's scheme, without the "//" a link may carry there ("tel://95555" gives
// "95555").
std::string afterScheme(const std::string& url, const std::string& scheme) {
    // The scheme must come from schemeOf for this same url. Lower-casing keeps its length, so
    // size() + 1 steps just past the colon.
    std::string rest = url.substr(scheme.size() + 1);
    if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
    return rest;
}

// A notice names what the user can act on by hand: the number to dial as the page showed it, the
// address to type, not the link the program built.
std::string noticeText(const std::string& url, const std::string& shownAs) {
    const std::string scheme = schemeOf(url);
    // In the client's own language: every other text on the screen is Chinese.
    if (scheme == "tel")
        return "本机不能拨打电话，请手动拨打：" +
               (shownAs.empty() ? afterScheme(url, scheme) : shownAs);
    if (scheme == "http" || scheme == "https") {
        std::string address = afterScheme(url, scheme);
        // A bare host's closing "/" says nothing to the reader.
        if (!address.empty() && address.back() == '/' && address.find('/') == address.size() - 1)
            address.pop_back();
        return "本机不能打开网页，链接：" + address;
    }
    return "本机不能打开此链接：" + url;
}

// The notice an open-link request shows instead of leaving the application.
class URLNotice : public View {
public:
    URLNotice(const Rect& frame, std::string text) : View(frame), text_(std::move(text)) {
        setBackgroundColor(Color::white(0.1, 0.85));
        layer().cornerRadius = 8;
        // It informs; touches go through to the page below.
        setUserInteractionEnabled(false);
    }

    std::string className() const override { return "URLNotice"; }
    std::vector<std::string> accessibleTexts() const override { return {text_}; }

    void drawRect(Graphics& g, const Rect& rect) override {
        const Font font = Font::systemFontOfSize(15);
        // Centres one line vertically: in a notice 44 high with a line height of 18, the text
        // starts 13 below the top.
        const double top = (rect.height() - font.lineHeight()) / 2;
        g.setFillColor(Color::white(1));
        g.drawTextInRect(
            text_, Rect(rect.x() + 12, rect.y() + top, rect.width() - 24, font.lineHeight() + 1),
            font, LineBreakMode::TruncateMiddle, TextAlignment::Center);
    }

private:
    std::string text_;
};

}  // namespace

// The object is built on the first call and lives until the process ends, which lets the callback
// posted by registerForRemoteNotificationTypes hold a plain this.
Application& Application::shared() {
    static Application application;
    return application;
}

void Application::post(const char* notificationName) {
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(notificationName);
}

// A call in any state but NotRunning is ignored, and the delegate passed with it is not taken. The
// delegate runs while the state is Inactive, and its return value does not affect the launch.
void Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& options) {
    PF_ASSERT_MAIN_THREAD();
    if (state_ != ApplicationState::NotRunning) return;
    delegate_ = std::move(delegate);
    state_ = ApplicationState::Inactive;
    // The local copy keeps the delegate alive through its own call, even if that call leads to
    // delegate_ being cleared. The other delegate calls here do the same.
    if (auto d = delegate_) d->application_didFinishLaunchingWithOptions(*this, options);
    post(kDidFinishLaunchingNotification);
    becomeActive();
}

void Application::becomeActive() {
    PF_ASSERT_MAIN_THREAD();
    if (state_ != ApplicationState::Inactive) return;
    // The state changes before the delegate and the observers hear of it, so they read Active, and
    // a nested becomeActive call stops at the check above.
    state_ = ApplicationState::Active;
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::resignActive() {
    PF_ASSERT_MAIN_THREAD();
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillResignActive(*this);
    post(kWillResignActiveNotification);
}

void Application::enterBackground() {
    PF_ASSERT_MAIN_THREAD();
    resignActive();
    // resignActive does nothing when the application is already Inactive, so both Active and
    // Inactive get past this check. NotRunning and Background stop here, as does a state that a
    // callback moved on during resignActive.
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Background;
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
    // As on the tablet, the user defaults reach the disk on the way to the background (the
    // application may not come back), after what the delegate changed there.
    UserDefaults::standard().synchronize();
    post(kDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    PF_ASSERT_MAIN_THREAD();
    if (state_ != ApplicationState::Background) return;
    // Passes through Inactive because becomeActive accepts no other starting state.
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillEnterForeground(*this);
    post(kWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    PF_ASSERT_MAIN_THREAD();
    if (state_ == ApplicationState::NotRunning) return;
    if (auto d = delegate_) d->applicationWillTerminate(*this);
    UserDefaults::standard().synchronize();
    post(kWillTerminateNotification);
    // Set last, unlike in the other transitions: the delegate and the observers still read the
    // state the application was in. Afterwards launch is accepted again.
    state_ = ApplicationState::NotRunning;
}

// Tests the form of the text alone; no list of known schemes is consulted.
bool Application::canOpenURL(const std::string& url) const {
    return !schemeOf(url).empty();
}

bool Application::openURL(const std::string& url, const std::string& shownAs) {
    PF_ASSERT_MAIN_THREAD();
    if (!canOpenURL(url)) return false;
    // Recorded before the notice is attempted, so a link counts as opened even when there is no
    // key window to show it on.
    openedURLs_.push_back(url);
    showNotice(noticeText(url, shownAs));
    return true;
}

bool Application::dialNumber(const std::string& number) {
    std::string digits;
    for (size_t i = 0; i < number.size(); ++i) {
        // The separators a number is written with: blanks, "-" and the full-width "－".
        if (number[i] == ' ' || number[i] == '-') continue;
        // The full-width dash takes three bytes in UTF-8. Skipping two here and one in the loop
        // header passes over it whole; compare near the end of the string just sees fewer bytes
        // and does not match.
        if (number.compare(i, 3, "\xEF\xBC\x8D") == 0) {
            i += 2;
            continue;
        }
        // Whatever is not a separator is kept, including "+" and brackets: "+12-34 5" gives
        // "+12345".
        digits += number[i];
    }
    if (digits.empty()) return false;
    return openURL("tel://" + digits, pf::text::trim(number));
}

void Application::showNotice(const std::string& text) {
    // At most one notice is up at a time, so a new request replaces the old one at once instead of
    // stacking over it.
    if (auto previous = notice_.lock()) previous->removeFromSuperview();
    notice_.reset();
    auto window = keyWindow_;
    if (!window) return;
    const Rect b = window->bounds();
    // Leaves at least 20 on either side: a window 1024 wide gets a notice of 640 starting at 192,
    // and one 600 wide gets 560 starting at 20.
    const double width = std::min(640.0, b.width() - 40), height = 44;
    auto notice = std::make_shared<URLNotice>(
        Rect(b.x() + (b.width() - width) / 2, b.maxY() - height - 80, width, height), text);
    notice->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                AutoresizingFlexibleTopMargin);
    window->addSubview(notice);
    notice_ = notice;
    // The timer follows this particular notice, not notice_. If another request replaces it within
    // the delay, the older timer finds its own view and leaves the newer one alone.
    std::weak_ptr<View> weak = notice;
    Timer::scheduledOn(RunLoop::main(), kURLNoticeDuration, false, [weak](Timer&) {
        if (auto n = weak.lock()) n->removeFromSuperview();
    });
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    PF_ASSERT_MAIN_THREAD();
    const RemoteRegistration answer =
        hook_ ? hook_(types)
              : RemoteRegistration::failure("remote notifications are not available");
    // The types change at once, before the delegate hears the answer. A failure leaves the types
    // of an earlier success in place.
    if (answer.succeeded) enabledTypes_ = types;
    const uint64_t generation = generation_;
    RunLoop::main().post([this, answer, generation] {
        // A request made at generation 0 and followed by a reset finds 1 here and is dropped, so
        // it cannot reach a delegate set after the reset. The delegate is read at delivery, not at
        // the time of the request.
        if (generation != generation_) return;
        auto d = delegate_;
        if (!d) return;
        if (answer.succeeded) {
            d->application_didRegisterForRemoteNotificationsWithDeviceToken(*this,
                                                                            answer.deviceToken);
        } else {
            d->application_didFailToRegisterForRemoteNotificationsWithError(*this, answer.error);
        }
    });
}

void Application::deliverRemoteNotification(const Value& userInfo) {
    PF_ASSERT_MAIN_THREAD();
    if (auto d = delegate_) d->application_didReceiveRemoteNotification(*this, userInfo);
}

void Application::setStatusBarOrientation(int orientation) {
    PF_ASSERT_MAIN_THREAD();
    if (orientation < InterfaceOrientationPortrait ||
        orientation > InterfaceOrientationLandscapeLeft)
        return;
    if (orientation == statusBarOrientation_) return;
    const int old = statusBarOrientation_;
    // Stored before posting, so an observer reads the new orientation from the application and the
    // old one from the user info.
    statusBarOrientation_ = orientation;
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        kDidChangeStatusBarOrientationNotification, nullptr,
        Value(Value::Dictionary{{kStatusBarOrientationUserInfoKey, Value(old)}}));
}

Rect Application::statusBarFrame() const {
    // The bar is described as a strip along the top of the interface, then converted for the
    // current orientation.
    const Rect interface { 0, 0, Screen::kWidth, Screen::kStatusBarHeight };
    return Screen::convertRect_toUpright(interface, statusBarOrientation_);
}

// Clears the state silently: no delegate call is made and no notification is posted.
void Application::resetForTesting() {
    PF_ASSERT_MAIN_THREAD();
    if (auto notice = notice_.lock()) notice->removeFromSuperview();
    notice_.reset();
    delegate_.reset();
    state_ = ApplicationState::NotRunning;
    keyWindow_.reset();
    openedURLs_.clear();
    hook_ = nullptr;
    enabledTypes_ = 0;
    badge_ = 0;
    statusBarOrientation_ = InterfaceOrientationLandscapeRight;
    idleTimerDisabled_ = false;
    networkActivity_ = false;
    // Advanced rather than set back to 0, since a reset value could match an answer still waiting
    // in the run loop.
    ++generation_;
}

}  // namespace pf
