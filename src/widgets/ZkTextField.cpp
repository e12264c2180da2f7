/*
 * Gives a text field its own keypad and a small bar that names the keypad and switches it. The
 * constructor builds both views, and initWithFrame connects them once a shared owner exists. Key
 * taps arrive in keyTapWithType_inputText, where each edit first asks the field's delegate and
 * then goes through changeText. The bar's button and the keypad's switch key both end in
 * keyboardSwitch, which steps index_ and reloads the input views.
 */
#include "widgets/ZkTextField.h"

#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "platform/base/Text.h"
#include "widgets/ZkKeyboardTransView.h"

namespace {

const pf::Rect kSwitchViewFrame{0, 0, 96, 36};
constexpr int kKeyboardCycle = 3;

}  // namespace

ZkInputSwitchView::ZkInputSwitchView(const pf::Rect&) : pf::View(kSwitchViewFrame) {
    setAlpha(0.7);
    setBackgroundColor(pf::Color::rgba(0.557, 0.588, 0.635));
    textLabel_ = std::make_shared<pf::Label>(pf::Rect{2, 2, 44, 32});
    textLabel_->setTextColor(pf::Color::white(1));
    textLabel_->setBackgroundColor(pf::Color::clear());
    addSubview(textLabel_);
    switchButton_ = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
    switchButton_->setFrame({48, 2, 44, 32});
    switchButton_->setTitle_forState("切换", pf::ControlStateNormal);
    addSubview(switchButton_);
}

std::shared_ptr<ZkInputSwitchView> ZkInputSwitchView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkInputSwitchView>(frame);
}

void ZkInputSwitchView::setFrame(const pf::Rect&) {
    pf::View::setFrame(kSwitchViewFrame);
}

ZkTextField::ZkTextField(const pf::Rect& frame) : pf::TextField(frame) {
    transView_ =
        ZkKeyboardTransView::initWithFrame({0, 0, ZkKeyboardView::kWidth, ZkKeyboardView::kHeight});
    setInputView(transView_);
    switchView_ = ZkInputSwitchView::initWithFrame(kSwitchViewFrame);
    setInputAccessoryView(switchView_);
}

std::shared_ptr<ZkTextField> ZkTextField::initWithFrame(const pf::Rect& frame) {
    auto field = std::make_shared<ZkTextField>(frame);
    // The field owns the bar and so its button; an action holding the field strongly would close a
    // cycle and keep it alive for good.
    std::weak_ptr<ZkTextField> weak = field;
    field->transView_->setDelegate(
        std::weak_ptr<ZkKeyboardDelegate>(std::shared_ptr<ZkKeyboardDelegate>(field)));
    field->switchView_->switchButton()->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->keyboardSwitch(nullptr);
        },
        pf::ControlEventTouchUpInside);
    // With no configuration manager the field starts on type 0, like every app type other than
    // futures.
    auto requirements = ZkRequirementsConfig::sharedManager();
    const bool futures =
        requirements && requirements->getAppType() == ZkRequirementsConfig::kAppTypeFutures;
    // This call writes the keypad's short name on the bar, so the text set below has to come after
    // it.
    field->setZkKeyboardType(futures ? 1 : 0);
    // The bar names the first keypad by its product's kind, whatever keypad that is.
    field->switchView_->textLabel()->setText(futures ? "期货" : "股票");
    return field;
}

void ZkTextField::setZkKeyboardType(int type) {
    index_ = type;
    transView_->setKeyboardType(type);
    auto keyboard = ZkSysConfig::keyboardOfType(type);
    // A type with no keyboard leaves the bar's name empty; the type is stored and passed on
    // without a range check.
    switchView_->textLabel()->setText(keyboard ? keyboard->shortName() : std::string());
}

void ZkTextField::keyboardSwitch(pf::Control*) {
    // The types run 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
    setZkKeyboardType((index_ + 1) % kKeyboardCycle);
    reloadInputViews();
}

bool ZkTextField::shouldChange(pf::Range range, const std::string& replacement) {
    auto delegate = this->delegate().lock();
    return !delegate || delegate->textField_shouldChangeCharactersInRange_replacementString(
                            *this, range, replacement);
}

void ZkTextField::changeText(const std::string& text) {
    setText(text);
    // A key edits as typing does, so the field's listeners hear of it.
    sendActionsForControlEvents(pf::ControlEventEditingChanged);
}

void ZkTextField::keyTapWithType_inputText(int keyType, const std::string& inputText) {
    const std::string current = text();
    // Ranges given to the delegate count UTF-16 units, not the bytes of the string. For "600" a
    // character key asks about {3, 0}, an insertion at the end, and a code head about {0, 3}, the
    // whole text.
    const size_t length = pf::text::utf16Length(current);
    switch (keyType) {
        case ZkKeyTypeCharacter:
            if (shouldChange({length, 0}, inputText)) changeText(current + inputText);
            break;
        case ZkKeyTypeCodeHead:
            // The delegate is asked even if the text would stay the same, but then no
            // editing-changed event is sent.
            if (shouldChange({0, length}, inputText) && current != inputText) {
                changeText(inputText);
            }
            break;
        case ZkKeyTypeExit: {
            resignFirstResponder();
            // A delegate that is only a plain text field delegate fails the cast and is not told;
            // the field has given up focus by then. The this-> is needed because the new local
            // hides the method of the same name.
            auto delegate = std::dynamic_pointer_cast<ZkTextFieldDelegate>(this->delegate().lock());
            if (delegate) delegate->textFieldDoWithExit(*this);
            break;
        }
        case ZkKeyTypeReturn:
            // The answer is ignored, and the key itself changes neither text nor focus.
            if (auto delegate = this->delegate().lock()) delegate->textFieldShouldReturn(*this);
            break;
        case ZkKeyTypeBackspace: {
            if (current.empty()) break;
            const pf::Range last = pf::rangeOfLastCharacter(current);
            if (shouldChange(last, ""))
                changeText(pf::replacingCharactersInRange(current, last, ""));
            break;
        }
        case ZkKeyTypeSwitch:
            keyboardSwitch(nullptr);
            break;
        default:
            break;
    }
}
