/*
 * Drives the shared on-screen keyboard through first-responder changes, key presses and window
 * touches, and checks its frames, its notifications and the text that reaches the fields. The
 * fixture puts two recording fields in a window and copies the keyboard's notifications into a
 * list, which the tests compare and clear between steps. Time moves when a test advances the
 * manual clock, so a slide can be looked at as it begins and again after its 0.25 seconds. The
 * keyboard outlives each test, so the teardown has to put it back.
 */
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Keyboard;
using pf::Rect;

// A text input that keeps what is typed into it.
class RecordingField : public pf::TextInputView {
public:
    using TextInputView::TextInputView;
    // Keeps the pieces apart as well as joined, so a test can tell one insertion of a whole string
    // from several insertions of its parts.
    void insertText(const std::string& text) override {
        this->text += text;
        inserts.push_back(text);
    }
    // Drops the last byte, not the last character, so the test that deletes uses plain ASCII. The
    // count goes up on an empty text too: it counts calls, not removals.
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
        ++deletes;
    }
    std::string text;
    std::vector<std::string> inserts;
    int deletes = 0;
};

struct Heard {
    std::string name;
    Rect begin;
    Rect end;
    double duration;
};

// Reads a frame sent as an array of x, y, width and height. An array of another length gives a
// default Rect instead of a read past the end.
Rect rectOf(const pf::Value& v) {
    const auto& a = v.asArray();
    if (a.size() != 4) return {};
    return {a[0].asDouble(), a[1].asDouble(), a[2].asDouble(), a[3].asDouble()};
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->addSubview(field);
        window->addSubview(other);
        token = pf::NotificationCenter::defaultCenter().addObserver(
            "", [this](const pf::Notification& n) {
                // A search from position 0 can match at the start alone, so this is a prefix test.
                // Other notifications are left out and do not shift the indexes the tests use.
                if (n.name.rfind("Keyboard", 0) != 0) return;
                const auto& info = n.userInfo;
                heard.push_back({n.name, rectOf(info.get(Keyboard::kFrameBeginKey)),
                                 rectOf(info.get(Keyboard::kFrameEndKey)),
                                 info.get(Keyboard::kDurationKey).asDouble()});
            });
    }
    // The observer goes first, because its callback writes into this fixture and the hide below
    // may post. The rest brings the shared keyboard back to rest, so that a slide under way, an
    // input view or an accessory bar does not carry over into the next test.
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(token);
        keyboard->hide();
        pf::Animation::discardAll();
        if (auto input = keyboard->shownInputView()) input->removeFromSuperview();
        if (auto bar = keyboard->shownAccessoryView()) bar->removeFromSuperview();
        keyboard->removeFromSuperview();
        keyboard->setFrame(Keyboard::hiddenFrame());
    }

    // Moves the clock before it runs the loop. Work waiting in the loop therefore starts at the
    // new time, and a slide begun by that work needs a further advance to finish.
    void advance(double seconds) {
        clock->advance(seconds);
        runLoop();
    }
    // Repeats until runOnce returns false, so work queued by other work runs too. The clock stays
    // where it is.
    void runLoop() {
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.name);
        return out;
    }

    // Declared first, so it is made before the window and the views below and destroyed after
    // them.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<RecordingField> field = std::make_shared<RecordingField>(Rect(10, 10, 200, 30));
    std::shared_ptr<RecordingField> other = std::make_shared<RecordingField>(Rect(10, 50, 200, 30));
    std::shared_ptr<Keyboard> keyboard = Keyboard::shared();
    pf::NotificationCenter::Token token = 0;
    std::vector<Heard> heard;
};

TEST_F(KeyboardTest, StandsAtTheBottomWithDigitsLettersAndTheSpecialKeys) {
    EXPECT_EQ(Keyboard::shownFrame(), (Rect{0, 416, 1024, 352}));
    auto keys = keyboard->keyNames();
    for (const char* k : {"0", "5", "9", "a", "m", "z", "space", "delete", "return", "dismiss"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    }
    // Key rectangles are in the keyboard's own coordinates, so the limits are its size, 1024 by
    // 352, and not its place at y 416 in the window.
    for (size_t i = 0; i < keys.size(); ++i) {
        Rect r = keyboard->rectOfKey(keys[i]);
        EXPECT_TRUE(r.minX() >= 0 && r.maxX() <= 1024 && r.minY() >= 0 && r.maxY() <= 352)
            << keys[i];
        for (size_t j = i + 1; j < keys.size(); ++j) {
            EXPECT_FALSE(r.intersects(keyboard->rectOfKey(keys[j]))) << keys[i] << keys[j];
        }
    }
}

TEST_F(KeyboardTest, ComesUpForAFieldAndGoesDownWhenItResigns) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->superview(), window);
    // Both notices are out before the loop has run or the clock has moved, so they are posted
    // inside becomeFirstResponder. The did-show waits for the end of the slide and comes third.
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                 Keyboard::kWillChangeFrameNotification}));
    EXPECT_EQ(heard[0].begin, Keyboard::hiddenFrame());
    EXPECT_EQ(heard[0].end, Keyboard::shownFrame());
    EXPECT_EQ(heard[0].duration, 0.25);
    advance(0.25);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].name, Keyboard::kDidShowNotification);

    heard.clear();
    field->resignFirstResponder();
    // The hide after a resign is carried out by the loop. With the clock held still, its two
    // notices can be checked before the slide ends and the keyboard leaves the window.
    runLoop();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillHideNotification,
                                                 Keyboard::kWillChangeFrameNotification}));
    EXPECT_EQ(heard[0].begin, Keyboard::shownFrame());
    EXPECT_EQ(heard[0].end, Keyboard::hiddenFrame());
    advance(0.25);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].name, Keyboard::kDidHideNotification);
    EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(KeyboardTest, MovingBetweenFieldsKeepsItUp) {
    field->becomeFirstResponder();
    advance(0.25);
    heard.clear();
    other->becomeFirstResponder();
    // Gives a hide left over from the first field the chance to run. The empty list then shows
    // that none was carried out and that an unchanged frame is not announced again.
    runLoop();
    advance(0.25);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_TRUE(heard.empty());
    keyboard->pressKey("x");
    EXPECT_EQ(other->text, "x");
    EXPECT_EQ(field->text, "");
}

// A key named by one character types that character, while "space" and "return" are names for a
// blank and a line break. The delete key goes through deleteBackward instead of insertText.
TEST_F(KeyboardTest, KeysTypeIntoTheFirstResponder) {
    struct Case {
        const char* key;
        std::string typed;
    };
    const Case cases[] = {{"1", "1"}, {"a", "a"}, {"space", " "}, {"return", "\n"}, {",", ","}};
    field->becomeFirstResponder();
    for (const auto& c : cases) {
        field->text.clear();
        keyboard->pressKey(c.key);
        EXPECT_EQ(field->text, c.typed) << c.key;
    }
    field->text = "ab";
    keyboard->pressKey("delete");
    EXPECT_EQ(field->text, "a");
    EXPECT_EQ(field->deletes, 1);
}

TEST_F(KeyboardTest, InputMethodTextArrivesWhole) {
    field->becomeFirstResponder();
    keyboard->commitText("浦发银行");
    // The joined text would look the same had the string come in pieces, so the check is on the
    // list of insertions, which must hold a single entry.
    EXPECT_EQ(field->inserts, std::vector<std::string>{"浦发银行"});
}

TEST_F(KeyboardTest, TappingAKeyOnTheScreenTypesIt) {
    field->becomeFirstResponder();
    advance(0.25);
    for (const char* key : {"7", "q", "space", "m"}) {
        Rect r = keyboard->rectOfKey(key);
        // A null target view asks for window coordinates, which touchDown takes. With the keyboard
        // standing at y 416, a point at y 20 in it becomes 436, so the slide has to be over first.
        pf::Point p = keyboard->convertPoint_toView(r.center(), nullptr);
        window->touchDown(p);
        window->touchUp(p);
    }
    EXPECT_EQ(field->text, "7q m");
}

// A form the keyboard covers is reached by putting it away with its own key.
TEST_F(KeyboardTest, ItsDismissKeyPutsItAwayAndTypesNothing) {
    field->becomeFirstResponder();
    advance(0.25);
    Rect r = keyboard->rectOfKey("dismiss");
    pf::Point p = keyboard->convertPoint_toView(r.center(), nullptr);
    window->touchDown(p);
    window->touchUp(p);
    EXPECT_EQ(field->text, "");
    EXPECT_FALSE(field->isFirstResponder());
    // It goes down at the end of the loop's pass, then slides.
    advance(0.25);
    // The advance before this one moved the clock and then started the slide, so the slide still
    // has its whole quarter second to run.
    advance(0.25);
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(KeyboardTest, AFieldsOwnInputViewShowsInItsPlace) {
    auto pad = pf::View::withFrame({0, 0, 1024, 200});
    field->setInputView(pad);
    field->becomeFirstResponder();
    EXPECT_EQ(pad->superview(), window);
    EXPECT_EQ(keyboard->superview(), nullptr);
    ASSERT_FALSE(heard.empty());
    // An input view keeps its height and stands on the bottom edge: 768 - 200 = 568.
    EXPECT_EQ(heard[0].end, (Rect{0, 568, 1024, 200}));
    advance(0.25);
    EXPECT_EQ(pad->frame(), (Rect{0, 568, 1024, 200}));

    // The next field has none: the system keyboard takes the place.
    other->becomeFirstResponder();
    runLoop();
    EXPECT_EQ(pad->superview(), nullptr);
    EXPECT_EQ(keyboard->superview(), window);
}

// The keyboard is brought up for the other field first, so that the zero-sized view has something
// to take down. A null input view means the system keyboard; one with no area means none.
TEST_F(KeyboardTest, AnEmptyInputViewMeansNoKeyboard) {
    other->becomeFirstResponder();
    advance(0.25);
    ASSERT_TRUE(keyboard->isVisible());
    field->setInputView(pf::View::withFrame({0, 0, 0, 0}));
    field->becomeFirstResponder();
    advance(0.25);
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(KeyboardTest, AnInputViewAndItsAccessoryComeUpTogether) {
    auto pad = pf::View::withFrame({0, 0, 320, 200});
    auto bar = pf::View::withFrame({0, 0, 320, 44});
    field->setInputView(pad);
    field->setInputAccessoryView(bar);
    field->becomeFirstResponder();
    // The bar stands on the pad and the two are announced as one frame: 200 + 44 = 244 high, with
    // its top at 768 - 244 = 524. The bar takes 524 to 568 and the pad 568 to 768, both widened
    // from 320 to 1024.
    const Rect covered{0, 768 - 244, 1024, 244};
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                 Keyboard::kWillChangeFrameNotification}));
    for (const auto& h : heard) {
        EXPECT_EQ(h.begin, (Rect{0, 768, 1024, 244})) << h.name;
        EXPECT_EQ(h.end, covered) << h.name;
    }
    advance(0.25);
    EXPECT_EQ(pad->frame(), (Rect{0, 568, 1024, 200}));
    EXPECT_EQ(bar->frame(), (Rect{0, 524, 1024, 44}));
    EXPECT_EQ(keyboard->superview(), nullptr);
    EXPECT_EQ(keyboard->coveredFrame(), covered);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].end, covered);

    heard.clear();
    field->resignFirstResponder();
    runLoop();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].begin, covered);
    EXPECT_EQ(heard[0].end, (Rect{0, 768, 1024, 244}));
    advance(0.25);
    EXPECT_EQ(pad->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(KeyboardTest, ReloadInputViewsSwapsWhatStandsThereWhileEditing) {
    field->becomeFirstResponder();
    advance(0.25);
    heard.clear();
    auto pad = pf::View::withFrame({0, 0, 320, 216});
    auto bar = pf::View::withFrame({0, 0, 320, 40});
    field->setInputView(pad);
    field->setInputAccessoryView(bar);
    EXPECT_EQ(keyboard->shownInputView(), keyboard);  // not before the reload
    field->reloadInputViews();
    EXPECT_EQ(keyboard->superview(), nullptr);
    EXPECT_EQ(keyboard->shownInputView(), pad);
    EXPECT_EQ(keyboard->shownAccessoryView(), bar);
    // The reload posts at once, before the loop runs. The new frame is 216 + 40 = 256 high, so it
    // begins at 768 - 256 = 512.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name, Keyboard::kWillChangeFrameNotification);
    EXPECT_EQ(heard[1].end, (Rect{0, 768 - 256, 1024, 256}));

    // Back to the system keyboard, without the bar.
    field->setInputView(nullptr);
    field->setInputAccessoryView(nullptr);
    field->reloadInputViews();
    advance(0.25);
    EXPECT_EQ(pad->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame());
    // A reload for a view that is not the first responder changes nothing.
    other->setInputView(pad);
    other->reloadInputViews();
    EXPECT_EQ(keyboard->shownInputView(), keyboard);
}

// An accessory bar does not come up alone: beside an input view of no size it stays out of the
// window. The field is first responder all the same, and keys pressed in code still reach it.
TEST_F(KeyboardTest, AnEmptyInputViewPostsNothingAndShowsNothing) {
    auto bar = pf::View::withFrame({0, 0, 320, 44});
    field->setInputView(std::make_shared<pf::View>());
    field->setInputAccessoryView(bar);
    ASSERT_TRUE(field->becomeFirstResponder());
    advance(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(bar->superview(), nullptr);
    keyboard->pressKey("5");
    EXPECT_EQ(field->text, "5");
}

// The cell accepts first-responder status but is a plain view, not a text input. The keyboard is
// up when it takes over, so it has to be taken away, not just left down.
TEST_F(KeyboardTest, AResponderThatTakesNoTextBringsNoKeyboard) {
    class Selectable : public pf::View {
    public:
        using View::View;
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto cell = std::make_shared<Selectable>(Rect(10, 90, 200, 30));
    window->addSubview(cell);
    field->becomeFirstResponder();
    advance(0.25);
    ASSERT_TRUE(cell->becomeFirstResponder());
    runLoop();
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(KeyboardTest, KeysAreDrawnOnTheKeyboardsBackground) {
    field->becomeFirstResponder();
    advance(0.25);
    auto picture = window->snapshot();
    Rect key = keyboard->rectOfKey("5");
    // Eight points in from its corner is on the key's face, while (2, 2) is on the background
    // outside the keys. The background must be opaque, or the window would show through.
    pf::Point keyCorner = keyboard->convertPoint_toView({key.x() + 8, key.y() + 8}, nullptr);
    pf::Point gap = keyboard->convertPoint_toView({2, 2}, nullptr);
    EXPECT_EQ(picture->colorAt(keyCorner), pf::Color::rgba(1, 1, 1, 1));
    EXPECT_NE(picture->colorAt(gap), pf::Color::rgba(1, 1, 1, 1));
    EXPECT_NEAR(picture->colorAt(gap).alpha, 1, 1e-9);
}

// A field that asks for numbers gets the number pad: digits and the keys that delete and put it
// away, lower than the letters, so that more of the form above stays in sight. The next field
// that asks for letters gets the letters back.
TEST_F(KeyboardTest, AFieldThatAsksForNumbersGetsTheLowerNumberPad) {
    using Layout = Keyboard::Layout;
    using Type = pf::KeyboardType;
    auto numbers = std::make_shared<pf::TextField>(Rect(10, 90, 200, 30));
    window->addSubview(numbers);
    struct Case {
        Type type;
        Layout layout;
        bool point;  // a decimal point key
    };
    // The number and phone types share one layout, and the decimal type has its own with a point.
    // The last two types get the letters, which include a point as well.
    const Case cases[] = {
        {Type::NumberPad, Layout::NumberPad, false},
        {Type::PhonePad, Layout::NumberPad, false},
        {Type::DecimalPad, Layout::DecimalPad, true},
        {Type::Default, Layout::Letters, true},
        {Type::NumbersAndPunctuation, Layout::Letters, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        numbers->setKeyboardType(c.type);
        // One field serves the whole table. Without this the second case would end with "4242".
        numbers->setText("");
        heard.clear();
        ASSERT_TRUE(numbers->becomeFirstResponder());
        advance(0.25);
        EXPECT_EQ(keyboard->layout(), c.layout);
        const Rect shown = Keyboard::shownFrame(c.layout);
        EXPECT_EQ(keyboard->frame(), shown);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].end, shown);
        const auto keys = keyboard->keyNames();
        auto has = [&](const char* k) {
            return std::find(keys.begin(), keys.end(), k) != keys.end();
        };
        for (const char* k : {"0", "1", "5", "9", "delete", "dismiss"}) EXPECT_TRUE(has(k)) << k;
        EXPECT_EQ(has("."), c.point);
        EXPECT_EQ(has("q"), c.layout == Layout::Letters);
        for (size_t i = 0; i < keys.size(); ++i) {
            Rect r = keyboard->rectOfKey(keys[i]);
            EXPECT_TRUE(r.minX() >= 0 && r.maxX() <= 1024 && r.minY() >= 0 &&
                        r.maxY() <= shown.height())
                << keys[i];
            for (size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(r.intersects(keyboard->rectOfKey(keys[j]))) << keys[i] << keys[j];
        }
        // Its keys type what they show.
        for (const char* key : {"4", "2"}) {
            pf::Point p = keyboard->convertPoint_toView(keyboard->rectOfKey(key).center(), nullptr);
            window->touchDown(p);
            window->touchUp(p);
        }
        EXPECT_EQ(numbers->text(), "42");
        // The hide starts in the first advance and slides in the second. Were the keyboard still
        // up, the next case could take it over at the same frame, which posts nothing, and heard
        // would be empty.
        numbers->resignFirstResponder();
        advance(0.25);
        advance(0.25);
    }
    // The pad keeps the bottom edge and lowers the top: 768 - 283 = 485, which is 69 below the
    // letters' 416.
    EXPECT_EQ(Keyboard::shownFrame(Keyboard::Layout::NumberPad), (Rect{0, 485, 1024, 283}));
}

// From a number field to a letter field and back, the keyboard stays up and takes the height of
// each, telling the pages the new frame.
TEST_F(KeyboardTest, MovingBetweenANumberFieldAndALetterFieldChangesTheKeyboardInPlace) {
    auto numbers = std::make_shared<pf::TextField>(Rect(10, 90, 200, 30));
    numbers->setKeyboardType(pf::KeyboardType::NumberPad);
    window->addSubview(numbers);
    ASSERT_TRUE(numbers->becomeFirstResponder());
    advance(0.25);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame(Keyboard::Layout::NumberPad));
    heard.clear();
    ASSERT_TRUE(other->becomeFirstResponder());
    advance(0.25);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->layout(), Keyboard::Layout::Letters);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame());
    ASSERT_FALSE(heard.empty());
    // A changed height is announced with a will-show although the keyboard stayed up, unlike a
    // move between two fields that use the same layout.
    EXPECT_EQ(heard[0].name, Keyboard::kWillShowNotification);
    EXPECT_EQ(heard[0].end, Keyboard::shownFrame());
    heard.clear();
    ASSERT_TRUE(numbers->becomeFirstResponder());
    advance(0.25);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame(Keyboard::Layout::NumberPad));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].end, Keyboard::shownFrame(Keyboard::Layout::NumberPad));
    numbers->resignFirstResponder();
    runLoop();
}

}  // namespace
