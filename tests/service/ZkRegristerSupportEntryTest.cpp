// The registration panel without a server: the entry rules, the countdowns on the manual clock,
// the carrier SMS targets and the composer, the length check before a send, and the way out.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/MessageComposer.h"
#include "service/ZkRegristerSupportFixture.h"

namespace {

using zkregtest::Options;

// The tests build the panel from a few settings, then type, tap and advance a manual clock through
// the driver, so a 60-second countdown needs no real waiting. Text typed through the driver passes
// the panel's change rule, which limits the length and switches the matching button. Text put in
// with setText skips that rule, which is how the tests reach the second check made when a button
// is pressed. The carrier buttons take their own path, from the reg_no setting to an SMS composer,
// and share one countdown timer with the send button.
class ZkRegristerSupportEntryTest : public zkregtest::PanelFixture {};

TEST_F(ZkRegristerSupportEntryTest, TheNumberEnablesSendAtElevenAndTakesNoTwelfth) {
    makePanel();
    auto send = button("sendButton");
    typeInto("telphoneField", "1380013800");
    EXPECT_FALSE(send->isEnabled());
    driver.typeText("0");
    EXPECT_TRUE(send->isEnabled());
    // The twelfth digit is refused as a whole: the text stays at eleven and the button stays
    // enabled.
    driver.typeText("9");
    EXPECT_EQ(field("telphoneField")->text(), "13800138000");
    EXPECT_TRUE(send->isEnabled());
    driver.deleteBackward();
    EXPECT_EQ(field("telphoneField")->text(), "1380013800");
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(ZkRegristerSupportEntryTest, TheCodeEnablesConfirmAtSixAndTheRecommenderStopsAtEleven) {
    makePanel();
    typeInto("validateField", "12345");
    EXPECT_FALSE(button("loginButton")->isEnabled());
    // The 6 completes the code and the 7 is refused, so the button must survive a refused
    // character.
    driver.typeText("67");
    EXPECT_EQ(field("validateField")->text(), "123456");
    EXPECT_TRUE(button("loginButton")->isEnabled());

    // Twelve digits go in and eleven stay. Send follows the telephone number alone, so a full
    // recommender does not enable it.
    typeInto("recommendField", "139001390001");
    EXPECT_EQ(field("recommendField")->text(), "13900139000");
    EXPECT_FALSE(button("sendButton")->isEnabled());
}

TEST_F(ZkRegristerSupportEntryTest, TheRulesByPositionAndLength) {
    makePanel();
    // The rule is called directly, since typing through the driver would not give control over the
    // range and the replacement.
    struct Case {
        const char* name;
        const char* fieldId;
        std::string text;
        pf::Range range;
        std::string replacement;
        bool accepted;
        std::optional<bool> enabled;  // the field's button afterwards; none: untouched
    };
    // The upper limit applies to text added at the end: 3 + 8 characters make 11 and pass, 3 + 9
    // make 12 and fail. A paste in the middle is let through even when 11 + 3 make 14, but send is
    // then disabled because the length is not 11. A range that starts past the end is refused.
    const std::vector<Case> cases = {
        {"a paste inside the number is taken, and disables send",
         "telphoneField",
         "13800138000",
         {3, 0},
         "999",
         true,
         false},
        {"a paste at the end that makes 11",
         "telphoneField",
         "138",
         {3, 0},
         "00138000",
         true,
         true},
        {"a paste at the end past 11",
         "telphoneField",
         "138",
         {3, 0},
         "001380001",
         false,
         std::nullopt},
        {"an insertion past the end", "telphoneField", "138", {12, 0}, "1", false, std::nullopt},
        {"a deletion", "validateField", "123456", {5, 1}, "", true, false},
        {"a code of 6 at once", "validateField", "", {0, 0}, "123456", true, true},
        {"a 7th code character", "validateField", "123456", {6, 0}, "7", false, std::nullopt},
        {"the recommender's 12th",
         "recommendField",
         "13900139000",
         {11, 0},
         "1",
         false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(c.fieldId);
        f->setText(c.text);
        // The recommender is paired with the send button to prove that its field leaves that
        // button alone.
        auto b = std::string(c.fieldId) == "validateField" ? button("loginButton")
                                                           : button("sendButton");
        // The button starts in the opposite state to the expected one, so a rule that does nothing
        // cannot pass. Where no change is expected it starts enabled and has to stay so.
        b->setEnabled(!c.enabled.value_or(false));
        const bool before = b->isEnabled();
        EXPECT_EQ(panel->textField_shouldChangeCharactersInRange_replacementString(*f, c.range,
                                                                                   c.replacement),
                  c.accepted);
        EXPECT_EQ(b->isEnabled(), c.enabled.value_or(before));
    }
    // Fields that are not the panel's take nothing.
    auto stranger = pf::TextField::withFrame({0, 0, 10, 10});
    EXPECT_FALSE(
        panel->textField_shouldChangeCharactersInRange_replacementString(*stranger, {0, 0}, "1"));
}

TEST_F(ZkRegristerSupportEntryTest, TheCodeCountdownCountsFromTheProtectTime) {
    makePanel({{"reg_protect_time", "60"}});
    auto send = button("sendButton");
    typeInto("telphoneField", "13800138000");
    closeKeyboard();
    driver.tap(send);
    dismissAlerts();
    // Before the first tick the button still reads and works as before.
    EXPECT_EQ(send->currentTitle(), "获取通讯码");
    EXPECT_TRUE(send->isEnabled());

    driver.advance(1);
    // The first tick, one second after the tap, shows the full 60 and not 59. After 59 more it
    // reads 1, and the tick at second 61 restores the title and the button.
    EXPECT_EQ(send->titleForState(pf::ControlStateNormal), "获取通讯码(60s 后可以点击)");
    EXPECT_FALSE(send->isEnabled());
    driver.advance(59);
    EXPECT_EQ(send->titleForState(pf::ControlStateNormal), "获取通讯码(1s 后可以点击)");
    EXPECT_FALSE(send->isEnabled());
    driver.advance(1);
    EXPECT_EQ(send->titleForState(pf::ControlStateNormal), "获取通讯码");
    EXPECT_TRUE(send->isEnabled());
    // A finished countdown also lets go of its timer, so a null timer means that none is running.
    EXPECT_EQ(panel->getTimer(), nullptr);
}

TEST_F(ZkRegristerSupportEntryTest, NoProtectTimeMeansNoCountdown) {
    for (const char* time : {"0", "-5", ""}) {
        SCOPED_TRACE(time);
        // Settings from the previous row would otherwise remain, and the last row, which sets no
        // protect time at all, would read the one before it.
        ZkConfigration::resetForTesting();
        makePanel(std::string(time).empty() ? Options{} : Options{{"reg_protect_time", time}});
        typeInto("telphoneField", "13800138000");
        closeKeyboard();
        driver.tap(button("sendButton"));
        // Two seconds go past the first tick, the moment when a countdown would have changed the
        // title.
        driver.advance(2);
        EXPECT_TRUE(button("sendButton")->isEnabled());
        EXPECT_EQ(button("sendButton")->currentTitle(), "获取通讯码");
        panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportEntryTest, ANewCarrierTakesTheCountdownOverAndTheOldOneComesBack) {
    // The entry for 0 is the fallback target, so both carriers tapped here have somewhere to send
    // to.
    makePanel({{"reg_support", "1"},
               {"regsmsbutton_show", "true"},
               {"reg_protect_time", "30"},
               {"reg_no", "0:10658:ZC"}});
    driver.tap(carrier(5001));
    driver.advance(1);
    EXPECT_EQ(carrier(5001)->titleForState(pf::ControlStateNormal), "移动(30s )");
    EXPECT_FALSE(carrier(5001)->isEnabled());

    // The first carrier gets its title back and is enabled within the tap itself, before any tick.
    // Only one countdown runs at a time, so nothing would restore that button later.
    driver.tap(carrier(5002));
    EXPECT_EQ(carrier(5001)->titleForState(pf::ControlStateNormal), "移动");
    EXPECT_TRUE(carrier(5001)->isEnabled());
    driver.advance(1);
    EXPECT_EQ(carrier(5002)->titleForState(pf::ControlStateNormal), "联通(30s )");
    // The label read 30 after the first tick; 29 more ticks bring it to 1 and the thirtieth
    // restores the button.
    driver.advance(30);
    EXPECT_EQ(carrier(5002)->titleForState(pf::ControlStateNormal), "联通");
    EXPECT_TRUE(carrier(5002)->isEnabled());
    EXPECT_EQ(panel->getTimer(), nullptr);
}

TEST_F(ZkRegristerSupportEntryTest, SmsTargetsAreReadFromTheirEntries) {
    struct Case {
        const char* name;
        std::string regNo;
        std::map<std::string, std::string> targets;
    };
    // Entries are separated by commas and their parts by colons: carrier, number, text. Each part
    // is trimmed, line breaks included, and the last two are joined with a hyphen, so " 1 : 10086
    // : ZC " becomes "10086-ZC" under "1". An entry with fewer than three parts or an empty one is
    // dropped without harming its neighbours.
    const std::vector<Case> cases = {
        {"three carriers and a fallback, trimmed",
         " 1 : 10086 : ZC ,2:10010:ZC2,\n3:10000:ZC3 , 0:95500:KH",
         {{"1", "10086-ZC"}, {"2", "10010-ZC2"}, {"3", "10000-ZC3"}, {"0", "95500-KH"}}},
        {"two parts, or an empty part, are ignored", "1:10086,2::ZC,3:10000:,:1:2", {}},
        {"a fourth part is ignored", "1:10086:ZC:extra", {{"1", "10086-ZC"}}},
        {"a later entry replaces an earlier one", "1:1:a,1:2:b", {{"1", "2-b"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        makePanel({{"reg_no", c.regNo}});
        EXPECT_EQ(panel->smsTargets(), c.targets);
        panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportEntryTest, ACarrierButtonFillsTheComposerOrSaysItCannot) {
    // The presenter collects the composers here so that their content can be read. It refers to
    // this local list, so it has to be removed before the test ends.
    std::vector<std::shared_ptr<pf::MessageComposer>> shown;
    ZkRegristerSupportWidgets::setComposerPresenter(
        [&shown](const std::shared_ptr<pf::MessageComposer>& c) { shown.push_back(c); });
    makePanel({{"reg_support", "1"},
               {"regsmsbutton_show", "true"},
               {"reg_no", "1:10086:ZC-88,0:95500:KH"}});

    driver.tap(carrier(5001));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->recipients(), std::vector<std::string>{"10086"});
    // The text contains a hyphen of its own. The target is kept as "10086-ZC-88", so only the
    // first hyphen may separate the number from the text.
    EXPECT_EQ(shown[0]->body(), "ZC-88");
    // Without its own entry a carrier takes the fallback.
    driver.tap(carrier(5003));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->recipients(), std::vector<std::string>{"95500"});
    EXPECT_EQ(shown[1]->body(), "KH");

    // Cancelled, the composer goes and the user is warned; sent, nothing is said.
    shown[1]->cancelButton()->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(alertMessage(), "取消短信发送会导致注册不成功，确认取消？");
    dismissAlerts();
    // The panel drops its composer after a cancel, so the next carrier tap can open a new one.
    EXPECT_EQ(panel->messageComposer(), nullptr);
    driver.tap(carrier(5002));
    shown.back()->sendButton()->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(alertMessage(), std::nullopt);
    panel->removeFromSuperview();

    ZkConfigration::resetForTesting();
    // Neither carrier 1 nor the fallback 0 has an entry, so there is nothing to fill in: the alert
    // appears and the count stays at the three composers opened before.
    makePanel({{"reg_support", "1"}, {"regsmsbutton_show", "true"}, {"reg_no", "2:10010:ZC"}});
    driver.tap(carrier(5001));
    EXPECT_EQ(alertMessage(), "短信发送失败，请您手动发送短信进行注册");
    EXPECT_EQ(shown.size(), 3u);
    ZkRegristerSupportWidgets::setComposerPresenter(nullptr);
}

TEST_F(ZkRegristerSupportEntryTest, EverySendChecksTheNumberAsItFinallyIs) {
    makePanel();
    // A pasted text the typing rules let through, with the button enabled by a countdown's end.
    field("telphoneField")->setText("138001380001");
    button("sendButton")->setEnabled(true);
    driver.tap(button("sendButton"));
    EXPECT_EQ(alertMessage(), "请先输入11位手机号，再登录");
    dismissAlerts();

    field("telphoneField")->setText("1380013800");
    // The code is complete, so the notice below can only be about the ten-digit number, which is
    // checked before the code.
    field("validateField")->setText("123456");
    button("loginButton")->setEnabled(true);
    driver.tap(button("loginButton"));
    EXPECT_EQ(alertMessage(), "请先输入11位手机号，再登录");
    dismissAlerts();

    field("telphoneField")->setText("13800138000");
    // With the number now right, the check moves on to the code and finds it empty.
    field("validateField")->setText("");
    driver.tap(button("loginButton"));
    EXPECT_EQ(alertMessage(), "请输入通讯码");
    dismissAlerts();

    // The recommender is the server's to judge: a short one brings no notice of the panel's.
    field("recommendField")->setText("1390013900");
    driver.tap(button("sendButton"));
    EXPECT_EQ(alertMessage(), std::nullopt);
    dismissAlerts();

    // An empty number: nothing at all.
    field("telphoneField")->setText("");
    // An empty number is treated differently from one of the wrong length: the press is ignored
    // without a notice.
    driver.tap(button("sendButton"));
    EXPECT_EQ(alertMessage(), std::nullopt);
}

TEST_F(ZkRegristerSupportEntryTest, CancelTellsTheHostAndTheHotlineIsDialled) {
    // The number holds an ordinary hyphen and a full-width one. Both have to go from the tel link,
    // which leaves 955588.
    makePanel({{"sercices_telephone", "95-55－88"}});
    panel->teleButtonPressed();
    ASSERT_FALSE(pf::Application::shared().openedURLs().empty());
    EXPECT_EQ(pf::Application::shared().openedURLs().back(), "tel://955588");
    // The notice gives the number as the settings write it, not the link.
    EXPECT_FALSE(driver.findByText("本机不能拨打电话，请手动拨打：95-55－88").empty());

    std::weak_ptr<ZkRegristerSupportWidgets> watch = panel;
    // Leaving does two things: the host receives its unlogin call, and the panel takes itself out
    // of the view tree.
    driver.tap(button("cancelButton"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"unlogin"});
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(ZkRegristerSupportEntryTest, APanelThatGoesAwayStopsItsCountdown) {
    makePanel({{"reg_protect_time", "60"}});
    typeInto("telphoneField", "13800138000");
    closeKeyboard();
    driver.tap(button("sendButton"));
    dismissAlerts();
    // The test holds its own reference to the timer so that it can still ask about it after the
    // panel has let go.
    auto timer = panel->getTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isValid());

    std::weak_ptr<ZkRegristerSupportWidgets> watch = panel;
    panel->removeFromSuperview();
    // The timer stops on removal from the view tree, while the fixture still holds the panel; it
    // does not wait for the destructor.
    EXPECT_FALSE(timer->isValid());
    panel.reset();
    // Advancing past the next tick gives anything still scheduled its chance to run. The expired
    // pointer then shows that neither the timer nor a pending call keeps the panel alive.
    driver.advance(2);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
