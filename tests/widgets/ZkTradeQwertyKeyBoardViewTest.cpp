#include "widgets/ZkTradeQwertyKeyBoardView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandInImages.h"
#include "WidgetFixture.h"

namespace {

// What the keypad told its delegate, one entry a call: the text, "<del>" or "<enter>".
class RecordingKeypadDelegate : public ZkTradeQwertyKeyboardDelegate {
public:
    void keyVolPressed(const std::string& text) override { calls.push_back(text); }
    void keyDelPressed() override { calls.push_back("<del>"); }
    void keyEnterPressed() override { calls.push_back("<enter>"); }
    std::vector<std::string> calls;
};

class ZkTradeQwertyKeyBoardViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Each digit's face is as wide as 10 points plus the digit, so a key's face tells
        // which picture it wears.
        for (int d = 0; d <= 9; ++d) {
            zktest::standInImage("trade/" + std::to_string(d), {10.0 + d, 10},
                                 pf::Color::white(0.5));
        }
        keypad = ZkTradeQwertyKeyBoardView::initWithDelegate(delegate);
        window->addSubview(keypad);
        keypad->setFrame({600, 300, 260, 365});
        driver.runUntilIdle();
    }
    // The digit a key's face shows.
    static int faceDigit(const pf::Button& key) {
        auto image = key.imageForState(pf::ControlStateNormal);
        return image ? static_cast<int>(image->size().width) - 10 : -1;
    }
    // The digit block as its faces read, row by row.
    std::vector<int> faces() const {
        std::vector<int> out;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) out.push_back(faceDigit(*keypad->lineButton(r, c)));
        }
        return out;
    }

    std::shared_ptr<RecordingKeypadDelegate> delegate = std::make_shared<RecordingKeypadDelegate>();
    std::shared_ptr<ZkTradeQwertyKeyBoardView> keypad;
};

TEST_F(ZkTradeQwertyKeyBoardViewTest, EveryKeySendsWhatItsFaceShows) {
    // A price typed as the user would, then corrected and entered.
    for (auto& key : {keypad->lineButton(0, 0), keypad->lineButton(1, 1), keypad->pointButton(),
                      keypad->zeroButton(), keypad->lineButton(2, 2), keypad->delButton(),
                      keypad->lineButton(0, 2), keypad->enterButton()}) {
        driver.tap(key);
    }
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"1", "5", ".", "0", "9", "<del>", "3", "<enter>"}));
    // Every digit key's tag matches its face, and the keypad sends that digit.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto key = keypad->lineButton(r, c);
            delegate->calls.clear();
            driver.tap(key);
            const int digit = 3 * r + c + 1;
            EXPECT_EQ(faceDigit(*key), digit);
            EXPECT_EQ(key->tag(), ZkTradeQwertyKeyBoardView::kDigitTag + digit);
            EXPECT_EQ(delegate->calls, (std::vector<std::string>{std::to_string(digit)}));
        }
    }
    EXPECT_EQ(faceDigit(*keypad->zeroButton()), 0);
    // The keypad checks nothing: repeated points and leading zeros go on as they come.
    delegate->calls.clear();
    for (auto& key : {keypad->pointButton(), keypad->pointButton(), keypad->zeroButton(),
                      keypad->zeroButton()}) {
        driver.tap(key);
    }
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{".", ".", "0", "0"}));
}

TEST_F(ZkTradeQwertyKeyBoardViewTest, TheSwitchKeyTurnsTheDigitBlockOverAndTellsNobody) {
    EXPECT_EQ(keypad->switchNunType(), 0);
    EXPECT_EQ(faces(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    driver.tap(keypad->numButton());
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(keypad->switchNunType(), 1);
    EXPECT_EQ(faces(), (std::vector<int>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    // The top-left key now shows 7 and sends "7"; the bottom-right one 3.
    driver.tap(keypad->lineButton(0, 0));
    driver.tap(keypad->lineButton(2, 2));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"7", "3"}));
    // Point, zero, enter and delete do not move.
    EXPECT_EQ(faceDigit(*keypad->zeroButton()), 0);

    driver.tap(keypad->numButton());
    EXPECT_EQ(keypad->switchNunType(), 0);
    EXPECT_EQ(faces(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    driver.tap(keypad->lineButton(0, 0));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"7", "3", "1"}));
}

TEST_F(ZkTradeQwertyKeyBoardViewTest, KeysSpreadOverTheFrameWithWholePointGaps) {
    struct Case {
        double width, height;
        int g, v;  // the horizontal and vertical gaps
    };
    const Case cases[] = {
        {210, 325, 0, 0},    // no room to spare
        {260, 365, 25, 10},  // the order page's frame
        {211, 328, 0, 0},    // half points and less are cut
        {200, 320, -5, -1},  // too small: the keys overlap
        {209, 324, 0, 0},    // cut toward zero, not down
    };
    for (const Case& c : cases) {
        keypad->setFrame({0, 0, c.width, c.height});
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        auto at = [&](int row, int column, double height = 65) {
            return pf::Rect(column * (70 + c.g), row * (65 + c.v), 70, height);
        };
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                EXPECT_EQ(keypad->lineButton(r, col)->frame(), at(r, col));
            }
        }
        EXPECT_EQ(keypad->pointButton()->frame(), at(3, 0));
        EXPECT_EQ(keypad->zeroButton()->frame(), at(3, 1));
        EXPECT_EQ(keypad->enterButton()->frame(), at(3, 2, 130 + c.v));
        EXPECT_EQ(keypad->numButton()->frame(), at(4, 0));
        EXPECT_EQ(keypad->delButton()->frame(), at(4, 1));
    }
    // The fourteen keys and nothing else.
    EXPECT_EQ(keypad->subviews().size(), 14u);
    EXPECT_EQ(keypad->pointButton()->tag(), 200);
    EXPECT_EQ(keypad->enterButton()->tag(), 201);
    EXPECT_EQ(keypad->numButton()->tag(), 202);
    EXPECT_EQ(keypad->delButton()->tag(), 203);
}

TEST_F(ZkTradeQwertyKeyBoardViewTest, WithoutADelegateOnlyTheSwitchKeyDoesAnything) {
    keypad->setDelegate({});
    driver.tap(keypad->lineButton(0, 0));
    driver.tap(keypad->enterButton());
    driver.tap(keypad->numButton());
    EXPECT_EQ(keypad->switchNunType(), 1);
    // A delegate that went is skipped, not called.
    auto gone = std::make_shared<RecordingKeypadDelegate>();
    keypad->setDelegate(gone);
    gone.reset();
    driver.tap(keypad->delButton());
    EXPECT_TRUE(delegate->calls.empty());
    // A key kept past its keypad sends nothing.
    keypad->setDelegate(delegate);
    auto key = keypad->lineButton(1, 1);
    keypad->removeFromSuperview();
    keypad.reset();
    key->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_TRUE(delegate->calls.empty());
}

}  // namespace
