/*
 * Builds a keypad of fourteen buttons that all report to _keyPressed, where the button's tag alone
 * decides what happens. setFace gives a button its image and tag together, so switching the
 * arrangement changes what a digit key sends without touching its action or position. Layout is
 * separate: layoutSubviews places the buttons from the frame size, whichever digits they show. The
 * switch key is handled inside the keypad, and the other keys go to the delegate if it still
 * exists.
 */
#include "widgets/ZkTradeQwertyKeyBoardView.h"

#include <cmath>

#include "config/ZkConfigration.h"

namespace {

// The digit block row by row, from the top, for each arrangement.
constexpr int kDigits[2][3][3] = {
    {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
    {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}},
};

std::string digitImage(int digit) {
    return "trade/" + std::to_string(digit);
}

}  // namespace

// alive_ wraps a pointer to this object and is owned by the keypad alone. The button actions hold
// it weakly, so their lock fails once the keypad is destroyed.
ZkTradeQwertyKeyBoardView::ZkTradeQwertyKeyBoardView(
    std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate)
    : pf::View(pf::Rect{}), alive_(std::make_shared<ZkTradeQwertyKeyBoardView*>(this)) {
    _switchNunType = 0;
    _createKeyBoard();
    _delegate = std::move(delegate);
}

std::shared_ptr<ZkTradeQwertyKeyBoardView> ZkTradeQwertyKeyBoardView::initWithDelegate(
    std::weak_ptr<ZkTradeQwertyKeyboardDelegate> delegate) {
    return std::make_shared<ZkTradeQwertyKeyBoardView>(std::move(delegate));
}

std::shared_ptr<pf::Button> ZkTradeQwertyKeyBoardView::_generateKeyBoardBtn() {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // The keys may be held beyond the keypad; once it is gone they send nothing.
    std::weak_ptr<ZkTradeQwertyKeyBoardView*> alive = alive_;
    button->addTarget_action_forControlEvents(
        alive,
        [alive](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = alive.lock()) (*self)->_keyPressed(sender);
        },
        pf::ControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void ZkTradeQwertyKeyBoardView::setFace(pf::Button& button, const std::string& imageName, int tag) {
    button.setImage_forState(ZkConfigration::getImgFile(imageName), pf::ControlStateNormal);
    button.setTag(tag);
}

void ZkTradeQwertyKeyBoardView::_createKeyBoard() {
    for (auto& row : _lineButtons) {
        for (auto& button : row) button = _generateKeyBoardBtn();
    }
    _pointButton = _generateKeyBoardBtn();
    setFace(*_pointButton, "trade/point", kPointTag);
    _zeroButton = _generateKeyBoardBtn();
    setFace(*_zeroButton, digitImage(0), kDigitTag + 0);
    _enterButton = _generateKeyBoardBtn();
    setFace(*_enterButton, "trade/enter", kEnterTag);
    _numButton = _generateKeyBoardBtn();
    setFace(*_numButton, "trade/switch_num_big", kSwitchTag);
    _delButton = _generateKeyBoardBtn();
    setFace(*_delButton, "trade/delete", kDeleteTag);
    changeKeyBoardDisplayType();
}

// Any value other than 1 falls back to arrangement 0, which keeps the index into kDigits in range.
void ZkTradeQwertyKeyBoardView::changeKeyBoardDisplayType() {
    const int type = _switchNunType == 1 ? 1 : 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int digit = kDigits[type][r][c];
            setFace(*_lineButtons[r][c], digitImage(digit), kDigitTag + digit);
        }
    }
}

std::shared_ptr<pf::Button> ZkTradeQwertyKeyBoardView::lineButton(int row, int column) const {
    if (row < 0 || row > 2 || column < 0 || column > 2) return nullptr;
    return _lineButtons[row][column];
}

void ZkTradeQwertyKeyBoardView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    layoutSubviews();
}

// In a 250 × 345 frame, g is (250 - 210) / 2 = 20 and v is (345 - 325) / 4 = 5, so columns start
// at 0, 90 and 180 and rows at 0, 70, 140, 210 and 280. At width 255 the gap of 22.5 is cut to 22
// and one point stays free on the right.
void ZkTradeQwertyKeyBoardView::layoutSubviews() {
    if (!_delButton) return;  // still being built
    const double width = frame().width();
    const double height = frame().height();
    // The gaps are whole points, cut toward zero; negative when the frame is too small.
    const int g = static_cast<int>(std::trunc((width - 3 * kKeyWidth) / 2));
    const int v = static_cast<int>(std::trunc((height - 5 * kKeyHeight) / 4));
    auto place = [&](const std::shared_ptr<pf::Button>& button, int row, int column,
                     int keyHeight = kKeyHeight) {
        button->setFrame({static_cast<double>(column * (kKeyWidth + g)),
                          static_cast<double>(row * (kKeyHeight + v)),
                          static_cast<double>(kKeyWidth), static_cast<double>(keyHeight)});
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) place(_lineButtons[r][c], r, c);
    }
    place(_pointButton, 3, 0);
    place(_zeroButton, 3, 1);
    // Enter spans the last two rows.
    place(_enterButton, 3, 2, 2 * kKeyHeight + v);
    // Only columns 0 and 1 are filled in the last row, because enter reaches down into column 2.
    // With v = 5 it is 135 high and ends at 210 + 135 = 345, level with these keys.
    place(_numButton, 4, 0);
    place(_delButton, 4, 1);
}

void ZkTradeQwertyKeyBoardView::_keyPressed(pf::Control& sender) {
    const int tag = sender.tag();
    // The delegate may let the keypad go; keep it for the length of the press.
    auto keep = shared_from_this();
    // Handled before the delegate is looked up, so the arrangement can be switched without one.
    if (tag == kSwitchTag) {
        _switchNunType = _switchNunType == 0 ? 1 : 0;
        changeKeyBoardDisplayType();
        return;
    }
    auto delegate = _delegate.lock();
    if (!delegate) return;
    // The digit is the distance from kDigitTag: tag 107 sends "7". The other tags start at 200,
    // outside this range.
    if (tag >= kDigitTag && tag <= kDigitTag + 9) {
        delegate->keyVolPressed(std::to_string(tag - kDigitTag));
    } else if (tag == kPointTag) {
        delegate->keyVolPressed(".");
    } else if (tag == kEnterTag) {
        delegate->keyEnterPressed();
    } else if (tag == kDeleteTag) {
        delegate->keyDelPressed();
    }
}
