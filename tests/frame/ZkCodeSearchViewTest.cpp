// The search panel against the simulator's code query, driven through its keypads as the root
// controller's search field drives it.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ZkHotKey.h"
#include "frame/ZkCodeSearchFixture.h"
#include "frame/ZkSearchStockCell.h"
#include "frame/ZkSearchView.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "sim/fixture/Market.h"
#include "support/HotKeyRootRecorder.h"
#include "widgets/ZkKeyboardTransView.h"

namespace zksearchtest {
namespace {

// Stands in for the root controller: owns the field's text and reacts to the panel's keys as
// the root does (append, backspace, return), searching after every key.
class FieldHost : public ZkSearchViewDelegate {
public:
    // The key changes the field first and the search at the end runs on the result. Return takes
    // the same path: if the panel has just opened a row and called cleanSearchField, the field is
    // empty and the results are cleaned; if the field still holds its text, that text is queried
    // again right after the press.
    void keyTapWithType_inputText(int type, const std::string& text) override {
        auto view = panel.lock();
        if (!view) return;
        switch (type) {
            case ZkKeyTypeCharacter:
            case ZkKeyTypeCodeHead:
                field += text;
                break;
            case ZkKeyTypeReturn:
                // A field that starts with the command prefix is handed over whole as a site
                // command; any other text asks for the first row.
                if (field.starts_with(ZkSearchView::kCommandPrefix)) {
                    view->toolForSearchServerSite(field);
                } else {
                    view->switchToFirstResult();
                }
                break;
            case ZkKeyTypeBackspace:
                // Guarded because pop_back on an empty string is undefined. It takes off one byte,
                // which is one character for ASCII codes and letters.
                if (!field.empty()) field.pop_back();
                break;
            default:
                break;
        }
        if (!field.empty()) {
            view->searchForString(field);
        } else {
            view->cleanSearchResults();
        }
    }
    void switchKeyboardToType(int type) override {
        told.push_back("keyboard " + std::to_string(type));
    }
    void dismissSearchView() override {
        told.push_back("dismiss");
        // Dismissing also drops the rows, which is what the tests see when they expect an empty
        // resultArray after something was opened.
        if (auto view = panel.lock()) view->cleanSearchResults();
    }
    void cleanSearchField() override {
        told.push_back("clean");
        field.clear();
    }
    void showRightPageAnimated(bool animated) override {
        told.push_back(animated ? "right animated" : "right");
    }

    // Weak, so that the host never keeps the panel alive. The release test relies on this, and
    // every call through it has to lock first.
    std::weak_ptr<ZkSearchView> panel;
    std::string field;
    // The panel's calls in the order they came. The tests compare the whole vector, so a swapped,
    // missing or extra call fails them.
    std::vector<std::string> told;
};

class CodeSearchViewTest : public CodeSearchFixture {
protected:
    void SetUp() override {
        CodeSearchFixture::SetUp();
        ZkSysConfig::loadLastBrowseStocks();  // as the start-up does
        connect();
        panel = ZkSearchView::initWithFrame({0, 0, 320, 528});
        // The two are wired in both directions: the panel reports keys and closing to the host,
        // and the host calls back into the panel to search. Without the second link every key
        // would return early.
        panel->setDelegate(host);
        host->panel = panel;
        window->addSubview(panel);
        driver.runUntilIdle();
    }
    void TearDown() override {
        panel.reset();
        CodeSearchFixture::TearDown();
    }
    // The keypad key of a type, as shown in the panel's keypad host.
    std::shared_ptr<pf::View> keyOfType(int type) {
        // Takes the first key of the type that is not itself hidden. The result is null when there
        // is none, so callers assert on it before tapping.
        auto keys = driver.find([type](const pf::View& v) {
            auto key = dynamic_cast<const ZkKeyboardKey*>(&v);
            return key && key->keyType() == type && !key->isHidden();
        });
        return keys.empty() ? nullptr : keys.front();
    }
    bool waitForRows() {
        return pumpUntil([this] { return !panel->resultArray().empty(); });
    }
    // The wait ends with the first message of any number, and only then is the list searched for
    // the one that shows a security. Null therefore means either that nothing came in time or that
    // only other messages had come.
    std::shared_ptr<ZkMessage> shown() {
        pumpUntil([this] { return !receiver->messages.empty(); });
        for (const auto& m : receiver->messages) {
            if (m->number == ZkSearchView::kMsgShowSecurity) return m;
        }
        return nullptr;
    }
    // Null both when the parameter is absent and when it holds an object of another class.
    static std::shared_ptr<ZkStockBasicInfo> basicInfoOf(const ZkMessage& message) {
        auto found = message.params().find("basicInfo");
        if (found == message.params().end()) return nullptr;
        return std::dynamic_pointer_cast<ZkStockBasicInfo>(found->second.asObject());
    }

    std::shared_ptr<FieldHost> host = std::make_shared<FieldHost>();
    std::shared_ptr<ZkSearchView> panel;
};

TEST_F(CodeSearchViewTest, TypedCodeReachesItsRowAndTheEnterKeyShowsIt) {
    // Stands before the typing so that the query of the very first key is among those counted.
    watch(200);
    pf::typeOnKeypad(driver, "600048");
    ASSERT_EQ(host->field, "600048");
    ASSERT_TRUE(pumpUntil([this] { return seen.all().size() == 6; }));
    // One query per key, each with the whole field.
    std::vector<std::string> texts;
    for (auto& r : seen.all()) {
        r.table->locateRow(1);
        texts.push_back(r.table->getString("code"));
        EXPECT_EQ(r.table->getLong("count"), 20);
        // Masking and comparing with the mask asks for both bits and ignores the rest: 0x40005
        // would pass, 0x40000 would not.
        EXPECT_EQ(r.table->getLong("type") & 0x40004, 0x40004);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"6", "60", "600", "6000", "60004", "600048"}));
    // Waits for the exact content and not just for some rows, because the answers to the shorter
    // texts, such as "6" or "60", can fill the list first.
    ASSERT_TRUE(pumpUntil(
        [this] { return codesOf(panel->resultArray()) == std::vector<std::string>{"600048"}; }));
    driver.runUntilIdle();
    EXPECT_FALSE(driver.findByText("保润地产").empty());

    auto enter = keyOfType(ZkKeyTypeReturn);
    ASSERT_TRUE(enter);
    driver.tap(enter);
    auto message = shown();
    ASSERT_TRUE(message);
    auto basic = basicInfoOf(*message);
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->code(), "600048");
    EXPECT_EQ(message->params().at("autoSelect").asText(), "false");
    // With the enter key the right page is shown before the panel closes. A tapped row does it the
    // other way round, as the next test expects.
    EXPECT_EQ(host->told, (std::vector<std::string>{"right animated", "dismiss", "clean"}));
    EXPECT_TRUE(panel->resultArray().empty());
    // Opening a security also puts it at the head of the browsed list.
    auto browsed = ZkSysConfig::lastBrowseStocks();
    ASSERT_FALSE(browsed.empty());
    EXPECT_EQ(browsed.front()->getCode(), "600048");
}

TEST_F(CodeSearchViewTest, SelectedRowClosesThePanelBeforeItOpens) {
    panel->searchForString("招远");
    ASSERT_TRUE(waitForRows());
    ASSERT_EQ(codesOf(panel->resultArray()),
              (std::vector<std::string>{"600036", "03968", "580101"}));
    // Section 0, row 1 is the second of the three rows, 03968. A row other than the first shows
    // that the index is used and not simply the first result.
    panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), pf::IndexPath{0, 1});
    auto message = shown();
    ASSERT_TRUE(message);
    EXPECT_EQ(basicInfoOf(*message)->code(), "03968");
    EXPECT_EQ(host->told, (std::vector<std::string>{"dismiss", "clean", "right animated"}));
}

TEST_F(CodeSearchViewTest, HotKeysLeadAndShowNeitherAddButtonNorAddedText) {
    panel->searchForString("60");
    ASSERT_TRUE(waitForRows());
    driver.runUntilIdle();
    const auto& rows = panel->resultArray();
    ASSERT_GE(rows.size(), 2u);
    // The hot key stands at row 0, yet the first code codesOf reports is 600000, so hot keys do
    // not count among the codes.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkHotKey>(rows[0]));
    EXPECT_EQ(codesOf(rows).front(), "600000");

    auto cells = driver.findByClass("ZkSearchStockCell");
    ASSERT_GE(cells.size(), 2u);
    for (const auto& view : cells) {
        auto cell = std::dynamic_pointer_cast<ZkSearchStockCell>(view);
        const bool hotKey = std::dynamic_pointer_cast<ZkHotKey>(cell->stockInfo()) != nullptr;
        // Shown means that the button exists, sits in a superview and is not hidden. A cell can
        // take it away by any of the three, and the check accepts each of them as not shown.
        const bool buttonShown =
            cell->addButton() && cell->addButton()->superview() && !cell->addButton()->isHidden();
        const bool addedShown = cell->stautsLabel() && cell->stautsLabel()->superview() &&
                                !cell->stautsLabel()->isHidden();
        EXPECT_FALSE(hotKey && (buttonShown || addedShown));
        // A stock row must offer the button. This holds only while none of the listed stocks is in
        // my stocks, since adding one takes its button away.
        if (!hotKey) {
            EXPECT_TRUE(buttonShown);
        }
    }
}

using RootRecorder = zktest::HotKeyRootRecorder;

// A typed text, the first row the panel shows for it (with the shipped hot keys and the
// simulator's code table), and what the enter key opens: the security of a code row (message
// 2029), the browsed list with an index first (message 2019), a root controller step, or the
// warning that nothing was found. The enter key is pressed at once, before the typed text's
// answer is in, and again once the rows are shown; both open the same.
TEST_F(CodeSearchViewTest, TheFirstRowOfATypedTextIsWhatTheEnterKeyOpens) {
    auto root = std::make_shared<RootRecorder>();
    // The hot keys' steps go to this recorder instead of a real root controller, so that "HOME" or
    // "BZ" leaves a text in calls that can be compared.
    ZkHotKeyActions::setRootActions(root);
    sim::Market market(1);
    struct Case {
        const char* typed;
        const char* code;  // the first row's, "" for no rows
        const char* name;
        // Opened: "security TYPE-CODE NAME", "browsed TYPE-CODE", a root call, or "no result".
        std::string opened;
    };
    // The types are written in decimal here: 4353 is 0x1101, the type under which the add button
    // test looks up 600048. The code column holds what the first row displays, so "01" shows the
    // hot key's own code while it opens the index 1A0001.
    const Case cases[] = {
        {"600036", "600036", "招远银行", "security 4353-600036 招远银行"},
        {"000001", "000001", "平和银行", "security 4609-000001 平和银行"},
        {"ZYYH", "600036", "招远银行", "security 4353-600036 招远银行"},
        {"zyyh", "600036", "招远银行", "security 4353-600036 招远银行"},
        {"1A0001", "1A0001", "上证指数", "security 4352-1A0001 上证指数"},
        {"00700", "00700", "腾达控股", "security 8449-00700 腾达控股"},
        {"IF2503", "IF2503", "沪深300股指2503", "security 17665-IF2503 沪深300股指2503"},
        {"510050", "510050", "上证五十ETF", "security 4356-510050 上证五十ETF"},
        {"159915", "159915", "创业板ETF", "security 4612-159915 创业板ETF"},
        {"01", "01", "上证指数", "browsed 4352-1A0001"},
        {"03", "03", "深证成指", "browsed 4608-2A01"},
        {"HOME", "HOME", "首页", "home"},
        {"BZ", "BZ", "帮助", "pop helppage 200 100 600 580"},
        {"60", "60", "沪深A股排名", R"(market rankingpage {"sortmartkettype": "60"} 2)"},
        {"31", "31", "创业板排名", R"(market rankingpage {"sortmartkettype": "31"} 2)"},
        {"ZSYH", "", "", "no result"},
        {"999999", "", "", "no result"},
    };
    // Polls the places where an effect can appear: the recorder's calls, the visible alert and the
    // messages. A message found later in the same round overrides the other two. If nothing turns
    // up before the wait ends, the answer is "nothing", which matches no case.
    auto opened = [&]() -> std::string {
        std::string what;
        pumpUntil([&] {
            if (!root->calls.empty()) {
                what = root->calls.front();
            } else if (auto alert = pf::AlertView::visibleAlert()) {
                what = alert->message() == ZkSearchView::kTextNoResult ? "no result"
                                                                       : alert->message();
            }
            // Messages with other numbers are passed over and the wait goes on, unlike in shown(),
            // which stops at the first message of any kind.
            for (const auto& m : receiver->messages) {
                if (m->number == ZkSearchView::kMsgShowSecurity) {
                    auto basic = basicInfoOf(*m);
                    what = basic ? "security " + std::to_string(basic->type()) + "-" +
                                       basic->code() + " " + basic->name()
                                 : "security without its record";
                } else if (m->number == ZkSysConfig::kMsgShowLastBrowse) {
                    // The text is taken from the browsed list and not from the message, so the
                    // index has to be at its head by the time the message is seen.
                    auto browsed = ZkSysConfig::lastBrowseStocks();
                    what = browsed.empty() ? "browsed nothing"
                                           : "browsed " + ZkSysConfig::keyOfCodeInfo(*browsed[0]);
                }
            }
            return !what.empty();
        });
        // All three sources are emptied, or the next press would be judged by what this one left
        // behind.
        root->calls.clear();
        receiver->messages.clear();
        pf::AlertView::discardAllForTesting();
        return what.empty() ? "nothing" : what;
    };
    auto enter = keyOfType(ZkKeyTypeReturn);
    ASSERT_TRUE(enter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The rows shown for the text.
        host->field = c.typed;
        // This call bypasses the host, so its field was set by hand. The return key reads that
        // field to tell a command from a code and to decide whether to search again.
        panel->searchForString(c.typed);
        // Waits for the answer and not for rows, because texts such as "ZSYH" never get any.
        ASSERT_TRUE(pumpUntil([this] { return !panel->answerAwaited(); }));
        // A copy, since opening a row empties the panel's own list.
        const auto rows = panel->resultArray();
        if (*c.code) {
            ASSERT_FALSE(rows.empty());
            driver.runUntilIdle();
            // The cell is requested through the table's data source call, so the test reads the
            // row as the panel fills it.
            auto cell = std::dynamic_pointer_cast<ZkSearchStockCell>(
                panel->tableView_cellForRowAtIndexPath(*panel->tableView(), pf::IndexPath{0, 0}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->codeLabel()->text(), c.code);
            EXPECT_EQ(cell->nameLabel()->text(), c.name);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        // Each security once, named as the code table names it.
        std::set<std::string> securities;
        // The key joins type and code, because the same code may stand for different securities
        // under different types. Rows that are not code rows, such as hot keys, fail the cast and
        // are skipped.
        for (const auto& row : rows) {
            auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row);
            if (!info) continue;
            EXPECT_TRUE(securities.insert(std::to_string(info->type()) + "-" + info->code()).second)
                << info->code() << " twice";
            // The market is asked with a 16-bit type. The largest in the cases, 17665 for IF2503,
            // fits below 32767.
            auto listed = market.find(static_cast<int16_t>(info->type()), info->code());
            ASSERT_TRUE(listed) << info->code();
            EXPECT_EQ(info->name(), listed->name);
        }
        driver.tap(enter);
        EXPECT_EQ(opened(), c.opened) << "once the rows are shown";

        // At once after typing: the answer to the whole text is what opens.
        host->field = c.typed;
        panel->searchForString(c.typed);
        // There is no pumping between the search and the tap. While the field still holds the text
        // the host also repeats the query after the press, so the press has to survive a second
        // search for the same text.
        driver.tap(enter);
        EXPECT_EQ(opened(), c.opened) << "before the answer";
        // The list ends up empty even for the cases that only warn.
        EXPECT_TRUE(panel->resultArray().empty());
    }
    // The actions are set for the whole process and not for this panel, so they are taken back
    // before later tests run.
    ZkHotKeyActions::setRootActions({});
}

TEST_F(CodeSearchViewTest, AddButtonAddsToMyStocksAndClearsTheField) {
    host->field = "600048";
    panel->searchForString("600048");
    ASSERT_TRUE(waitForRows());
    driver.runUntilIdle();
    auto cell =
        std::dynamic_pointer_cast<ZkSearchStockCell>(driver.theByClass("ZkSearchStockCell"));
    ASSERT_TRUE(cell && cell->addButton());
    driver.tap(cell->addButton());
    // 0x1101 is decimal 4353, the type the enter key cases give for the 600 codes.
    EXPECT_TRUE(ZkSysConfig::isMyStockContainCode_type("600048", 0x1101));
    ASSERT_TRUE(cell->stautsLabel());
    EXPECT_EQ(cell->stautsLabel()->text(), "已添加");
    EXPECT_TRUE(cell->stautsLabel()->superview());
    // The button is taken out of the cell, not just hidden, and the label stands in its place.
    EXPECT_FALSE(cell->addButton()->superview());
    EXPECT_EQ(host->field, "");
}

TEST_F(CodeSearchViewTest, EnterWithNoRowsWarns) {
    // Nothing was typed and no search is under way, so the first result is asked for with an empty
    // list. The warning is the only effect: no message goes out.
    host->keyTapWithType_inputText(ZkKeyTypeReturn, "");
    EXPECT_EQ(alertMessage(), "查无结果，请确认!");
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_TRUE(receiver->messages.empty());
}

TEST_F(CodeSearchViewTest, SiteCommands) {
    struct Case {
        const char* command;
        bool connected;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {".help.site.quote", true, "行情服务器名称", "sim"},
        {".help.site.quote", false, "提示", "TCP无连接！"},
        {".help.site.trade", false, "提示", "SSL无连接！"},
        {".help.site.other", true, "提示", ZkSearchView::kTextBadCommand},
    };
    // Answers the site query with one row. The value "sim" is what the first case expects as the
    // alert's text. The row must be appended before its column is set.
    server->registry().on(104, 232, [](const sim::Request&) {
        auto table = std::make_shared<ZkBusinessTable>(104, 232);
        table->addStringColumn("site_name");
        table->appendRow();
        table->setStringValue_String("site_name", "sim");
        return sim::Answer::withTable(table);
    });
    for (const auto& c : cases) {
        // An alert left by the case before would end the wait at once and be compared in place of
        // the new one.
        pf::AlertView::discardAllForTesting();
        // Each case sets the connection itself, so the order of the cases does not matter. The
        // same ".help.site.quote" gives the server's name when connected and the TCP warning when
        // not.
        if (c.connected) {
            ZkNetworkController::connectTCP();
        } else {
            ZkNetworkController::terminateTCP();
        }
        panel->toolForSearchServerSite(c.command);
        pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; });
        EXPECT_EQ(alertTitle(), c.title) << c.command;
        EXPECT_EQ(alertMessage(), c.message) << c.command;
    }
}

TEST_F(CodeSearchViewTest, SwitchButtonCyclesTheStockKeypads) {
    EXPECT_EQ(panel->transView()->keyboardType(), 0);
    EXPECT_EQ(panel->switchButton()->titleForState(pf::ControlStateNormal), "系统");
    struct Step {
        int keypad;
        const char* title;
    };
    // The panel starts on keypad 0, so the first tap leads to 1 and the second back to 0, with the
    // title following each time.
    for (const Step& step : {Step{1, "自定"}, Step{0, "系统"}}) {
        driver.tap(panel->switchButton());
        EXPECT_EQ(panel->transView()->keyboardType(), step.keypad);
        EXPECT_EQ(panel->switchButton()->titleForState(pf::ControlStateNormal), step.title);
    }
    EXPECT_EQ(host->told, (std::vector<std::string>{"keyboard 1", "keyboard 0"}));
    // Three steps from 0 end at 0 again. Switching between just two keypads would end at 1, so
    // this way round is not the one the button takes.
    panel->swithToNextCustomizeKeyboard();
    panel->swithToNextCustomizeKeyboard();
    panel->swithToNextCustomizeKeyboard();
    EXPECT_EQ(panel->transView()->keyboardType(), 0);
}

TEST_F(CodeSearchViewTest, MyStockMessagesRedrawButNotFromThePanelItself) {
    struct Case {
        uint32_t number;
        bool fromPanel;
        bool handled;
    };
    // 4001 to 4003 are handled, and 4000 and 4004 are the neighbours just outside. The last case
    // repeats 4001 with the panel as sender, which must be ignored although the number is a
    // handled one.
    const Case cases[] = {{4001, false, true},  {4002, false, true},  {4003, false, true},
                          {4004, false, false}, {4000, false, false}, {4001, true, false}};
    for (const auto& c : cases) {
        auto message = ZkMessage::create(c.number);
        if (c.fromPanel) message->sender = panel;
        EXPECT_EQ(panel->handleMessage(message), c.handled) << c.number;
    }
    EXPECT_FALSE(panel->handleMessage(nullptr));
}

TEST_F(CodeSearchViewTest, ReleasedPanelIsNeverCalled) {
    panel->searchForString("600");
    // Both holders have to let go, the superview and the test's own pointer, while the query for
    // "600" is still on its way.
    panel->removeFromSuperview();
    panel.reset();
    settle();  // the answer and the my-stocks message find nobody
    ZkMessageCenter::notifyMessage(ZkMessage::create(4001));
    // There is nothing to compare: the test passes when neither the late answer nor the message
    // reaches the released panel and crashes.
    SUCCEED();
}

}  // namespace
}  // namespace zksearchtest
