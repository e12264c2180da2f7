#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// Key types every quote keypad key carries, as its receiver gets them.
enum ZkKeyType : int {
    ZkKeyTypeCharacter = 0,  // types its text (upper-cased once after shift)
    ZkKeyTypeCodeHead = 1,   // a futures product code that replaces the whole text
    ZkKeyTypeMarket = 2,     // market choice, kept inside the futures keypad
    ZkKeyTypeExit = 3,       // close the keypad
    ZkKeyTypeReturn = 4,
    ZkKeyTypeBackspace = 5,
    ZkKeyTypeShift = 6,   // kept inside the keypad
    ZkKeyTypeSwitch = 7,  // next keypad
};

// The receiver of key presses: the host's delegate (a code field, the search panel).
class ZkKeyboardDelegate {
public:
    virtual ~ZkKeyboardDelegate() = default;
    virtual void keyTapWithType_inputText(int keyType, const std::string& inputText) = 0;
};

// One key: the text it types and its key type, on a button whose title label has a clear
// background.
class ZkKeyboardKey : public pf::Button {
public:
    ZkKeyboardKey();
    std::string className() const override { return "ZkKeyboardKey"; }

    const std::string& inputStr() const { return inputStr_; }
    void setInputStr(std::string text) { inputStr_ = std::move(text); }
    int keyType() const { return keyType_; }
    void setKeyType(int type) { keyType_ = type; }

    // A title shadow of the colour, offset (0, -0.5).
    void setShadowWithColor(const pf::Color& color);

private:
    std::string inputStr_;
    int keyType_ = ZkKeyTypeCharacter;
};

// The base of the quote keypads: 320 x 216 points over the "keyboardbak" image. A keypad never
// edits text; every key press goes to the delegate of the host it sits in (ZkKeyboardTransView).
// Keypads are shared, one per type, and keep their shift state between uses. Main thread only.
class ZkKeyboardView : public pf::View {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 216;

    explicit ZkKeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<ZkKeyboardView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkKeyboardView"; }
    // The name on a code field's switch bar.
    virtual std::string shortName() const { return "ZkKeyboard"; }

    // The action of every key (touch-up-inside): shift stays inside, everything else goes to
    // the receiver.
    virtual void keyPressed(ZkKeyboardKey& key);

    bool bShift() const { return bShift_; }
    const std::shared_ptr<pf::ImageView>& backgroundView() const { return backgroundView_; }

protected:
    // The host's delegate, or none when the keypad is not hosted or the host has none.
    std::shared_ptr<ZkKeyboardDelegate> receiver() const;
    // Binds the key's touch-up-inside to keyPressed of the keypad it sits in.
    static void bindKey(ZkKeyboardKey& key);
    void releaseShift();

private:
    bool bShift_ = false;
    std::weak_ptr<ZkKeyboardKey> shiftKey_;
    std::shared_ptr<pf::ImageView> backgroundView_;
};
