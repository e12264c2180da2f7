/*
 * Builds a panel that registers a mobile number, either with the access service (regMode 1) or
 * with the management service. Configuration picks one of two layouts: a code request followed by
 * a login, or a single activation button with optional carrier SMS buttons. A press builds a
 * request and send records it in pending_ under its event id. onNetResponse then finds that
 * record, stores the number once the answer passes its checks, and tells the host. The panel has
 * to be made through create, and taking it out of its superview ends it for good through finish.
 */
#include "service/ZkRegristerSupportWidgets.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkManagementPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageComposer.h"
#include "platform/ui/NotificationCenter.h"

namespace {

constexpr const char* kCodeName = "通讯码";
constexpr const char* kNoticeTitle = "登录提示";
constexpr const char* kShortNumber = "请先输入11位手机号，再登录";
constexpr const char* kNoCertificate = "服务器未返回证书，登录未成功，请稍后重试";
constexpr const char* kSmsFailed = "短信发送失败，请您手动发送短信进行注册";
constexpr const char* kSmsCancelled = "取消短信发送会导致注册不成功，确认取消？";
constexpr const char* kClientVersion = "Ipd";
constexpr double kPanelWidth = 320;
constexpr double kRowHeight = 31;
constexpr double kButtonHeight = 30;
constexpr double kCodeFieldOffset = 132;

// Fills the "%@" placeholder of a text with kCodeName, so the name of the code is written in one
// place. For example "获取%@" becomes "获取通讯码".
std::string withCodeName(const char* format) {
    return pf::text::replaceAll(format, "%@", kCodeName);
}
std::string sendTitle() {
    return withCodeName("获取%@");
}

// Settings as the panel reads them: texts as they are, numbers and flags as their text.
std::optional<std::string> settingText(std::string_view key) {
    // A flag stored as a boolean comes back as "true" or "false". Callers can therefore compare
    // with those words whether the setting was written as a flag or as text. A value of any other
    // kind counts as missing.
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return std::nullopt;
    if (value->isText()) return value->asText();
    if (value->isInteger()) return std::to_string(value->asInteger());
    if (value->isBool()) return std::string(value->asBool() ? "true" : "false");
    return std::nullopt;
}
// A missing number reads as 0, which startCountdown takes as "no countdown".
int64_t settingInteger(std::string_view key) {
    return ZkConfigration::readConfigIntegerWithKey(key).value_or(0);
}
bool settingBool(std::string_view key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return false;
    // The three accepted forms are a flag, an integer (non-zero is true) and a text judged by
    // boolValue. A missing setting or any other kind is false.
    if (value->isBool()) return value->asBool();
    if (value->isInteger()) return value->asInteger() != 0;
    if (value->isText()) return pf::text::boolValue(value->asText());
    return false;
}

// Counts UTF-16 units, not bytes. Eleven ASCII digits give 11, while one Chinese character gives 1
// although it takes three bytes in UTF-8.
size_t length(const std::string& text) {
    return pf::text::utf16Length(text);
}

// Also used to give a carrier button its plain title back after a countdown, so the tag alone must
// be enough to find the title. Any tag other than the two named here gets the title of kTagMobile.
std::string carrierTitle(int tag) {
    switch (tag) {
        case ZkRegristerSupportWidgets::kTagUnicom:
            return "联通";
        case ZkRegristerSupportWidgets::kTagTelecom:
            return "电信";
        default:
            return "移动";
    }
}

std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, const std::string& text) {
    auto label = pf::Label::withFrame(frame);
    label->setText(text);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::TextField> makeField(const pf::Rect& frame, double fontSize,
                                         const std::string& placeholder, pf::KeyboardType keyboard,
                                         const std::string& id) {
    auto field = pf::TextField::withFrame(frame);
    field->setFont(ZkConfigration::systemFontOfSize(fontSize));
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setPlaceholder(placeholder);
    field->setKeyboardType(keyboard);
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setIdentifier(id);
    return field;
}

std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, const std::string& title,
                                       const char* image, const char* highlighted) {
    auto button = std::make_shared<pf::Button>();
    button->setFrame(frame);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(highlighted),
                                        pf::ControlStateHighlighted);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    return button;
}

// The answer's outcome. Success needs a readable table whose "error_no" is there and 0: an
// answer without one is no success.
struct Outcome {
    // Stays false unless readOutcome finds a proper success, so an absent or short answer is
    // treated as a failure with no error text.
    bool ok = false;
    std::string errorInfo;
    std::string certificate;
    // The access service registers a number only together with its certificate.
    bool hasCertificate() const {
        return !certificate.empty() && certificate != ZkSysConfig::kUnknown;
    }
};
Outcome readOutcome(const std::shared_ptr<ZkNetEvent>& event) {
    Outcome out;
    auto body = event->getMessageBody();
    if (!body) return out;
    ZkTablePacket packet(body);
    // A table with fewer than two rows is handled like a missing body: the defaults are returned
    // and the columns are not read.
    if (packet.getRowCount() < 2) return out;
    out.errorInfo = packet.getStringValue("error_info");
    out.certificate = packet.getStringValue("vc_certificate");
    out.ok = packet.isExistsColumn("error_no") && packet.getLongValue("error_no") == 0;
    return out;
}

// The columns a registration packet of either service gets, in order.
template <class Packet>
void fillRegistration(Packet& packet, int32_t action, const std::string* code,
                      const std::string& mobile, const std::string* content) {
    // The caller decides by null pointers which optional columns go out. The code request passes
    // no code, while login and activation pass no content.
    packet.setActionIn(action);
    if (code) packet.setPwd(*code);
    packet.setMobileTel(mobile);
    // Checked at compile time: a packet type without setContent drops this branch, so one template
    // serves both services. For such a type the content argument is ignored without notice, and
    // the recommender has to travel another way, as sendRecommendFor does.
    if constexpr (requires { packet.setContent(mobile); }) {
        if (content && !content->empty()) packet.setContent(*content);
    }
    packet.setClientVersion(kClientVersion);
    packet.setVersion(
        ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyClientVersion).value_or(""));
    std::string imei = IdentifierAddition::deviceIdentifier();
    // An empty identifier leaves the column out instead of sending an empty text.
    if (!imei.empty()) packet.setImei(imei);
}

// The registration request of a mode: the access service's packet in mode 1, the management
// service's otherwise (which has no column for the recommender).
std::shared_ptr<ZkNetEvent> registrationEvent(bool accessMode, int32_t action,
                                              const std::string* code, const std::string& mobile,
                                              const std::string* content) {
    if (accessMode) {
        auto packet = ZkOrvoRegOrActivePacket::init();
        fillRegistration(*packet, action, code, mobile, content);
        return ZkNetEvent::initWithPacketObject(packet.get());
    }
    auto packet = ZkCustomerPadValidationPacket::init();
    fillRegistration(*packet, action, code, mobile, content);
    return ZkNetEvent::initWithPacketObject(packet.get());
}

// One second of a countdown on a button: disabled, its title with the seconds left and the
// suffix; at the end enabled with its plain title again. True when the countdown is over.
bool countdownTick(pf::Button& button, const std::string& title, const char* suffix,
                   int32_t& interval) {
    // With interval 3, successive ticks show 3, 2 and 1, leaving interval at 0. The fourth tick
    // takes the path below, restores the title and enables the button. The caller must then drop
    // the timer, since further ticks would keep enabling the button.
    if (interval >= 1) {
        button.setTitle_forState(title + "(" + std::to_string(interval) + suffix,
                                 pf::ControlStateNormal);
        button.setEnabled(false);
        --interval;
        return false;
    }
    button.setTitle_forState(title, pf::ControlStateNormal);
    button.setEnabled(true);
    return true;
}

ZkRegristerSupportWidgets::ComposerPresenter& composerPresenter() {
    // One presenter shared by every panel, created empty at the first call. Keeping it inside the
    // function avoids any dependence on the order in which globals of different files are
    // initialised.
    static ZkRegristerSupportWidgets::ComposerPresenter presenter;
    return presenter;
}

}  // namespace

// --- The tap-aware scroll view -----------------------------------------------------------------

void ZkActionScrollView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // Remembered in the view's own coordinates, the same ones touchesEnded compares with.
    if (!touches.empty()) beginPoint = touches.front()->locationInView(this);
    pf::ScrollView::touchesBegan(touches, event);
}

void ZkActionScrollView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // The comparison is exact: a touch that ends even slightly away from its start is not a tap.
    // The scroll delegate is asked through a cast whether it also wants taps, so an ordinary
    // scroll delegate is passed over. The base class gets the touch in either case.
    if (!touches.empty() && touches.front()->locationInView(this) == beginPoint) {
        if (auto d = std::dynamic_pointer_cast<ZkActionScrollViewDelegate>(scrollDelegate()))
            d->userTouchesEndWithoutMove();
    }
    pf::ScrollView::touchesEnded(touches, event);
}

// --- The composer's listener -------------------------------------------------------------------

// The panel cannot be a composer delegate itself (both are objects of their own), so this one
// forwards, and falls silent once the panel is gone.
class ZkRegristerSupportWidgets::ComposerListener : public pf::MessageComposeDelegate {
public:
    explicit ComposerListener(std::weak_ptr<ZkRegristerSupportWidgets> panel)
        : panel_(std::move(panel)) {}
    void messageComposeViewController_didFinishWithResult(pf::MessageComposer& composer,
                                                          pf::MessageComposeResult r) override {
        if (auto panel = panel_.lock())
            panel->messageComposeViewController_didFinishWithResult(composer, r);
    }

private:
    std::weak_ptr<ZkRegristerSupportWidgets> panel_;
};

// --- Building ----------------------------------------------------------------------------------

std::shared_ptr<ZkRegristerSupportWidgets> ZkRegristerSupportWidgets::create() {
    // Two steps are needed because init calls self(), which works only once a shared_ptr owns the
    // object. Calling init from the constructor would fail.
    auto panel = std::make_shared<ZkRegristerSupportWidgets>();
    panel->init();
    return panel;
}

ZkRegristerSupportWidgets::ZkRegristerSupportWidgets() = default;

ZkRegristerSupportWidgets::~ZkRegristerSupportWidgets() {
    // Repeats the parts of finish that matter for a panel destroyed without having been removed
    // from a superview. self() cannot be used here, as no shared_ptr owns the object any more. The
    // null checks cover a panel whose init did not run.
    if (timer) timer->invalidate();
    if (scrollview) scrollview->setDelegate({});
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    if (observingKeyboard_) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

// Valid only while a shared_ptr owns the panel, so neither the constructor nor the destructor may
// call it.
std::shared_ptr<ZkRegristerSupportWidgets> ZkRegristerSupportWidgets::self() {
    return std::static_pointer_cast<ZkRegristerSupportWidgets>(shared_from_this());
}

void ZkRegristerSupportWidgets::init() {
    shouldExit = false;
    // Read before the layout is built, because layoutSmsActivation decides by it whether the
    // carrier row exists.
    bShowSMSButton = settingBool("regsmsbutton_show");
    // Only the access-service mode (1) is told apart, by the rule the registration state uses.
    regMode = ZkSysConfig::isAccessServiceRegMode() ? 1 : 0;

    // Added first so that it lies behind everything that follows. The next line reaches it as the
    // last subview, so nothing may be added between the two.
    addSubview(pf::ImageView::withImage(ZkConfigration::getImgFile("regsupport_bg")));
    subviews().back()->setFrame({0, 0, kPanelWidth, 460});
    auto logo = pf::ImageView::withImage(ZkConfigration::getImgFile("reg_logo"));
    logo->setFrame({93, 10, 140, 35});
    addSubview(logo);
    scrollview = std::make_shared<ZkActionScrollView>(pf::Rect{0, 44, kPanelWidth, 416});
    // The content is as tall as the view, 416 points, so there is nothing to scroll until
    // keyboardWillShow enlarges it.
    scrollview->setContentSize({kPanelWidth, 416});
    scrollview->setScrollEnabled(false);
    // This delegate is also the one ZkActionScrollView looks up when a touch ends without moving,
    // which is how a tap beside the fields closes the keyboard.
    scrollview->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(self()));
    addSubview(scrollview);

    commonRows();
    // Only the value "false" hides the recommender; a missing setting leaves it visible. The two
    // views are kept with empty frames, so later reads of the field's text still work. This must
    // happen before _layoutRegSupport, which takes the frame heights to decide where the next row
    // begins.
    if (settingText("reg_recommend").value_or("") == "false") {
        recommendLabel->setFrame({});
        recommendField->setFrame({});
    }
    // Only "1" selects the SMS activation layout. A missing setting and every other value lead to
    // the code login.
    std::string regSupport = settingText("reg_support").value_or("2");
    _layoutRegSupport(regSupport);
    _loadSmsContent();

    composerListener_ = std::make_shared<ComposerListener>(self());
}

// Creates the rows shared by both layouts. The recommender's label and field must exist before
// _layoutRegSupport runs, since it reads their frames.
void ZkRegristerSupportWidgets::commonRows() {
    auto delegate = std::weak_ptr<pf::TextFieldDelegate>(self());
    scrollview->addSubview(makeLabel({10, 0, 300, kRowHeight}, "请输入您的手机号"));
    telphoneField = makeField({10, 31, 300, kRowHeight}, 14, "请输入手机号",
                              pf::KeyboardType::NumberPad, "telphoneField");
    telphoneField->setDelegate(delegate);
    scrollview->addSubview(telphoneField);
    recommendLabel = makeLabel({10, 62, 300, kRowHeight}, "请输入推荐人手机号");
    scrollview->addSubview(recommendLabel);
    recommendField = makeField({10, 93, 300, kRowHeight}, 14, "请输入手机号",
                               pf::KeyboardType::NumbersAndPunctuation, "recommendField");
    recommendField->setDelegate(delegate);
    scrollview->addSubview(recommendField);
}

void ZkRegristerSupportWidgets::_layoutRegSupport(const std::string& regSupport) {
    const bool trialAllow = settingText("reg_trialallow").value_or("") == "true";
    // 62 is where the telephone field ends (31 + 31). With the recommender shown, its label and
    // field add 31 each and the layout starts at 124; with it hidden, the layout moves up and
    // starts at 62.
    double y0 = 62;
    const pf::Rect& label = recommendLabel->frame();
    const pf::Rect& field = recommendField->frame();
    if (label.size.height != 0 && field.size.height != 0)
        y0 += label.size.height + field.size.height;
    if (regSupport == "1")
        layoutSmsActivation(y0, trialAllow);
    else
        layoutCodeLogin(y0, trialAllow);
}

// The main button of a layout on its row, and "取消" beside it unless trials are allowed.
std::shared_ptr<pf::Button> ZkRegristerSupportWidgets::mainButton(double y, bool trialAllow) {
    std::shared_ptr<pf::Button> button;
    // With trials allowed there is one button of 300 points. Otherwise two buttons of 127 share
    // the row: the main one spans 20 to 147 and the cancel button 173 to 300.
    if (trialAllow) {
        button = makeButton({10, y, 300, kButtonHeight}, "", "trade_btn_bg2", "trade_btn_bg2_high");
    } else {
        button = makeButton({20, y, 127, kButtonHeight}, "", "trade_btn_bg", "trade_btn_bg_high");
        auto cancel =
            makeButton({173, y, 127, kButtonHeight}, "取消", "trade_btn_bg", "trade_btn_bg_high");
        cancel->setIdentifier("cancelButton");
        std::weak_ptr<ZkRegristerSupportWidgets> weak = self();
        cancel->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control&, const pf::TouchEvent*) {
                if (auto p = weak.lock()) p->unloginButtonPressed();
            },
            pf::ControlEventTouchUpInside);
        scrollview->addSubview(cancel);
    }
    // Starts disabled and is returned without title, identifier or action, which the calling
    // layout must add. The text entry rules enable it once the field that governs it is filled to
    // its limit.
    button->setEnabled(false);
    scrollview->addSubview(button);
    return button;
}

void ZkRegristerSupportWidgets::layoutCodeLogin(double y0, bool trialAllow) {
    // The button actions capture the panel weakly. The panel owns its buttons through the scroll
    // view, so a strong capture would form a cycle and the panel would never be destroyed.
    std::weak_ptr<ZkRegristerSupportWidgets> weak = self();
    sendButton =
        makeButton({10, y0 + 10, 300, kButtonHeight}, sendTitle(), "trade/btn2", "trade/btn1");
    sendButton->setEnabled(false);
    sendButton->setIdentifier("sendButton");
    sendButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto p = weak.lock()) p->sendButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    scrollview->addSubview(sendButton);

    // Each row is placed from the frame of the one above. With the recommender shown (y0 = 124),
    // the send button is at 134, the label at 164, the code field at 195, the login button at 236
    // and the help text at 276. With it hidden, each of them is 62 points higher.
    const pf::Rect& send = sendButton->frame();
    auto label = makeLabel({10, send.origin.y + send.size.height, 300, kRowHeight},
                           withCodeName("请输入您获取的%@"));
    scrollview->addSubview(label);
    validateField =
        makeField({10, label->frame().origin.y + kRowHeight, 300, kRowHeight}, 16,
                  withCodeName("请输入%@"), pf::KeyboardType::NumberPad, "validateField");
    validateField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self()));
    scrollview->addSubview(validateField);

    const pf::Rect& code = validateField->frame();
    loginButton = mainButton(code.origin.y + code.size.height + 10, trialAllow);
    loginButton->setTitle_forState("确定", pf::ControlStateNormal);
    loginButton->setIdentifier("loginButton");
    loginButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto p = weak.lock()) p->loginButtonPressed();
        },
        pf::ControlEventTouchUpInside);

    const pf::Rect& row = loginButton->frame();
    addHelpText(row.origin.y + row.size.height + 10,
                ZkConfigration::readConfigTextWithKey("reg_help").value_or(""));
}

void ZkRegristerSupportWidgets::layoutSmsActivation(double y0, bool trialAllow) {
    std::weak_ptr<ZkRegristerSupportWidgets> weak = self();
    // Here the main button is itself the send button, and loginButton and validateField are left
    // null. Code shared by both layouts must therefore test those two before using them, while
    // sendButton is set in either layout.
    sendButton = mainButton(y0 + 10, trialAllow);
    sendButton->setTitle_forState("登录", pf::ControlStateNormal);
    sendButton->setIdentifier("sendButton");
    sendButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto p = weak.lock()) p->sendActiveButtonPressed();
        },
        pf::ControlEventTouchUpInside);

    const pf::Rect& row = sendButton->frame();
    // With y0 = 124 the main button covers 134 to 164, so the next row starts at 184. If the
    // carrier buttons are shown they take that row and the help text moves to 234.
    double next = row.origin.y + row.size.height + 20;
    if (bShowSMSButton) {
        const double xs[] = {20, 120, 220};
        const int tags[] = {kTagMobile, kTagUnicom, kTagTelecom};
        for (int i = 0; i < 3; ++i) {
            auto carrier = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
            carrier->setFrame({xs[i], next, 80, kButtonHeight});
            carrier->setTag(tags[i]);
            carrier->setTitle_forState(carrierTitle(tags[i]), pf::ControlStateNormal);
            carrier->titleLabel()->setFont(ZkConfigration::systemFontOfSize(14));
            carrier->setEnabled(true);
            // The bordered look of the current system.
            carrier->layer().borderWidth = 1;
            carrier->layer().borderColor = ZkConfigration::uiColorFromString("#373737");
            carrier->layer().cornerRadius = 10;
            carrier->layer().masksToBounds = true;
            carrier->addTarget_action_forControlEvents(
                weak,
                [weak](pf::Control& sender, const pf::TouchEvent*) {
                    if (auto p = weak.lock()) p->sendSMSPressed(static_cast<pf::Button&>(sender));
                },
                pf::ControlEventTouchUpInside);
            scrollview->addSubview(carrier);
        }
        next += kButtonHeight + 20;
    }
    // The SMS layout prefers its own help text and falls back to the general one when that is
    // missing or empty.
    std::string help = ZkConfigration::readConfigTextWithKey("reg_help_sms").value_or("");
    if (help.empty()) help = ZkConfigration::readConfigTextWithKey("reg_help").value_or("");
    addHelpText(next, help);
}

void ZkRegristerSupportWidgets::addHelpText(double y, const std::string& text) {
    const pf::Font font = ZkConfigration::systemFontOfSize(14);
    // A limit of 14 points per 21 bytes of text: a text under 21 bytes gets no height.
    const double limit = 14.0 * static_cast<double>(text.size() / 21);
    // The division above is between integers: 20 bytes give a limit of 0, and 63 bytes give 3
    // steps, or 42 points. With a limit of 0 the text is not measured and the label is added with
    // height 0.
    double height = 0;
    if (limit > 0) {
        height = pf::textmetrics::sizeWithFont_constrainedToSize(text, font, {300, limit},
                                                                 pf::LineBreakMode::CharWrap)
                     .height;
    }
    auto help = makeLabel({10, y, 300, height}, text);
    help->setNumberOfLines(0);
    help->setLineBreakMode(pf::LineBreakMode::CharWrap);
    help->setIdentifier("helpText");
    scrollview->addSubview(help);
}

// "key:number:content" entries, comma-separated; later keys replace earlier ones.
void ZkRegristerSupportWidgets::_loadSmsContent() {
    // Starting from an empty map means that a reload leaves no entries of an earlier text.
    smsContentdic.clear();
    const std::string text = ZkConfigration::readConfigTextWithKey("reg_no").value_or("");
    if (text.empty()) return;
    for (const auto& rawEntry : pf::text::split(text, ",")) {
        auto parts = pf::text::split(pf::text::trim(rawEntry), ":");
        // An entry needs three non-empty parts and is otherwise skipped without affecting the
        // rest. "1:100:AB" is stored as key "1" with the value "100-AB", which sendSMSPressed
        // takes apart again at the first "-". The number must therefore not contain a "-" itself.
        if (parts.size() < 3) continue;
        for (auto& part : parts) part = pf::text::trim(part);
        if (parts[0].empty() || parts[1].empty() || parts[2].empty()) continue;
        smsContentdic[parts[0]] = parts[1] + "-" + parts[2];
    }
}

// --- Host and timer ----------------------------------------------------------------------------

void ZkRegristerSupportWidgets::setBackdelegate(std::weak_ptr<ZkRegristerSupportDelegate> d) {
    // finish has already cleared the host, so a host set later would be called by a panel that has
    // ended.
    if (finished_) return;
    backdelegate_ = std::move(d);
}

void ZkRegristerSupportWidgets::setComposerPresenter(ComposerPresenter presenter) {
    composerPresenter() = std::move(presenter);
}

void ZkRegristerSupportWidgets::setTimer(std::shared_ptr<pf::Timer> newTimer) {
    // Setting the same timer again must not stop it. Otherwise the old timer is invalidated before
    // it is replaced, because two running timers would both count down the one shared interval.
    // Passing null just stops the countdown.
    if (newTimer == timer) return;
    if (timer && timer->isValid()) timer->invalidate();
    timer = std::move(newTimer);
}

void ZkRegristerSupportWidgets::startCountdown(pf::Button* carrier) {
    const int64_t seconds = settingInteger("reg_protect_time");
    if (seconds <= 0 || finished_) return;
    // The setting is a 64-bit number but the counter has 32 bits, so larger values are capped
    // instead of wrapping, possibly to a negative one.
    interval = static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX));
    std::weak_ptr<ZkRegristerSupportWidgets> weak = self();
    // The carrier countdown's timer carries its button under "buttonType".
    pf::Value userInfo;
    if (carrier) userInfo = pf::Value::Dictionary{{"buttonType", carrier->shared_from_this()}};
    // The timer holds the panel weakly: a panel that goes away stops its countdown.
    setTimer(pf::Timer::scheduled(
        1.0, true,
        [weak](pf::Timer& t) {
            auto panel = weak.lock();
            if (!panel) return t.invalidate();
            // Without a "buttonType" entry the countdown belongs to the send button. With one it
            // belongs to the carrier button stored there, and if that entry holds no button the
            // timer is stopped.
            const pf::Value* button =
                t.userInfo().isDictionary() ? t.userInfo().find("buttonType") : nullptr;
            if (!button) return panel->timeFire();
            if (auto b = button->asObjectOf<pf::Button>()) return panel->timeFireCM(*b);
            panel->setTimer(nullptr);
        },
        std::move(userInfo)));
}

void ZkRegristerSupportWidgets::timeFire() {
    if (countdownTick(*sendButton, sendTitle(), "s 后可以点击)", interval)) setTimer(nullptr);
}

void ZkRegristerSupportWidgets::timeFireCM(pf::Button& button) {
    if (countdownTick(button, carrierTitle(button.tag()), "s )", interval)) setTimer(nullptr);
}

// --- Requests ----------------------------------------------------------------------------------

// Every send checks the number as it finally is: an edit inside the field (a paste) can pass the
// typing limits. The optional recommender goes as typed; it is the server's to judge.
bool ZkRegristerSupportWidgets::checkedNumber() {
    if (length(telphoneField->text()) != kMobileLength) {
        ZkConfigration::MessageBox(kShortNumber);
        return false;
    }
    return true;
}

// The manager may answer inside the send (the network unreachable, the connection resetting),
// so the request is pending before it goes; such an answer may carry no event id, and then it is
// the answer to the request being sent.
ZkRegristerSupportWidgets::SendResult ZkRegristerSupportWidgets::send(
    const std::shared_ptr<ZkNetEvent>& event, Sent sent) {
    // Pending means the answer is still to come, Refused that the request was not taken, and
    // Failed that its record disappeared while it was being sent.
    if (finished_) return SendResult::Refused;
    event->setSenderId(sent.senderId);
    const int32_t id = event->getEventID();
    // The record has to be in place before the controller is called, since onNetResponse ignores
    // an event id it cannot find here.
    pending_[id] = std::move(sent);
    // Sends can nest: an answer delivered inside this call may itself send the recommender report.
    // The outer id is put back afterwards so that an answer without an id is still matched to the
    // right request.
    const std::optional<int32_t> outer = sending_;
    sending_ = id;
    const bool accepted = ZkNetworkController::sendRequest_Delegate(event, self());
    sending_ = outer;
    // onNetResponse removes the record when it handles an answer, and finish clears them all. A
    // missing record therefore shows that the request was settled before the send returned.
    if (!pending_.contains(id)) return SendResult::Failed;
    if (!accepted) {
        // No answer is expected for a refused request, so its record must not stay behind.
        pending_.erase(id);
        return SendResult::Refused;
    }
    return SendResult::Pending;
}

void ZkRegristerSupportWidgets::sendButtonPressed() {
    // An empty number is passed over silently, while one of the wrong length brings up a message
    // from checkedNumber.
    if (telphoneField->text().empty() || !checkedNumber()) return;
    // The texts are copied at the moment of sending, because the user may edit the fields before
    // the answer comes. What is stored later is the number that was sent, not the one then in the
    // field.
    Sent sent{regMode == 1 ? kSenderAccessCode : kSenderManagementCode, telphoneField->text(),
              recommendField->text()};
    // The event is built before sent is moved away on the next line, and this order must stay.
    // Action 1 asks for a code; login and activation use action 2. In access mode the recommender
    // goes along here as content, while in management mode it is reported after the answer.
    auto event = registrationEvent(regMode == 1, 1, nullptr, sent.mobile, &sent.recommender);
    if (send(event, std::move(sent)) == SendResult::Failed) {
        // Nothing went out: no countdown, and the send button is usable again at once.
        setTimer(nullptr);
        sendButton->setTitle_forState(sendTitle(), pf::ControlStateNormal);
        sendButton->setEnabled(true);
        return;
    }
    // A new code has been asked for, so login stays off until the code field is filled to its
    // limit again.
    if (loginButton) loginButton->setEnabled(false);
    startCountdown(nullptr);
}

void ZkRegristerSupportWidgets::loginButtonPressed() {
    if (!checkedNumber()) return;
    // validateField is null in the SMS layout; the code then counts as empty and nothing is sent.
    const std::string code = validateField ? validateField->text() : std::string();
    if (code.empty()) {
        ZkConfigration::MessageBox(withCodeName("请输入%@"));
        return;
    }
    Sent sent{regMode == 1 ? kSenderAccessLogin : kSenderManagementLogin, telphoneField->text(),
              recommendField->text()};
    auto event = registrationEvent(regMode == 1, 2, &code, sent.mobile, nullptr);
    send(event, std::move(sent));
}

void ZkRegristerSupportWidgets::sendActiveButtonPressed() {
    if (telphoneField->text().empty() || !checkedNumber()) return;
    Sent sent{regMode == 1 ? kSenderAccessActivate : kSenderManagementActivate,
              telphoneField->text(), recommendField->text()};
    auto event = registrationEvent(regMode == 1, 2, nullptr, sent.mobile, nullptr);
    send(event, std::move(sent));
}

void ZkRegristerSupportWidgets::sendRecommendRequest() {
    if (!checkedNumber()) return;
    sendRecommendFor(telphoneField->text(), recommendField->text());
}

void ZkRegristerSupportWidgets::sendRecommendFor(const std::string& mobile,
                                                 const std::string& recommender) {
    auto packet = ZkCustomerPadUserInfoAccomplishPacket::init();
    std::string imei = IdentifierAddition::deviceIdentifier();
    if (!imei.empty()) packet->setImei(imei);
    packet->setMobileTel(mobile);
    packet->setSalesMobile(recommender);
    // Recorded under kSenderRecommend, which the switch in onNetResponse does not handle: a normal
    // answer changes nothing. An answer carrying an error number still shows its text.
    send(ZkNetEvent::initWithPacketObject(packet.get()),
         Sent{kSenderRecommend, mobile, recommender});
}

void ZkRegristerSupportWidgets::unloginButtonPressed() {
    // The host may drop its last reference to the panel during this call, so one is held until the
    // call returns.
    auto keep = self();
    if (auto host = backdelegate_.lock()) host->regSupportUnLogin(*this);
}

void ZkRegristerSupportWidgets::teleButtonPressed() {
    pf::Application::shared().dialNumber(
        ZkConfigration::readConfigTextWithKey("sercices_telephone").value_or(""));
}

// --- Carrier SMS -------------------------------------------------------------------------------

void ZkRegristerSupportWidgets::sendSMSPressed(pf::Button& button) {
    if (finished_) return;
    auto last = lastSMSbtn.lock();
    // The timer is about to pass to the new button, so no further tick would reach the previous
    // one. Without this it would stay disabled with its seconds frozen in the title.
    if (last && last.get() != &button) {
        last->setEnabled(true);
        last->setTitle_forState(carrierTitle(last->tag()), pf::ControlStateNormal);
    }
    lastSMSbtn = std::static_pointer_cast<pf::Button>(button.shared_from_this());
    startCountdown(&button);

    std::string key = button.tag() == kTagMobile    ? "1"
                      : button.tag() == kTagUnicom  ? "2"
                      : button.tag() == kTagTelecom ? "3"
                                                    : "";
    auto target = smsContentdic.find(key);
    // An entry for the carrier wins; "0" is the entry for carriers that have none of their own.
    if (target == smsContentdic.end()) target = smsContentdic.find("0");
    // The number is what comes before the first "-"; the content may hold "-" of its own.
    const size_t dash =
        target == smsContentdic.end() ? std::string::npos : target->second.find('-');
    // Covers three cases with one message: no entry for the carrier or "0", a value without a
    // separator, and a device that cannot send texts.
    if (dash == std::string::npos || !pf::MessageComposer::canSendText()) {
        ZkConfigration::MessageBox(kSmsFailed);
        return;
    }
    composer_ = pf::MessageComposer::create();
    // For "100-A-B" the body is "A-B" and the recipient "100", since only the first "-" separates.
    composer_->setBody(pf::text::trim(target->second.substr(dash + 1)));
    composer_->setMessageComposeDelegate(composerListener_);
    composer_->setRecipients({pf::text::trim(target->second.substr(0, dash))});
    // Deferred: the root controller's presentation arrives with the start-up sequence.
    if (composerPresenter()) composerPresenter()(composer_);
}

void ZkRegristerSupportWidgets::messageComposeViewController_didFinishWithResult(
    pf::MessageComposer& composer, pf::MessageComposeResult result) {
    // composer_ may hold the last reference to this composer, and resetting it below would then
    // destroy the object while it is still in use.
    auto keep = composer.shared_from_this();
    composer.dismissModalViewControllerAnimated(false);
    composer.dismissModalViewControllerAnimated(true);
    // A composer that finishes after a newer one was created must not clear the newer one.
    if (composer_.get() == &composer) composer_.reset();
    if (result == pf::MessageComposeResult::Cancelled) ZkConfigration::MessageBox(kSmsCancelled);
}

// --- Answers -----------------------------------------------------------------------------------

bool ZkRegristerSupportWidgets::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Every path returns true, including those for answers that are ignored because the panel has
    // ended or the id is unknown.
    if (finished_ || !event) return true;
    int32_t id = event->getEventID();
    // An answer given inside send may carry id 0 and is then matched to the request being sent.
    // Outside a send, sending_ is empty and 0 is looked up as it stands.
    if (id == 0 && sending_) id = *sending_;
    auto found = pending_.find(id);
    if (found == pending_.end()) return true;
    // A copy, not a reference: the record is erased on the next line, and both the recommender
    // report and the host's reaction can change pending_ while these values are still needed.
    const Sent sent = found->second;
    pending_.erase(found);
    // Telling the host of the login may release the panel, so it is kept alive until this method
    // returns.
    auto keep = self();

    // An event with an error number ends here for every kind of request: its text is shown if
    // there is one, and the body is not read.
    if (event->getErrorNO() != 0) {
        const std::string info = event->getErrorInfo();
        if (!info.empty()) ZkConfigration::MessageBox_title(info, kNoticeTitle);
        return true;
    }
    // An answer must be the kind of the request it pairs with: a code request's answer never
    // stores a number.
    if (event->getSenderId() != sent.senderId) return true;
    const Outcome answer = readOutcome(event);
    switch (sent.senderId) {
        case kSenderManagementCode:
        case kSenderAccessCode:
            if (!answer.ok) {
                if (!answer.errorInfo.empty())
                    ZkConfigration::MessageBox_title(answer.errorInfo, kNoticeTitle);
                break;
            }
            // The management packet has no column for the recommender, so it is reported in a
            // request of its own once the code request has succeeded. In access mode it has
            // already gone with the code request.
            if (sent.senderId == kSenderManagementCode && !sent.recommender.empty())
                sendRecommendFor(sent.mobile, sent.recommender);
            ZkConfigration::MessageBox_title(
                withCodeName(
                    "已经发送登录申请，请等待包含%@的短信。如未收到短信，请再次发送登录申请。"),
                kNoticeTitle);
            break;
        case kSenderManagementLogin:
        case kSenderManagementActivate:
        case kSenderAccessLogin: {
            const bool access = sent.senderId == kSenderAccessLogin;
            // Tested before the general failure below, so that a successful answer lacking its
            // certificate gets its own message. Management answers skip this test.
            if (answer.ok && access && !answer.hasCertificate()) {
                ZkConfigration::MessageBox_title(kNoCertificate, kNoticeTitle);
                break;
            }
            // The registration state is asked about the new values before anything is written, so
            // values it would not accept as active are not stored. After this point the number is
            // saved, and the certificate too in access mode, before the host is told.
            if (!answer.ok ||
                !ZkSysConfig::isRegActiveWith(access, sent.mobile, answer.certificate)) {
                ZkConfigration::MessageBox_title(withCodeName("登录失败，请重新发送短信获取%@"),
                                                 withCodeName("请输入%@"));
                break;
            }
            ZkConfigration::writeConfigWithKey_WithValue(ZkSysConfig::kKeyUserTelephone,
                                                         sent.mobile);
            if (access)
                ZkConfigration::writeConfigWithKey_WithValue(ZkSysConfig::kKeyRegCertificate,
                                                             answer.certificate);
            tellHostLogin();
            break;
        }
        case kSenderAccessActivate:
            // Works like the access login, with two differences: a failure shows the server's own
            // text instead of a fixed one, and a recommender is reported after success.
            if (answer.ok && !answer.hasCertificate()) {
                ZkConfigration::MessageBox_title(kNoCertificate, kNoticeTitle);
                break;
            }
            if (!answer.ok ||
                !ZkSysConfig::isRegActiveWith(true, sent.mobile, answer.certificate)) {
                if (!answer.errorInfo.empty())
                    ZkConfigration::MessageBox_title(answer.errorInfo, kNoticeTitle);
                break;
            }
            ZkConfigration::writeConfigWithKey_WithValue(ZkSysConfig::kKeyUserTelephone,
                                                         sent.mobile);
            ZkConfigration::writeConfigWithKey_WithValue(ZkSysConfig::kKeyRegCertificate,
                                                         answer.certificate);
            // The report goes first; the host is told at once, since the number is stored and
            // the report's answer changes nothing.
            if (!sent.recommender.empty()) sendRecommendFor(sent.mobile, sent.recommender);
            tellHostLogin();
            break;
        default:
            break;
    }
    return true;
}

void ZkRegristerSupportWidgets::tellHostLogin() {
    // Set before the call, so the flag is already true while the host reacts.
    shouldExit = true;
    if (auto host = backdelegate_.lock()) host->regSupportLogin(*this);
}

// --- Text entry --------------------------------------------------------------------------------

bool ZkRegristerSupportWidgets::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& textField, pf::Range range, const std::string& string) {
    // Finds the button governed by the edited field: the telephone field controls the send button,
    // the code field the login button, and the recommender none. A field that is not one of the
    // three is refused any change.
    pf::Button* button = nullptr;
    size_t limit = 0;
    if (&textField == telphoneField.get()) {
        button = sendButton.get();
        limit = kMobileLength;
    } else if (&textField == recommendField.get()) {
        limit = kMobileLength;
    } else if (validateField && &textField == validateField.get()) {
        button = loginButton.get();
        limit = kCodeLength;
    } else {
        return false;
    }
    const size_t l = length(textField.text());
    const size_t p = range.location;
    const size_t r = length(string);
    // An edit that begins before the end of the text, a deletion included, is allowed but disables
    // the button. Removing the eleventh digit starts at position 10 with length 11 and so lands
    // here.
    if (p < l) {
        if (button) button->setEnabled(false);
        return true;
    }
    // Text added at the end enables the button exactly when it reaches the limit: with a limit of
    // 11, ten digits plus one. Fewer characters are accepted with the button off, and anything
    // longer is refused as a whole, not cut to fit.
    if (l + r == limit) {
        if (button) button->setEnabled(true);
        return true;
    }
    if (l + r < limit && p < limit) {
        if (button) button->setEnabled(false);
        return true;
    }
    return false;
}

bool ZkRegristerSupportWidgets::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void ZkRegristerSupportWidgets::textFieldDidBeginEditing(pf::TextField& textField) {
    // Moves the code field up, away from the keyboard. With the recommender shown it sits at 195
    // in the content and appears 63 points below the top of the scroll view. The null test is for
    // the SMS layout, which has no such field.
    if (validateField && &textField == validateField.get())
        scrollview->setContentOffset_animated({0, kCodeFieldOffset}, true);
}

void ZkRegristerSupportWidgets::userTouchesEndWithoutMove() {
    resignAllFieldResponder();
}

void ZkRegristerSupportWidgets::resignAllFieldResponder() {
    // validateField can be null, depending on the layout, so each entry is tested before use.
    for (const auto& field : {telphoneField, validateField, recommendField})
        if (field && field->isEditing()) field->resignFirstResponder();
}

// --- Keyboard and lifetime ---------------------------------------------------------------------

void ZkRegristerSupportWidgets::keyboardWillShow() {
    // The extra 200 points of content allow offsets up to 200 in the 416-point view, enough for
    // the offset of 132 used for the code field.
    scrollview->setContentSize({kPanelWidth, 616});
    scrollview->setScrollEnabled(true);
}

void ZkRegristerSupportWidgets::keyboardWillHide() {
    // Returns to the top before scrolling is switched off, since the user could not scroll back
    // afterwards.
    scrollview->setContentOffset_animated({0, 0}, true);
    scrollview->setScrollEnabled(false);
}

void ZkRegristerSupportWidgets::willMoveToWindow(pf::Window* newWindow) {
    auto& center = pf::NotificationCenter::defaultCenter();
    // Leaving the window ends the keyboard notices, so a panel off screen does not react to the
    // keyboard of another view. They are taken up again when the panel enters a window.
    if (!newWindow) {
        center.removeObserver(this);
        observingKeyboard_ = false;
        return;
    }
    // Moving straight from one window to another must not register a second pair of observers, and
    // a finished panel needs none.
    if (observingKeyboard_ || finished_) return;
    observingKeyboard_ = true;
    std::weak_ptr<ZkRegristerSupportWidgets> weak = self();
    center.addObserver(weak, pf::Keyboard::kWillShowNotification, [weak](const pf::Notification&) {
        if (auto p = weak.lock()) p->keyboardWillShow();
    });
    center.addObserver(weak, pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
        if (auto p = weak.lock()) p->keyboardWillHide();
    });
}

void ZkRegristerSupportWidgets::willMoveToSuperview(pf::View* newSuperview) {
    // Only a real removal counts: a null parent while there still is one. Moving to another parent
    // leaves the panel working. A removed panel cannot be used again, as finished_ is not reset
    // here.
    if (!newSuperview && superview()) finish();
}

void ZkRegristerSupportWidgets::finish() {
    if (finished_) return;
    // Set before the steps below, so that anything they trigger finds the panel ended:
    // setBackdelegate, startCountdown, send, sendSMSPressed and onNetResponse all test this flag.
    finished_ = true;
    setTimer(nullptr);
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // Without their records, late answers cannot store a number or reach the host.
    pending_.clear();
    backdelegate_.reset();
    scrollview->setDelegate({});
    for (const auto& field : {telphoneField, validateField, recommendField})
        if (field) field->setDelegate({});
    // The composer may still be on screen after the panel has gone, so its link to the listener is
    // cut before the listener is released.
    if (composer_) composer_->setMessageComposeDelegate({});
    composerListener_.reset();
}
