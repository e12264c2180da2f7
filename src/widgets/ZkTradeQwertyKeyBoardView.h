#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// Hears every key of the order keypad; the page decides which field a key goes to and what it
// does there.
class ZkTradeQwertyKeyboardDelegate {
public:
    virtual ~ZkTradeQwertyKeyboardDelegate() = default;
    // A digit "0" to "9" or the decimal point ".".
    virtual void keyVolPressed(const std::string& text) = 0;
    virtual void keyDelPressed() = 0;
    virtual void keyEnterPressed() = 0;
};

// The order pages' own keypad: a 3 × 3 digit block over a row of ".", "0" and a tall enter key,
// and a bottom row with the arrangement switch and delete. It edits no field itself: each press
// goes to the delegate, except the switch key, which turns the digit block upside down (1 2 3 on
// top, or 7 8 9). The keys keep their 70 × 65 size and spread over the frame; a frame smaller
// than 210 × 325 makes them overlap. Main thread only.
class ZkTradeQwertyKeyBoardView : public pf::View {
public:
    // What a key sends is decided by its tag alone.
    static constexpr int kDigitTag = 100;  // + the digit
    static constexpr int kPointTag = 200;
    static constexpr int kEnterTag = 201;
    static constexpr int kSwitchTag = 202;
    static constexpr int kDeleteTag = 203;
    static constexpr int kKeyWidth = 70;
    static constexpr int kKeyHeight = 65;

    // Use initWithDelegate; the creator adds the keypad to its view and sets its frame.
    explicit ZkTradeQwertyKeyBoardView(std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate = {});
    static std::shared_ptr<ZkTradeQwertyKeyBoardView> initWithDelegate(
        std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate);

    std::string className() const override { return "ZkTradeQwertyKeyBoardView"; }

    // Gives the digit block its faces and tags for the current arrangement.
    void changeKeyBoardDisplayType();
    // 0: 1 2 3 on top; 1: 7 8 9 on top.
    int switchNunType() const { return _switchNunType; }

    // Not retained: a released delegate is skipped.
    std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate) {
        _delegate = std::move(delegate);
    }

    // A new frame lays the keys out at once.
    void setFrame(const pf::Rect& frame) override;
    void layoutSubviews() override;

    const std::shared_ptr<pf::Button>& numButton() const { return _numButton; }
    const std::shared_ptr<pf::Button>& delButton() const { return _delButton; }
    const std::shared_ptr<pf::Button>& enterButton() const { return _enterButton; }
    const std::shared_ptr<pf::Button>& zeroButton() const { return _zeroButton; }
    const std::shared_ptr<pf::Button>& pointButton() const { return _pointButton; }
    // The digit block's key at row (0 on top) and column, both 0 to 2; none outside.
    std::shared_ptr<pf::Button> lineButton(int row, int column) const;

private:
    void _createKeyBoard();
    std::shared_ptr<pf::Button> _generateKeyBoardBtn();
    void _keyPressed(pf::Control& sender);
    static void setFace(pf::Button& button, const std::string& imageName, int tag);

    std::shared_ptr<pf::Button> _numButton;
    std::shared_ptr<pf::Button> _delButton;
    std::shared_ptr<pf::Button> _enterButton;
    std::shared_ptr<pf::Button> _zeroButton;
    std::shared_ptr<pf::Button> _pointButton;
    // _line00Button to _line22Button, row by row.
    std::array<std::array<std::shared_ptr<pf::Button>, 3>, 3> _lineButtons;
    std::weak_ptr<ZkTradeQwertyKeyboardDelegate> _delegate;
    int _switchNunType = 0;
    // Held weakly by the keys' actions, so that a key outliving the keypad sends nothing.
    std::shared_ptr<ZkTradeQwertyKeyBoardView*> alive_;
};
