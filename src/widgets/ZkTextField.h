#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "widgets/ZkKeyboardView.h"

class ZkKeyboardTransView;
class ZkTextField;

// A code field's delegate that also hears the keypad's exit key.
class ZkTextFieldDelegate : public pf::TextFieldDelegate {
public:
    virtual void textFieldDoWithExit(ZkTextField& textField) = 0;
};

// The bar above a code field's keypad: the keypad's short name and a "切换" button. Its frame is
// always (0, 0, 96, 36).
class ZkInputSwitchView : public pf::View {
public:
    explicit ZkInputSwitchView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInputSwitchView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkInputSwitchView"; }
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<pf::Button>& switchButton() const { return switchButton_; }

private:
    std::shared_ptr<pf::Label> textLabel_;
    std::shared_ptr<pf::Button> switchButton_;
};

// A text field for security codes that types with the quote keypads (types 0, 1 and 2 in turn)
// instead of the system keyboard. Key texts go through the delegate's
// textField_shouldChangeCharactersInRange_replacementString like typed text, and a change they
// make sends the editing-changed event. Main thread only.
class ZkTextField : public pf::TextField, public ZkKeyboardDelegate {
public:
    // Use initWithFrame: the host and the bar are wired to the field once it is owned.
    explicit ZkTextField(const pf::Rect& frame);
    static std::shared_ptr<ZkTextField> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTextField"; }

    // Shows the keypad of the type and its short name on the bar.
    void setZkKeyboardType(int type);
    // The next of the keypads 0, 1, 2.
    void keyboardSwitch(pf::Control* sender);
    int zkKeyboardType() const { return index_; }

    void keyTapWithType_inputText(int keyType, const std::string& inputText) override;

    const std::shared_ptr<ZkInputSwitchView>& switchView() const { return switchView_; }
    const std::shared_ptr<ZkKeyboardTransView>& transView() const { return transView_; }

private:
    // Sets the text from a key and sends the editing-changed event.
    void changeText(const std::string& text);
    // Asks the delegate, as typing would; yes when it is not there to ask.
    bool shouldChange(pf::Range range, const std::string& replacement);

    std::shared_ptr<ZkInputSwitchView> switchView_;
    std::shared_ptr<ZkKeyboardTransView> transView_;
    int index_ = 0;
};
