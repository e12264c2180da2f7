// How the registration panel lays out its rows for each set of options, and how it moves for the
// keyboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "service/ZkRegristerSupportFixture.h"

namespace {

using zkregtest::Options;

// Builds the registration panel under different settings and compares the frames, texts and
// keyboard behaviour that result with expected values. The table-driven layout tests repeat one
// round per case: reset the shared settings, make the panel with the case's options, look views up
// through placed(), compare, and take the panel away. The reset has to come before makePanel(), or
// options of the case before would leak into the next layout. The later tests drive taps and time
// through the fixture's driver instead.
struct Placed {
    std::string id;                 // an identifier, or "tag:<n>" for a carrier button
    std::optional<pf::Rect> frame;  // none: not in the panel
};

struct LayoutCase {
    const char* name;
    Options options;
    std::vector<Placed> expected;
};

// A zero frame and no frame are different results. Without the recommender its field is still
// found in the panel, with this empty rectangle, whereas the cancel button with trials allowed is
// not found at all.
const pf::Rect kZero{0, 0, 0, 0};

class ZkRegristerSupportLayoutTest : public zkregtest::PanelFixture {
protected:
    // The prefix chooses the lookup: "tag:5001" is cut after four characters and searched as the
    // number 5001, other ids go to the identifier search. The first match counts; with none the
    // result is null, which the layout test reads as a row that is absent.
    std::shared_ptr<pf::View> placed(const std::string& id) {
        auto views = id.rfind("tag:", 0) == 0 ? driver.findByTag(std::stoi(id.substr(4)))
                                              : driver.findByIdentifier(id);
        return views.empty() ? nullptr : views.front();
    }
    double helpY() { return placed("helpText")->frame().origin.y; }
};

// The columns follow from a width of 320: two buttons of 127 start at 20 and 173, leaving 26
// between them and 20 at each edge. Downwards, the recommender's row ends at 93 + 31 = 124 and the
// send button starts 10 below, at 134. The carrier buttons start 20 below that button's end: 134 +
// 30 + 20 = 184, or 72 + 30 + 20 = 122 without the recommender.
TEST_F(ZkRegristerSupportLayoutTest, RowsSitWhereTheOptionsPutThem) {
    const std::vector<LayoutCase> cases = {
        {"defaults: code login with the recommender rows",
         {},
         {{"recommendField", pf::Rect{10, 93, 300, 31}},
          {"sendButton", pf::Rect{10, 134, 300, 30}},
          {"validateField", pf::Rect{10, 195, 300, 31}},
          {"loginButton", pf::Rect{20, 236, 127, 30}},
          {"cancelButton", pf::Rect{173, 236, 127, 30}},
          {"tag:5001", std::nullopt}}},
        {"no recommender: everything 62 higher",
         {{"reg_recommend", "false"}},
         {{"recommendField", kZero},
          {"sendButton", pf::Rect{10, 72, 300, 30}},
          {"validateField", pf::Rect{10, 133, 300, 31}},
          {"loginButton", pf::Rect{20, 174, 127, 30}},
          {"cancelButton", pf::Rect{173, 174, 127, 30}}}},
        {"trials allowed: the confirm button alone, full width",
         {{"reg_trialallow", "true"}},
         {{"loginButton", pf::Rect{10, 236, 300, 30}}, {"cancelButton", std::nullopt}}},
        {"SMS activation with carrier buttons",
         {{"reg_support", "1"}, {"regsmsbutton_show", "true"}},
         {{"sendButton", pf::Rect{20, 134, 127, 30}},
          {"cancelButton", pf::Rect{173, 134, 127, 30}},
          {"tag:5001", pf::Rect{20, 184, 80, 30}},
          {"tag:5002", pf::Rect{120, 184, 80, 30}},
          {"tag:5003", pf::Rect{220, 184, 80, 30}},
          {"validateField", std::nullopt},
          {"loginButton", std::nullopt}}},
        {"SMS activation without carrier buttons",
         {{"reg_support", "1"}},
         {{"sendButton", pf::Rect{20, 134, 127, 30}}, {"tag:5001", std::nullopt}}},
        {"SMS activation, no recommender, trials allowed",
         {{"reg_support", "1"},
          {"regsmsbutton_show", "true"},
          {"reg_recommend", "false"},
          {"reg_trialallow", "true"}},
         {{"sendButton", pf::Rect{10, 72, 300, 30}},
          {"cancelButton", std::nullopt},
          {"tag:5003", pf::Rect{220, 122, 80, 30}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        makePanel(c.options);
        for (const auto& want : c.expected) {
            SCOPED_TRACE(want.id);
            auto view = placed(want.id);
            if (!want.frame) {
                EXPECT_EQ(view, nullptr);
                continue;
            }
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->frame(), *want.frame);
        }
        // The lookup takes the first match, so rows of a panel left in place could be measured
        // instead of the next one's.
        panel->removeFromSuperview();
    }
}

// The label's y is the bottom of the last row plus a gap that depends on the mode. Code login
// gives 236 + 30 + 10 = 276, or 214 without the recommender. SMS activation uses a gap of 20: 184
// + 30 + 20 = 234 below the carriers.
TEST_F(ZkRegristerSupportLayoutTest, TheHelpTextFollowsTheLastRowAndItsOwnLength) {
    const std::string longHelp(63, 'a');  // 63 bytes: a limit of 3 lines of 14 points
    struct Case {
        const char* name;
        Options options;
        double y;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"code login", {{"reg_help", longHelp}}, 276, longHelp},
        {"code login without recommender",
         {{"reg_help", longHelp}, {"reg_recommend", "false"}},
         214,
         longHelp},
        {"SMS with carriers",
         {{"reg_support", "1"},
          {"regsmsbutton_show", "true"},
          {"reg_help_sms", "发短信"},
          {"reg_help", longHelp}},
         234,
         "发短信"},
        {"SMS without carriers: 20 below the button row; an empty SMS help gives the plain one",
         {{"reg_support", "1"}, {"reg_help_sms", ""}, {"reg_help", longHelp}},
         184,
         longHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        makePanel(c.options);
        auto help = std::dynamic_pointer_cast<pf::Label>(placed("helpText"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->frame().origin.y, c.y);
        EXPECT_EQ(help->text(), c.text);
        EXPECT_EQ(help->numberOfLines(), 0);
        // The limit counts bytes, not characters, in whole steps of 21. The long help has 63 / 21
        // = 3 steps, so 42 points; "发短信" takes 9 bytes in UTF-8, 9 / 21 is 0 in integer division,
        // and the expected height is 0 without measuring.
        const double limit = 14.0 * static_cast<double>(c.text.size() / 21);
        const double height = limit > 0 ? pf::textmetrics::sizeWithFont_constrainedToSize(
                                              c.text, ZkConfigration::systemFontOfSize(14),
                                              {300, limit}, pf::LineBreakMode::CharWrap)
                                              .height
                                        : 0;
        EXPECT_EQ(help->frame().size.height, height);
        EXPECT_LE(help->frame().size.height, limit);
        panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportLayoutTest, ButtonsStartAsTheEntryRulesWantThem) {
    makePanel({{"reg_support", "1"}, {"regsmsbutton_show", "true"}});
    EXPECT_EQ(button("sendButton")->currentTitle(), "登录");
    EXPECT_FALSE(button("sendButton")->isEnabled());
    EXPECT_TRUE(button("cancelButton")->isEnabled());
    const std::vector<std::pair<int, std::string>> carriers = {
        {5001, "移动"}, {5002, "联通"}, {5003, "电信"}};
    for (const auto& [tag, title] : carriers) {
        EXPECT_EQ(carrier(tag)->currentTitle(), title);
        EXPECT_TRUE(carrier(tag)->isEnabled());
        EXPECT_EQ(carrier(tag)->layer().cornerRadius, 10);
    }
    panel->removeFromSuperview();

    makePanel({{"reg_support", "2"}});
    EXPECT_EQ(button("sendButton")->currentTitle(), "获取通讯码");
    EXPECT_EQ(button("loginButton")->currentTitle(), "确定");
    EXPECT_FALSE(button("sendButton")->isEnabled());
    EXPECT_FALSE(button("loginButton")->isEnabled());
    EXPECT_EQ(field("validateField")->placeholder(), "请输入通讯码");
    EXPECT_FALSE(driver.findByText("请输入您获取的通讯码").empty());
}

// The phone field is edited without moving the content, although scrolling is already on; the code
// field moves it up by 132. Ending the edit must undo both the offset and the scrolling. A second
// of driver time follows each field tap before the offset is read.
TEST_F(ZkRegristerSupportLayoutTest, EditingTheCodeScrollsUpAndATapOutsideScrollsBack) {
    makePanel();
    auto scroll =
        std::dynamic_pointer_cast<pf::ScrollView>(driver.theByClass("ZkActionScrollView"));
    ASSERT_NE(scroll, nullptr);

    driver.tap(field("telphoneField"));
    driver.advance(1);
    EXPECT_EQ(scroll->contentOffset(), (pf::Point{0, 0}));
    EXPECT_EQ(scroll->contentSize(), (pf::Size{320, 616}));
    EXPECT_TRUE(scroll->isScrollEnabled());

    driver.tap(field("validateField"));
    driver.advance(1);
    EXPECT_EQ(scroll->contentOffset(), (pf::Point{0, 132}));

    // A tap on the scroll area that does not move ends the editing.
    closeKeyboard();
    EXPECT_FALSE(field("validateField")->isEditing());
    EXPECT_EQ(scroll->contentOffset(), (pf::Point{0, 0}));
    EXPECT_FALSE(scroll->isScrollEnabled());
}

// The number and code fields bring up the number pad, which leaves the code field and "确定"
// in sight, so that the whole login is done with the pad up; the recommender's field asks for
// numbers and punctuation and gets the full keyboard.
TEST_F(ZkRegristerSupportLayoutTest, TheNumberFieldsBringUpThePadBelowTheCodeFieldAndConfirm) {
    makePanel();
    auto keyboard = pf::Keyboard::shared();
    struct Case {
        const char* id;
        pf::KeyboardType type;
        pf::Keyboard::Layout layout;
    };
    const Case cases[] = {
        {"telphoneField", pf::KeyboardType::NumberPad, pf::Keyboard::Layout::NumberPad},
        {"validateField", pf::KeyboardType::NumberPad, pf::Keyboard::Layout::NumberPad},
        {"recommendField", pf::KeyboardType::NumbersAndPunctuation, pf::Keyboard::Layout::Letters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(field(c.id)->keyboardType(), c.type);
        driver.tap(field(c.id));
        driver.advance(1);
        ASSERT_TRUE(keyboard->isVisible());
        EXPECT_EQ(keyboard->shownInputView(), keyboard);
        EXPECT_EQ(keyboard->layout(), c.layout);
        // The keyboard and the fields are converted with the same null target, so that their edges
        // are in one coordinate space and can be compared.
        const pf::Rect pad = keyboard->convertRect_toView(keyboard->bounds(), nullptr);
        EXPECT_EQ(pad, pf::Keyboard::shownFrame(c.layout));
        // For the two pad fields both views have to lie wholly between the top edge and the pad,
        // before the scroll for the phone field and after it for the code field. The full keyboard
        // is left out of this demand.
        if (c.layout != pf::Keyboard::Layout::Letters) {
            for (const char* id : {"validateField", "loginButton"}) {
                auto view = driver.theByIdentifier(id);
                const pf::Rect r = view->convertRect_toView(view->bounds(), nullptr);
                EXPECT_LE(r.maxY(), pad.minY()) << id;
                EXPECT_GE(r.minY(), 0) << id;
            }
        }
        // Editing the code scrolled the content; the next field is tapped where it rests.
        closeKeyboard();
        driver.advance(1);
        EXPECT_FALSE(keyboard->isVisible());
    }
}

// The shipped settings carry the help text that the panel shows under its buttons.
TEST_F(ZkRegristerSupportLayoutTest, TheShippedHelpTextShowsUnderTheButtons) {
    ZkConfigration::sharedManager()->loadConfigData();
    const std::string help = ZkConfigration::readConfigTextWithKey("reg_help").value_or("");
    ASSERT_NE(help.find("通讯码"), std::string::npos);
    makePanel();
    auto label = std::dynamic_pointer_cast<pf::Label>(placed("helpText"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), help);
    // A height of 1000 leaves room for the text in full. The label's own height is capped by the
    // byte count, and the comparison shows that the cap does not cut the shipped text.
    const pf::Size whole = pf::textmetrics::sizeWithFont_constrainedToSize(
        help, label->font(), {300, 1000}, pf::LineBreakMode::CharWrap);
    EXPECT_GE(label->frame().height(), whole.height);
    // The label must end at 416 or higher up, which leaves 44 free within 460. Starting at 276, as
    // in code login, it may be at most 140 high, which is ten lines of 14.
    EXPECT_LE(label->frame().maxY() + 44, 460);
}

}  // namespace
