/*
 * Builds keypads from JSON texts and checks what comes out as subviews: the background first, then
 * the decorator images, then the keys, all in file order. Most tests hand the text straight to the
 * ZkDefineKeyboardView constructor, which collects faults in definitionErrors() instead of
 * failing, so each test reads that list together with the surviving keys and decorators. The
 * shipped keypads are read from the bundle file and checked for bounds, key types and images. The
 * last test puts the letter keypad in its host view and taps it, reading the resulting characters
 * from a recording delegate.
 */
#include "widgets/ZkDefineKeyboardView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "support/TempDir.h"
#include "widgets/WidgetFixture.h"
#include "widgets/ZkKeyboardTransView.h"

namespace {

// The full keypad size. The shipped keys are later measured against the same width and height.
const pf::Rect kFrame{0, 0, ZkKeyboardView::kWidth, ZkKeyboardView::kHeight};

// Picks the keys out of the direct subviews. The cast also accepts the classes derived from
// ZkDefineKeyboardKey, and the subview order is kept, so index i in the result is the i-th key
// that was accepted from the file.
std::vector<std::shared_ptr<ZkDefineKeyboardKey>> keysOf(const pf::View& keypad) {
    std::vector<std::shared_ptr<ZkDefineKeyboardKey>> keys;
    for (const auto& view : keypad.subviews()) {
        if (auto key = std::dynamic_pointer_cast<ZkDefineKeyboardKey>(view)) keys.push_back(key);
    }
    return keys;
}

// The background is an image view among the subviews as well, so it is left out by comparing
// pointers; otherwise each count here would be one too high.
std::vector<std::shared_ptr<pf::ImageView>> decoratorsOf(const ZkKeyboardView& keypad) {
    std::vector<std::shared_ptr<pf::ImageView>> views;
    for (const auto& view : keypad.subviews()) {
        auto image = std::dynamic_pointer_cast<pf::ImageView>(view);
        if (image && image != keypad.backgroundView()) views.push_back(image);
    }
    return views;
}

// An entry "e" holding the given key objects (JSON texts).
std::string entryWithKeys(const std::vector<std::string>& keys) {
    // Joins the texts with commas without checking them, so a caller can pass something that is no
    // key object. The texts 1 and 2 give {"e": {"name": "E", "keys": [1,2]}}.
    std::string text = R"({"e": {"name": "E", "keys": [)";
    for (size_t i = 0; i < keys.size(); ++i) text += (i ? "," : "") + keys[i];
    return text + "]}}";
}

class ZkDefineKeyboardViewTest : public zktest::WidgetFixture {};

// One definition covers the accepted spellings together. The entry "other" stands first in the
// text, so a keypad that took the first entry instead of the one asked for would show the wrong
// name and keys. An unknown "type" ("fancy"), an unknown "input_func" ("spaceship") and an image
// that does not exist are tolerated, which is why the error list must stay empty.
TEST_F(ZkDefineKeyboardViewTest, KeyDescriptionsGiveKeysOfTheirKindInFileOrder) {
    const std::string text = R"({
        "other": {"name": "not this one", "keys": [{"rect": "0,0,9,9"}]},
        "e": {
            "name": "代码",
            "decorators": [{"image": "keyboard_divider", "rect": "65,0,1,216"},
                           {"image": "no-such-image", "rect": "0,100"}],
            "keys": [
                {"rect": "5,6,50,40", "input_string": "a"},
                {"type": "normal", "input_func": "backspace", "rect": "10,20", "tag": 7},
                {"type": "function", "input_func": "exit", "caption": "隐藏", "tag": "12"},
                {"type": "sys_normal", "input_func": "return", "text_color": "#FF0000"},
                {"type": "sys_normal", "input_func": "switch_keyboard", "caption": "x"},
                {"type": "fancy", "input_func": "market_head", "input_string": "IF"},
                {"input_func": "shift", "bg_img": "keyboard_system_f",
                 "bg_img_select": "keyboard_system_f_selected",
                 "caption_image_select": "keyboard_icon_shift"},
                {"input_func": "spaceship", "text_color": "#00FF00", "text_color_hi": "blue"}
            ]}})";
    ZkDefineKeyboardView keypad(kFrame, "e", text);
    EXPECT_TRUE(keypad.definitionErrors().empty());
    EXPECT_EQ(keypad.shortName(), "代码");
    EXPECT_EQ(keypad.defineKey(), "e");

    auto decorators = decoratorsOf(keypad);
    ASSERT_EQ(decorators.size(), 2u);
    EXPECT_EQ(decorators[0]->frame(), (pf::Rect{65, 0, 1, 216}));
    EXPECT_TRUE(decorators[0]->image());
    EXPECT_EQ(decorators[1]->frame(), (pf::Rect{0, 100, 0, 0}));
    EXPECT_FALSE(decorators[1]->image());  // a missing image leaves an empty view

    // The class follows "type" and the number follows "input_func", independently of each other:
    // the two sys_normal keys share a class but have the numbers 4 (return) and 7
    // (switch_keyboard). Without a known function the number is 0. The tag may be written as a
    // number (7) or as digits in a text ("12"), and is 0 when absent.
    struct Expected {
        const char* className;
        int type;
        std::string input;
        int tag;
    } expected[] = {
        {"ZkDefineKeyboardKey", 0, "a", 0},      {"ZkNormalKeyboardKey", 5, "", 7},
        {"ZkFunctionKeyboardKey", 3, "", 12},    {"ZkSystemNormalKeyboardKey", 4, "", 0},
        {"ZkSystemNormalKeyboardKey", 7, "", 0}, {"ZkDefineKeyboardKey", 1, "IF", 0},
        {"ZkDefineKeyboardKey", 6, "", 0},       {"ZkDefineKeyboardKey", 0, "", 0},
    };
    auto keys = keysOf(keypad);
    // Must stop the test on a mismatch, because the loop below uses the key index to read the
    // expected array.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i]->className(), expected[i].className);
        EXPECT_EQ(keys[i]->keyType(), expected[i].type);
        EXPECT_EQ(keys[i]->inputStr(), expected[i].input);
        EXPECT_EQ(keys[i]->tag(), expected[i].tag);
    }
    // Keys lie above the decorators, in file order.
    const auto& subviews = keypad.subviews();
    // With two decorators the indexes are 0 for the background, 1 and 2 for the decorators, and 3
    // for the first key.
    EXPECT_EQ(subviews.front(), keypad.backgroundView());
    EXPECT_EQ(subviews[2], decorators[1]);
    EXPECT_EQ(subviews[3], keys[0]);

    // The plain key: no images of any state, its frame and text.
    EXPECT_EQ(keys[0]->frame(), (pf::Rect{5, 6, 50, 40}));
    for (auto state :
         {pf::ControlStateNormal, pf::ControlStateHighlighted, pf::ControlStateSelected}) {
        EXPECT_FALSE(keys[0]->imageForState(state));
        EXPECT_FALSE(keys[0]->backgroundImageForState(state));
    }
    // A rect may have fewer than four numbers, and the ones left out are zero: "10,20" is an
    // origin with an empty size.
    EXPECT_EQ(keys[1]->frame(), (pf::Rect{10, 20, 0, 0}));
    EXPECT_EQ(keys[2]->titleForState(pf::ControlStateNormal), "隐藏");
    // Fixed backgrounds of the kinds.
    EXPECT_TRUE(keys[1]->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_TRUE(keys[2]->backgroundImageForState(pf::ControlStateHighlighted));
    EXPECT_TRUE(keys[3]->backgroundImageForState(pf::ControlStateNormal));
    // sys_normal: red when asked, black otherwise.
    EXPECT_EQ(keys[3]->titleColorForState(pf::ControlStateNormal), pf::Color::rgba(1, 0, 0));
    EXPECT_EQ(keys[4]->titleColorForState(pf::ControlStateNormal), pf::Color::black());
    // The shift key's selected look, shown while shift is on.
    EXPECT_TRUE(keys[6]->backgroundImageForState(pf::ControlStateSelected));
    // A selected image that merely exists could still be the normal one, so the two are also
    // required to differ.
    EXPECT_NE(keys[6]->backgroundImageForState(pf::ControlStateSelected),
              keys[6]->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_TRUE(keys[6]->imageForState(pf::ControlStateSelected));
    // The expected colour goes through the same parser as the definition, so this checks that the
    // text reaches the right state, not how a colour text is read.
    EXPECT_EQ(keys[7]->titleColorForState(pf::ControlStateNormal),
              ZkStyle::uiColorFromString("#00FF00"));
    EXPECT_EQ(keys[7]->titleColorForState(pf::ControlStateHighlighted),
              ZkStyle::uiColorFromString("blue"));
}

// A faulty key or decorator costs just itself: one error is recorded for it and its neighbours are
// still built.
TEST_F(ZkDefineKeyboardViewTest, MalformedKeysAndDecoratorsAreReportedAndSkipped) {
    struct Case {
        const char* bad;
        const char* error;  // a part of the one error
    } cases[] = {
        {R"("a key")", "e: key 1 is not an object; skipped"},
        {R"({"rect": [1, 2, 3, 4]})", "key 1 \"rect\" is not a text"},
        {R"({"rect": "1,2,x,4"})", "key 1 \"rect\" holds \"x\", which is not a number"},
        {R"({"rect": "1,2,3,4,5"})", "key 1 \"rect\" has more than four numbers"},
        {R"({"rect": "1,,3"})", "holds \"\", which is not a number"},
        {R"({"rect": "1,2,nan,4"})", "holds \"nan\", which is not a number"},
        {R"({"rect": "1,2,1e999,4"})", "holds \"1e999\", which is not a number"},
        {R"({"tag": "1a"})", "key 1 \"tag\" is neither a number nor digits"},
        {R"({"tag": true})", "\"tag\" is neither a number nor digits"},
        {R"({"caption": 5})", "key 1 \"caption\" is not a text"},
        {R"({"input_func": null})", "\"input_func\" is not a text"},
        {R"({"captoin": "a"})", "key 1 has the unknown member \"captoin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        // The bad key always sits between two good ones, so its index, counted from zero, is 1,
        // and that is the number the messages must name. The good keys type "1" and "2", which
        // shows that building went on past the fault and kept the order.
        const std::string text =
            entryWithKeys({R"({"input_string": "1"})", c.bad, R"({"input_string": "2"})"});
        ZkDefineKeyboardView keypad(kFrame, "e", text);
        ASSERT_EQ(keypad.definitionErrors().size(), 1u);
        // The case holds just a part of the message, so the whole message is printed when the part
        // is not found.
        EXPECT_NE(keypad.definitionErrors()[0].find(c.error), std::string::npos)
            << keypad.definitionErrors()[0];
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix.
        EXPECT_EQ(keypad.definitionErrors()[0].rfind("keysdefine.txt: ", 0), 0u);
        auto keys = keysOf(keypad);
        ASSERT_EQ(keys.size(), 2u);  // the good keys on either side stay
        EXPECT_EQ(keys[0]->inputStr(), "1");
        EXPECT_EQ(keys[1]->inputStr(), "2");
        EXPECT_EQ(keypad.shortName(), "E");
    }

    // Six decorators, of which number 0 is good and 1 to 5 each have a different fault. The list
    // is compared whole, so the wording, the zero-based numbers and the file order of the messages
    // are all fixed here.
    const std::string decorators = R"({"e": {"name": "E", "decorators": [
        {"image": "keyboard_divider", "rect": "1,2,3,4"},
        7, {"rect": "1,2"}, {"image": 3, "rect": "1,2"}, {"image": "a", "rect": "q"},
        {"image": "a", "rect": "1", "alpha": 1}], "keys": [{"input_string": "k"}]}})";
    ZkDefineKeyboardView keypad(kFrame, "e", decorators);
    EXPECT_EQ(keypad.definitionErrors(), (std::vector<std::string>{
                                             "keysdefine.txt: e: decorator 1 is not an object; "
                                             "skipped",
                                             "keysdefine.txt: e: decorator 2 lacks \"image\"; "
                                             "skipped",
                                             "keysdefine.txt: e: decorator 3 \"image\" is not a "
                                             "text; skipped",
                                             "keysdefine.txt: e: decorator 4 \"rect\" holds "
                                             "\"q\", which is not a number; skipped",
                                             "keysdefine.txt: e: decorator 5 has the unknown "
                                             "member \"alpha\"; skipped",
                                         }));
    EXPECT_EQ(decoratorsOf(keypad).size(), 1u);
    EXPECT_EQ(keysOf(keypad).size(), 1u);
}

// Faults above the level of a single key leave a keypad that can still be shown: one error, no
// keys, no decorators, but the background image in place.
TEST_F(ZkDefineKeyboardViewTest, ABrokenFileOrEntryLeavesOnlyTheBackground) {
    struct Case {
        const char* text;
        const char* error;
        const char* name;
    } cases[] = {
        {"", "is not JSON", ""},
        {"{\"e\": {\"name\": \"E\"", "is not JSON", ""},
        {"[1, 2]", "has no entry \"e\"", ""},
        {R"({"f": {"name": "F"}})", "has no entry \"e\"", ""},
        {R"({"e": ["name"]})", "the entry \"e\" is not an object", ""},
        {R"({"e": {"name": 4, "keys": []}})", "\"name\" is not a text", ""},
        {R"({"e": {"name": "E", "keys": {"rect": "1,1,1,1"}}})", "\"keys\" is not an array", "E"},
        {R"({"e": {"name": "E", "decorators": "keyboard_divider"}})",
         "\"decorators\" is not an array", "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZkDefineKeyboardView keypad(kFrame, "e", c.text);
        ASSERT_EQ(keypad.definitionErrors().size(), 1u);
        EXPECT_NE(keypad.definitionErrors()[0].find(c.error), std::string::npos)
            << keypad.definitionErrors()[0];
        // The name outlives a fault in "keys" or "decorators", where "E" is expected, but is empty
        // when the entry cannot be used or the name itself is no text.
        EXPECT_EQ(keypad.shortName(), c.name);
        EXPECT_TRUE(keysOf(keypad).empty());
        EXPECT_TRUE(decoratorsOf(keypad).empty());
        EXPECT_TRUE(keypad.backgroundView()->image());
    }
    // An entry without keys or decorators is no fault.
    ZkDefineKeyboardView bare(kFrame, "e", R"({"e": {"name": "E"}})");
    EXPECT_TRUE(bare.definitionErrors().empty());
    EXPECT_EQ(bare.shortName(), "E");

    // A bundle without the file.
    zktest::TempDir emptyBundle;
    // The definition file is read while the keypad is being made, so the empty bundle is needed
    // for the next call alone. The directory is set again before the checks, since a failing
    // ASSERT leaves the test at once.
    pf::files::setBundleDir(emptyBundle.path());
    auto missing = ZkStockV2KeyboardView::initWithFrame(kFrame);
    pf::files::setBundleDir("");
    ASSERT_EQ(missing->definitionErrors().size(), 1u);
    EXPECT_NE(missing->definitionErrors()[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(missing->shortName(), "");
    EXPECT_TRUE(keysOf(*missing).empty());
}

// The shipped definitions: well-formed, on the keypad, with their images in the bundle, and only
// the key types a definition may use.
TEST_F(ZkDefineKeyboardViewTest, TheShippedKeypadsAreWhole) {
    auto text = pf::files::readText(ZkURLUtil::appPathWithFileName("keysdefine.txt"));
    ASSERT_TRUE(text);
    // Parsed here a second time, apart from the keypads, because the image check at the end needs
    // the member names as they stand in the file.
    const pf::ParseResult parsed = pf::json::parse(*text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;

    std::shared_ptr<ZkDefineKeyboardView> keypads[] = {ZkStockV2KeyboardView::initWithFrame(kFrame),
                                                       zkSystemKeyboardView::initWithFrame(kFrame)};
    EXPECT_EQ(keypads[0]->defineKey(), "stockv2");
    EXPECT_EQ(keypads[1]->defineKey(), "system");
    EXPECT_EQ(keypads[0]->shortName(), "股票");
    EXPECT_EQ(keypads[1]->shortName(), "字母");
    // Type 2 is missing on purpose: a key of that type in a shipped definition fails the test.
    // Types 1 and 6 are allowed but not demanded of each keypad further down.
    const std::set<int> allowed = {0, 1, 3, 4, 5, 6, 7};
    const pf::Rect area{0, 0, ZkKeyboardView::kWidth, ZkKeyboardView::kHeight};
    for (const auto& keypad : keypads) {
        SCOPED_TRACE(keypad->defineKey());
        EXPECT_TRUE(keypad->definitionErrors().empty());
        std::set<int> types;
        for (const auto& key : keysOf(*keypad)) {
            types.insert(key->keyType());
            EXPECT_TRUE(allowed.contains(key->keyType()));
            const pf::Rect f = key->frame();
            // A key may touch the right or bottom edge but not cross it, hence the "less or equal"
            // on the far sides.
            EXPECT_TRUE(f.origin.x >= 0 && f.origin.y >= 0 &&
                        f.origin.x + f.size.width <= area.size.width &&
                        f.origin.y + f.size.height <= area.size.height)
                << f.origin.x << "," << f.origin.y;
            EXPECT_TRUE(key->backgroundImageForState(pf::ControlStateNormal));
            // A key needs something to show, and either a title or an image will do.
            EXPECT_TRUE(!key->titleForState(pf::ControlStateNormal).empty() ||
                        key->imageForState(pf::ControlStateNormal));
        }
        // Every keypad can be left, typed with, deleted from and switched away from.
        for (int type : {0, 3, 4, 5, 7}) EXPECT_TRUE(types.contains(type)) << type;
        for (const auto& decorator : decoratorsOf(*keypad)) EXPECT_TRUE(decorator->image());
    }
    // Every image a shipped key or decorator names is in the bundle.
    for (const auto& [entry, body] : parsed.value.asDictionary()) {
        std::vector<pf::Value> objects = body.asDictionary().at("keys").asArray();
        for (const auto& d : body.asDictionary().at("decorators").asArray()) objects.push_back(d);
        for (const auto& object : objects) {
            for (const auto& [member, value] : object.asDictionary()) {
                // Both searches are needed: "img" finds bg_img and bg_img_select, while "image"
                // finds image and caption_image_select, and neither word contains the other.
                if (member.find("img") != std::string::npos ||
                    member.find("image") != std::string::npos) {
                    EXPECT_TRUE(ZkConfigration::getImgFile(value.asText()))
                        << entry << ": " << value.asText();
                }
            }
        }
    }
}

// Runs the whole path from a tap on a key to the delegate, with the shipped letter keypad inside
// its host view.
TEST_F(ZkDefineKeyboardViewTest, TheLetterKeypadTypesCapitalsAfterShift) {
    auto receiver = std::make_shared<zktest::RecordingKeyboardDelegate>();
    auto host = ZkKeyboardTransView::initWithFrame({0, 500, 320, 216});
    host->setDelegate(receiver);
    host->setKeyboardType(1);
    window->addSubview(host);
    driver.runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<zkSystemKeyboardView>(host->keyboardView()));

    auto shift = driver.theByTag(2001);
    driver.tap(shift);
    EXPECT_TRUE(std::static_pointer_cast<pf::Control>(shift)->isSelected());
    // Shift lasts for one letter: "c" arrives as "C", while the "u" after it is small again. The
    // digit arrives unchanged. The two taps on shift that follow, then another "1", must leave
    // shift off.
    pf::pressKeypadKeys(driver, {"c", "u", "1"});
    driver.tap(shift);
    driver.tap(shift);
    pf::pressKeypadKeys(driver, {"1"});
    EXPECT_EQ(receiver->taps,
              (std::vector<zktest::KeyTap>{{0, "C"}, {0, "u"}, {0, "1"}, {0, "1"}}));
    EXPECT_FALSE(std::static_pointer_cast<pf::Control>(shift)->isSelected());
    // Takes a picture of the keypad for a person to look at, and just when the environment
    // variable names an output file; the test result does not depend on it.
    if (const char* out = std::getenv("ZK_KEYPAD_OUT")) driver.screenshot(out);
}

}  // namespace
