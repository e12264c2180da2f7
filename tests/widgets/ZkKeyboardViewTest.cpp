/*
 * Taps keys in keypad views and checks what reaches a recording delegate, where the keys lie, and
 * which host shows a shared keypad. The base fixture puts a host view in the window, and entering
 * the window makes the host fetch the keypad of its current type. A tap then travels from the key
 * through its keypad to the host and on to the host's delegate, which stores a number and a text
 * for each event. The later fixtures build on this one, so their tests start with a host already
 * in the window and a keypad loaded.
 */
#include "widgets/ZkKeyboardView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"
#include "widgets/ZkDefineKeyboardView.h"
#include "widgets/ZkFuturesKeyboardView.h"
#include "widgets/ZkKeyboardFactory.h"
#include "widgets/ZkKeyboardTransView.h"
#include "widgets/ZkStockKeyboardView.h"

namespace {

using zktest::KeyTap;

// One key of every kind the keypads pass on or keep.
constexpr const char* kTestKeys = R"({"t": {"name": "T", "keys": [
    {"rect": "0,0,60,40", "input_string": "a", "caption": "a"},
    {"rect": "60,0,60,40", "input_string": "7", "caption": "7"},
    {"rect": "120,0,60,40", "input_func": "backspace", "caption": "del"},
    {"rect": "180,0,60,40", "input_func": "shift", "caption": "shift"},
    {"rect": "240,0,60,40", "input_func": "switch_keyboard", "caption": "next"},
    {"rect": "0,50,60,40", "input_func": "market_head", "input_string": "cu", "caption": "cu"},
    {"rect": "60,50,60,40", "input_func": "exit", "caption": "exit"},
    {"rect": "120,50,60,40", "input_func": "return", "caption": "ok"}
]}})";

// The pad's own key with the tag (the pad itself has tag 0 too).
std::shared_ptr<ZkKeyboardKey> keyWithTag(const pf::View& pad, int tag) {
    // Only direct children are searched, and the cast comes before the tag test so that views that
    // are not keys but share the default tag 0 are skipped. The result is null when no key
    // matches.
    for (const auto& view : pad.subviews()) {
        auto key = std::dynamic_pointer_cast<ZkKeyboardKey>(view);
        if (key && key->tag() == tag) return key;
    }
    return nullptr;
}

class ZkKeyboardViewTest : public zktest::WidgetFixture {
protected:
    // The frame and delegate are set before the host enters the window, because entering it
    // already loads a keypad of type 0.
    void SetUp() override {
        WidgetFixture::SetUp();
        host->setFrame({0, 500, 320, 216});
        host->setDelegate(receiver);
        window->addSubview(host);
        driver.runUntilIdle();
    }

    // A keypad of the test keys in the host, in place of the shared one it fetched.
    std::shared_ptr<ZkDefineKeyboardView> hostTestKeypad() {
        // The fetched keypad is taken out first, otherwise its captions would be in the window
        // next to those of the test keypad and lookups by text could hit the wrong key.
        if (auto shown = host->keyboardView()) shown->removeFromSuperview();
        auto keypad = std::make_shared<ZkDefineKeyboardView>(
            pf::Rect{0, 0, ZkKeyboardView::kWidth, ZkKeyboardView::kHeight}, "t", kTestKeys);
        host->addSubview(keypad);
        driver.runUntilIdle();
        return keypad;
    }
    // Gives null when the view with that caption is not a keyboard key.
    std::shared_ptr<ZkKeyboardKey> key(const std::string& title) {
        return std::dynamic_pointer_cast<ZkKeyboardKey>(driver.theByText(title));
    }

    // The fixture is the owner of the receiver, since the host does not keep it alive.
    std::shared_ptr<zktest::RecordingKeyboardDelegate> receiver =
        std::make_shared<zktest::RecordingKeyboardDelegate>();
    std::shared_ptr<ZkKeyboardTransView> host = ZkKeyboardTransView::initWithFrame({});
};

// Shift is a one-shot state: the next text key uses it up, even a digit that has no upper case,
// while backspace, a code head, return and exit leave it on. For shift, ok, a the return arrives
// as {4, ""} with shift still on, so the letter arrives as "A" and only then is shift off. The
// switch key turns it off without any text. Shift itself adds nothing to the received list.
TEST_F(ZkKeyboardViewTest, ShiftUpperCasesOneTextKeyAndIsNeverPassedOn) {
    struct Case {
        const char* name;
        std::vector<std::string> presses;
        std::vector<KeyTap> received;
        bool shiftAfter;
    } cases[] = {
        {"plain letter", {"a"}, {{0, "a"}}, false},
        {"shift letter", {"shift", "a", "a"}, {{0, "A"}, {0, "a"}}, false},
        {"shift digit", {"shift", "7"}, {{0, "7"}}, false},
        {"shift twice", {"shift", "shift"}, {}, false},
        {"shift backspace keeps it", {"shift", "del"}, {{5, ""}}, true},
        {"shift code head keeps it", {"shift", "cu"}, {{1, "cu"}}, true},
        {"shift return keeps it", {"shift", "ok", "a"}, {{4, ""}, {0, "A"}}, false},
        {"shift exit keeps it", {"shift", "exit"}, {{3, ""}}, true},
        {"switch releases it", {"shift", "next", "a"}, {{7, ""}, {0, "a"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new keypad for each case starts with shift off, so a case that ends with shift on
        // cannot affect the next one.
        auto keypad = hostTestKeypad();
        receiver->taps.clear();
        for (const auto& title : c.presses) driver.tap(key(title));
        EXPECT_EQ(receiver->taps, c.received);
        EXPECT_EQ(keypad->bShift(), c.shiftAfter);
        // The highlight of the shift key has to follow the flag, or the user would see the wrong
        // state.
        EXPECT_EQ(key("shift")->isSelected(), c.shiftAfter);
        keypad->removeFromSuperview();
    }
}

TEST_F(ZkKeyboardViewTest, KeysOutsideAHostOrWithoutAReceiverGoNowhere) {
    auto keypad = hostTestKeypad();
    // This drops the last strong reference, so the host is left with a delegate that no longer
    // exists and the taps below must cope with that.
    receiver.reset();  // not retained by the host
    driver.tap(key("a"));
    driver.tap(key("shift"));
    EXPECT_TRUE(keypad->bShift());  // kept inside the keypad all the same

    // A keypad straight in the window has no host to ask.
    keypad->removeFromSuperview();
    keypad->setFrame({0, 100, 320, 216});
    window->addSubview(keypad);
    driver.runUntilIdle();
    driver.tap(key("a"));
    EXPECT_TRUE(keypad->bShift());  // a letter with no receiver leaves shift alone
    // The short name comes from the "name" entry of the key description; a plain keyboard view
    // made without one falls back to a fixed name.
    EXPECT_EQ(keypad->shortName(), "T");
    EXPECT_EQ(ZkKeyboardView::initWithFrame({})->shortName(), "ZkKeyboard");
}

// Tags run row by row from 0 to 19, so the tag gives both the place and the expected event. Row 2,
// column 3 has tag 4 * 2 + 3 = 11, sits at x = 3 + 81 * 3 = 246 and y = 8 + 41 * 2 = 90, and types
// "601".
TEST_F(ZkKeyboardViewTest, StockPadTypesItsTwentyKeys) {
    host->setKeyboardType(ZkKeyboardFactory::kStock);
    driver.runUntilIdle();
    auto pad = std::dynamic_pointer_cast<ZkStockKeyboardView>(host->keyboardView());
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->shortName(), "股票");
    const KeyTap expected[5][4] = {
        {{0, "1"}, {0, "2"}, {0, "3"}, {5, ""}},      {{0, "4"}, {0, "5"}, {0, "6"}, {0, "600"}},
        {{0, "7"}, {0, "8"}, {0, "9"}, {0, "601"}},   {{0, "."}, {0, "0"}, {0, "00"}, {0, "002"}},
        {{0, "IF"}, {0, "000"}, {0, "300"}, {4, ""}},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            auto key = keyWithTag(*pad, 4 * i + j);
            ASSERT_TRUE(key);
            EXPECT_EQ(key->frame(), (pf::Rect{3.0 + 81 * j, 8.0 + 41 * i, 71, 36}));
            receiver->taps.clear();
            driver.tap(key);
            // Comparing with a list of one element also catches a key that reports twice.
            EXPECT_EQ(receiver->taps, std::vector<KeyTap>{expected[i][j]}) << i << "," << j;
        }
    }
    // The edge keys wear the other background.
    auto inner = keyWithTag(*pad, 0);
    // Tag 3 is the last key of the first row, in the right-hand column.
    auto edge = keyWithTag(*pad, 3);
    ASSERT_TRUE(inner->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_NE(inner->backgroundImageForState(pf::ControlStateNormal),
              edge->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_TRUE(inner->imageForState(pf::ControlStateNormal));
}

class ZkFuturesKeyboardTest : public ZkKeyboardViewTest {
protected:
    // The base setup must run first, because the type change swaps the keypad at once only while
    // the host is in a window. If the cast fails, the fatal assertion keeps the test body from
    // running with a null pad.
    void SetUp() override {
        ZkKeyboardViewTest::SetUp();
        host->setKeyboardType(ZkKeyboardFactory::kFutures);
        driver.runUntilIdle();
        pad = std::dynamic_pointer_cast<ZkFuturesKeyboardView>(host->keyboardView());
        ASSERT_TRUE(pad);
    }
    // Origins come in the order of the key list, so comparing them checks both order and position.
    std::vector<pf::Point> productOrigins() const {
        std::vector<pf::Point> origins;
        for (const auto& key : pad->marketKeys()) origins.push_back(key->frame().origin);
        return origins;
    }

    std::shared_ptr<ZkFuturesKeyboardView> pad;
};

// Market keys are handled inside the pad: they change the index and rebuild the product keys, and
// the receiver hears nothing. Product, digit and function keys do reach it.
TEST_F(ZkFuturesKeyboardTest, MarketKeysChooseTheProductKeysInsideThePad) {
    EXPECT_EQ(pad->shortName(), "期货");
    EXPECT_EQ(pad->index(), 0);
    auto first = pad->marketList()[0];
    // The two ways of being chosen differ: the initial market only lacks its normal background,
    // while one chosen by a tap is also disabled, as checked further down.
    EXPECT_TRUE(first->isEnabled());  // chosen at the start, yet not disabled
    EXPECT_FALSE(first->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_EQ(pad->marketKeys().front()->inputStr(), "A");

    driver.tap(first);  // already chosen
    EXPECT_EQ(pad->index(), 0);
    EXPECT_TRUE(receiver->taps.empty());

    driver.tap(driver.theByText("中金所"));
    EXPECT_TRUE(receiver->taps.empty());  // kept inside the pad
    EXPECT_EQ(pad->index(), 3);
    EXPECT_EQ(productOrigins(), (std::vector<pf::Point>{{132, 73}}));
    EXPECT_FALSE(pad->marketList()[3]->isEnabled());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->backgroundImageForState(pf::ControlStateNormal));

    // A product key here arrives with type 1, whereas the "IF" key of the stock pad sends the same
    // text with type 0.
    driver.tap(driver.theByText("IF"));
    driver.tap(driver.theByText("8"));
    driver.tap(driver.theByText("0"));
    driver.tap(driver.theByText("切换"));
    driver.tap(driver.theByText("退出"));
    EXPECT_EQ(receiver->taps,
              (std::vector<KeyTap>{{1, "IF"}, {0, "8"}, {0, "0"}, {7, ""}, {3, ""}}));

    // An index beyond the markets is ignored and the former choice stays, so the product keys stay
    // valid too.
    pad->setIndex(7);  // no such market
    EXPECT_EQ(pad->index(), 3);
    driver.tap(driver.theByText("上海"));
    EXPECT_EQ(pad->marketKeys().front()->inputStr(), "CU");
    EXPECT_TRUE(driver.findByText("IF").empty());  // the old market's keys are gone
}

// Up to three keys are expected in one row at y 73; the larger sets take two rows at y 53 and 93,
// with the odd key in the upper one. Fractions are cut: three keys step by 320 / 3 from 25, so
// 131.67 becomes 131 and 238.33 becomes 238. With eleven keys the sixth starts at 4 + 5 * 314 / 6
// = 265.67, cut to 265, and the second row at 4 + 48 / 2 = 28.
TEST_F(ZkFuturesKeyboardTest, ProductKeysAreLaidOutByTheirNumber) {
    auto codes = [](int n) {
        std::vector<std::string> list;
        for (int i = 0; i < n; ++i) list.push_back("K" + std::to_string(i));
        return list;
    };
    struct Case {
        int n;
        std::vector<pf::Point> origins;
        // Not looked at when there are no keys, since the loop over the keys then makes no pass.
        double width;
    } cases[] = {
        {0, {}, 0},
        {2, {{52, 73}, {212, 73}}, 55},
        {3, {{25, 73}, {131, 73}, {238, 73}}, 55},
        {8,
         {{12, 53}, {92, 53}, {172, 53}, {252, 53}, {12, 93}, {92, 93}, {172, 93}, {252, 93}},
         55},
        {9,
         {{4, 53},
          {68, 53},
          {132, 53},
          {196, 53},
          {260, 53},
          {32, 93},
          {96, 93},
          {160, 93},
          {224, 93}},
         55},
        // 6 a row, pitch 314 / 6, keys 48 wide, the second row shifted by half a key.
        {11,
         {{4, 53},
          {56, 53},
          {108, 53},
          {161, 53},
          {213, 53},
          {265, 53},
          {28, 93},
          {80, 93},
          {132, 93},
          {185, 93},
          {237, 93}},
         48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Clearing first leaves only this case's keys in the list that is compared.
        pad->clearChangeKeys();
        pad->loadChangeKeysFromArray(codes(c.n));
        EXPECT_EQ(productOrigins(), c.origins);
        for (const auto& key : pad->marketKeys()) {
            EXPECT_EQ(key->frame().size, (pf::Size{c.width, 35}));
            EXPECT_EQ(key->keyType(), 1);
            EXPECT_EQ(key->superview(), pad);
        }
    }
    pad->clearChangeKeys();
    EXPECT_TRUE(pad->marketKeys().empty());
}

class ZkKeyboardTransViewTest : public ZkKeyboardViewTest {};

// In a window a type change swaps the keypad at once. Outside one, the host only lets go of the
// old keypad and fetches the new one when it is next added to a window.
TEST_F(ZkKeyboardTransViewTest, SwapsKeypadsInAWindowAndDefersOutsideOne) {
    EXPECT_EQ(host->keyboardType(), 0);
    EXPECT_EQ(host->keyboardView(), ZkSysConfig::keyboardOfType(0));
    EXPECT_EQ(host->keyboardView()->superview(), host);

    auto shown = host->keyboardView();
    host->setKeyboardType(0);  // unchanged: nothing happens
    EXPECT_EQ(host->keyboardView(), shown);

    host->setKeyboardType(2);
    EXPECT_EQ(host->keyboardView(), ZkSysConfig::keyboardOfType(2));
    EXPECT_EQ(host->keyboardView()->superview(), host);
    // The old keypad is shared and lives on, so it must be detached and not merely forgotten by
    // the host.
    EXPECT_FALSE(shown->superview());

    host->removeFromSuperview();
    auto futures = host->keyboardView();
    host->setKeyboardType(1);
    EXPECT_FALSE(host->keyboardView());
    EXPECT_FALSE(futures->superview());
    EXPECT_TRUE(host->subviews().empty());

    window->addSubview(host);
    EXPECT_EQ(host->keyboardView(), ZkSysConfig::keyboardOfType(1));
    EXPECT_EQ(host->keyboardView()->superview(), host);

    host->setKeyboardType(9);  // no keypad of that type
    EXPECT_FALSE(host->keyboardView());
    EXPECT_TRUE(host->subviews().empty());
    // Entering the window again repeats the fetch, which must also cope with finding no keypad.
    host->removeFromSuperview();
    window->addSubview(host);
    EXPECT_FALSE(host->keyboardView());
}

// The configuration hands out one keypad object per type, and a view has a single superview, so a
// second host of the same type takes the keypad away from the first. Its taps then go to the
// delegate of the host it sits in.
TEST_F(ZkKeyboardTransViewTest, TheHostThatAddsASharedKeypadLastShowsIt) {
    auto other = ZkKeyboardTransView::initWithFrame({0, 200, 320, 216});
    auto otherReceiver = std::make_shared<zktest::RecordingKeyboardDelegate>();
    other->setDelegate(otherReceiver);
    window->addSubview(other);
    auto keypad = ZkSysConfig::keyboardOfType(0);
    EXPECT_EQ(keypad->superview(), other);
    EXPECT_EQ(host->keyboardView(), keypad);  // still held, no longer shown

    driver.runUntilIdle();
    driver.tap(driver.theByText("确定"));
    EXPECT_TRUE(receiver->taps.empty());
    EXPECT_EQ(otherReceiver->taps, (std::vector<KeyTap>{{4, ""}}));

    // Moving to another type leaves the other host's keypad where it is.
    host->setKeyboardType(3);
    // The first host still held this keypad when its type changed, so it may detach only a keypad
    // whose superview is the host itself.
    EXPECT_EQ(keypad->superview(), other);

    // Back in a window, the host takes its held keypad back.
    host->setKeyboardType(0);
    host->removeFromSuperview();
    window->addSubview(host);
    EXPECT_EQ(keypad->superview(), host);
}

}  // namespace
