/*
 * Tests the risk questionnaires, from the text in which answers are sent to the level the counter
 * stores. The answer encodings and the check-list sections are tested as plain objects; the rest
 * shows pages in the fixture's window and compares them with the simulator's risk record. On the
 * suitability page control runs from the questionnaire to a scored result, which is either
 * accepted or replaced by a level chosen from a list, and then to the setting of that level.
 * Questions arrive after a page is shown, so a test must wait for them before it answers.
 */
#include "trade/suitability/ZkTradeSuitableTestPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/Label.h"
#include "sim/server/Faults.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/suitability/ZkCheckSectionModel.h"
#include "trade/suitability/ZkFundEvalueteTableView.h"
#include "trade/suitability/ZkTradeFundRiskPage.h"
#include "trade/suitability/ZkTradeFundRiskTestView.h"
#include "trade/suitability/ZkTradeSuitableQueryPage.h"

namespace {

using namespace zkfundtest;
using Questions = ZkQuestionnaireView::Questions;

// A question with its choices (id, text, score), those named in `checked` checked.
std::shared_ptr<ZkTradeQuestion> question(const std::string& no, const std::string& text,
                                          const std::string& remark,
                                          std::vector<std::vector<std::string>> choices,
                                          const std::string& checked) {
    auto q = std::make_shared<ZkTradeQuestion>();
    q->questionNO = no;
    q->text = text;
    q->remark = remark;
    for (auto& c : choices) {
        auto a = std::make_shared<ZkTradeAnswer>();
        a->choiceID = c[0];
        a->text = c[1];
        a->score = c[2];
        // A choice is checked when its id occurs in `checked`, so "AB" checks both A and B, and an
        // empty text checks none of the named choices. An empty id would count as found every
        // time.
        a->checked = checked.find(c[0]) != std::string::npos;
        q->answers().push_back(a);
    }
    return q;
}

TEST(SuitabilityEncodingTest, TheAnswersAreEncodedAsTheCountersTakeThem) {
    // Each question gives its number, the chosen id and the score, and a semicolon stands only
    // between questions.
    const Questions two = {question("1", "", "", {{"A", "a", "2"}, {"B", "b", "4"}}, "A"),
                           question("2", "", "", {{"C", "c", "0"}}, "C")};
    EXPECT_EQ(ZkTradeSuitableTestPage::encodeAnswers(two),
              std::optional<std::string>("1,A,2;2,C,0"));
    // Several checked choices follow each other with no separator: A with score 1 and B with score
    // 2 become "A,1B,2" after the question number.
    const Questions multiple = {
        question("3", "", "", {{"A", "a", "1"}, {"B", "b", "2"}, {"C", "c", "3"}}, "AB")};
    EXPECT_EQ(ZkTradeSuitableTestPage::encodeAnswers(multiple),
              std::optional<std::string>("3,A,1B,2"));
    // The fund encoding also carries the question's text, the choice's text and the remark. An
    // empty remark keeps its comma, and a semicolon closes every question including the last,
    // hence the ending "1,;".
    const Questions fund = {question("1", "T(R)", "R", {{"A", "X", "5"}}, "A"),
                            question("2", "U", "", {{"B", "Y", "1"}}, "B")};
    EXPECT_EQ(ZkFundEvalueteTableView::encodeAnswers(fund),
              std::optional<std::string>("1,T(R),A,X,5,R;2,U,B,Y,1,;"));
    // One open question withholds the whole text; the answered part is not returned alone.
    const Questions unanswered = {question("1", "", "", {{"A", "a", "2"}}, "A"),
                                  question("2", "", "", {{"C", "c", "0"}}, "")};
    EXPECT_FALSE(ZkTradeSuitableTestPage::encodeAnswers(unanswered));
    EXPECT_FALSE(ZkFundEvalueteTableView::encodeAnswers(unanswered));
}

TEST(CheckTableTest, SectionsCheckByTheirKind) {
    ZkCheckSectionModel single;
    single.setTitle("question1");
    ZkCheckSectionModel combined;
    combined.setTitle("question2");
    combined.setBComboCheck(true);
    // Both sections get the same four options, so differences in the result come from the kind
    // alone.
    for (auto* s : {&single, &combined})
        for (int i = 1; i <= 4; ++i)
            s->checkOptions().push_back(ZkCheckOptionModel::optionWithTitle_value(
                "option" + std::to_string(i), std::to_string(i)));
    // The combined section's title was set before its flag, and still carries the suffix that
    // belongs to the flag.
    EXPECT_EQ(single.title(), "question1(单选)");
    EXPECT_EQ(combined.title(), "question2(多选)");
    // In a single-choice section, option 2 replaces option 1, and pressing it again leaves it
    // checked.
    single.checkOptionAtIndex(1);
    single.checkOptionAtIndex(2);
    single.checkOptionAtIndex(2);
    std::vector<bool> checked;
    for (auto& o : single.checkOptions()) checked.push_back(o->checked());
    EXPECT_EQ(checked, (std::vector<bool>{false, false, true, false}));
    // In a combined section each press toggles: 0 goes on, 3 goes on, 0 goes off, so only the last
    // option remains.
    combined.checkOptionAtIndex(0);
    combined.checkOptionAtIndex(3);
    combined.checkOptionAtIndex(0);
    checked.clear();
    for (auto& o : combined.checkOptions()) checked.push_back(o->checked());
    EXPECT_EQ(checked, (std::vector<bool>{false, false, false, true}));
}

class SuitabilityPagesTest : public FundPageFixture {
protected:
    void TearDown() override {
        for (auto& v : shown) {
            // The list holds plain views, so only those that are components are told they
            // disappear. This happens before the base fixture is taken down.
            if (auto c = std::dynamic_pointer_cast<ZkComponent>(v)) c->componentDidDisappear();
        }
        shown.clear();
        FundPageFixture::TearDown();
    }
    // Puts a page on screen in the order its display calls expect and keeps it for TearDown. Data
    // from the counter may still be on its way when this returns, so callers wait for what they
    // need.
    template <class Page>
    std::shared_ptr<Page> show(std::shared_ptr<Page> p) {
        root->view()->addSubview(p);
        p->componentWillDisplay();
        p->componentDidDisplay();
        shown.push_back(p);
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return p;
    }
    // Checks the choice of each question that the pick gives (its row).
    void answerAll(ZkQuestionnaireView& view, const std::function<int(size_t)>& pick) {
        // Questions are the sections of the table, so question i is section i and the pick
        // supplies the row in it.
        for (size_t i = 0; i < view.testArray().size(); ++i)
            view.tableView_willSelectRowAtIndexPath({static_cast<int>(i), pick(i)});
    }
    // Returns the record by value, so the caller can compare it after the lock is released.
    sim::FundRiskRecord record() {
        std::lock_guard lock(server->counters().mutex());
        return sim::fundRiskRecord(*server->counters().state().byFundAccount(kAccount).second);
    }
    std::vector<std::shared_ptr<pf::View>> shown;
};

TEST_F(SuitabilityPagesTest, TheQuestionnaireGroupsTheCountersRowsByQuestionAndChoice) {
    // The handler must be in place before the page is shown, because that is when the
    // questionnaire is requested. Its five rows hold a repeated choice A and, after question 2, a
    // row numbered 1 again but of kind "0". They make three questions, the last with number "1".
    server->registry().on(103, 28339, [this](const sim::Request& r) {
        auto row = [](const char* no, const char* kind, const char* choice) {
            return sim::CounterRow{{"question_no", no},         {"question_kind", kind},
                                   {"question_text", "问"},     {"question_remark", ""},
                                   {"question_choice", choice}, {"choice_text", choice},
                                   {"choice_score", "1"}};
        };
        return server->counters().rows(
            r, {row("1", "1", "A"), row("1", "1", "A"), row("1", "1", "B"), row("2", "0", "A"),
                row("1", "0", "C")});
    });
    auto page = show(ZkTradeSuitableTestPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return page->testArray().size() == 3; }));
    const auto& q = page->testArray();
    EXPECT_EQ(q[0]->text, "1.问");
    // Three rows belong to this question, but the repeated A is folded into one, leaving A and B.
    EXPECT_EQ(q[0]->answers().size(), 2u);
    // Kind "1" allows several choices, kind "0" just one.
    EXPECT_TRUE(q[0]->multiChecked);
    EXPECT_FALSE(q[1]->multiChecked);
    EXPECT_EQ(q[2]->questionNO, "1");
    EXPECT_TRUE(page->footerShown());
    // Several choices of the multiple-choice question, one of the others.
    page->tableView_willSelectRowAtIndexPath({0, 0});
    page->tableView_willSelectRowAtIndexPath({0, 1});
    EXPECT_TRUE(q[0]->answers()[0]->checked && q[0]->answers()[1]->checked);
    // Choosing a checked row of a multiple-choice question again takes the check away.
    page->tableView_willSelectRowAtIndexPath({0, 1});
    EXPECT_FALSE(q[0]->answers()[1]->checked);
    // Showing the page again gives the questionnaire once.
    page->componentDidDisplay();
    settle();
    EXPECT_EQ(page->testArray().size(), 3u);
}

TEST_F(SuitabilityPagesTest, TheScoredLevelIsAcceptedOrLoweredButNeverRaisedByHand) {
    auto page = show(ZkTradeSuitableTestPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return !page->testArray().empty(); }));
    // Nothing is answered yet, so the press must lead to the reminder and not to a result.
    page->confirmPressed();
    auto unfinished = alertShown();
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->message(), ZkTradeSuitableTestPage::kUnfinished);
    tapAlert(0);
    // The last choice of every question scores the most.
    answerAll(*page, [&](size_t i) {
        return static_cast<int>(page->testArray()[i]->answers().size()) - 1;
    });
    page->confirmPressed();
    auto result = alertShown();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title(), "测评结果");
    EXPECT_EQ(
        result->message(),
        "投资有风险，入市须谨慎！\r您的得分为15分,风险等级为进取型\r您是否认可？[点击否进入设置]");
    // Button 1 declines the scored level. The page moves to step 1, where the questionnaire is
    // replaced by a single question whose choices are the levels.
    tapAlert(1);
    ASSERT_EQ(page->step(), 1);
    ASSERT_EQ(page->testArray().size(), 1u);
    std::vector<std::string> offered;
    for (const auto& a : page->testArray()[0]->answers()) offered.push_back(a->text);
    // The list ends at the scored level, so nothing higher can be picked from it.
    EXPECT_EQ(offered, (std::vector<std::string>{"保守型", "稳健型", "积极型", "进取型"}));
    page->confirmPressed();
    auto none = alertShown();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->message(), ZkTradeSuitableTestPage::kNoLevelChosen);
    tapAlert(0);
    page->tableView_willSelectRowAtIndexPath({0, 1});
    page->confirmPressed();
    // The second press comes while the first setting is still out, with the page at step 4. The
    // request count further down confirms that it sent nothing.
    page->confirmPressed();
    EXPECT_EQ(page->step(), 4) << "one setting at a time";
    auto set = alertShown();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->message(), "风险等级成功设置为：2级,稳健型!");
    tapAlert(0);
    // Closing the result returns to the level list, and the new level is held both in the session
    // and at the counter.
    EXPECT_EQ(page->step(), 1);
    EXPECT_EQ(session()->usermodels()->corpRiskLevel(), std::optional<std::string>("2"));
    EXPECT_EQ(record().level, 2);
    EXPECT_EQ(requestsOf("103/240"), 1u);
    // The counter refuses a level above the scored one whoever asks for it.
    page->setRiskLevel("6");
    page->setRiskLevelName("激进型");
    page->sendSetSuitablLevel();
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "所选风险等级高于风险测评结果");
    tapAlert(0);
    EXPECT_EQ(record().level, 2);
}

TEST_F(SuitabilityPagesTest, ALostAnswerIsToldTheQuestionsStayAndTheStepIsSentAgain) {
    auto page = show(ZkTradeSuitableTestPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return !page->testArray().empty(); }));
    const size_t questions = page->testArray().size();
    // The last choice of every question: the scored level is "进取型", below which one is set by
    // hand.
    auto answered = [&] {
        answerAll(*page, [&](size_t i) {
            return static_cast<int>(page->testArray()[i]->answers().size()) - 1;
        });
    };
    // The answers' result was not accepted: a level is chosen by hand.
    auto chooseLevel = [&] {
        // Holds only because the case before this one declined the scored result, so the order of
        // the cases matters.
        ASSERT_EQ(page->step(), 1);
        page->tableView_willSelectRowAtIndexPath({0, 1});
    };
    // questionsAfter is 1 for the level step, because the list of levels counts as one question.
    struct Case {
        const char* what;
        const char* function;
        std::function<void()> before;  // brings the page to the step
        std::function<void()> press;
        size_t questionsAfter;
    } cases[] = {
        {"the questionnaire", "103/28339", [] {}, [&] { page->componentDidDisplay(); }, questions},
        {"the answers", "103/28340", answered, [&] { page->confirmPressed(); }, questions},
        {"the level", "103/240", chooseLevel, [&] { page->confirmPressed(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.before());
        const std::string route = c.function;
        // Dropping the first four characters, "103/", leaves the function number: "103/28340"
        // gives 28340.
        const int32_t function = std::stoi(route.substr(4));
        const size_t sent = requestsOf(c.function);
        // Only the next answer is dropped, so the repeated request below is answered normally. The
        // fault has to be set before the press.
        server->faults().set(103, function, sim::Fault::drop().once());
        c.press();
        // The clock may move on only after the request has reached the server. It then goes one
        // second past the timeout, which is divided by 1000 to turn milliseconds into seconds.
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(c.function) == sent + 1; }));
        advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        auto lost = alertShown();
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->message(), ZkNetworkManager::kTextNoAnswer);
        tapAlert(0);
        EXPECT_EQ(page->testArray().size(), c.questionsAfter) << "what was shown stays";
        // Pressed again, the step goes out again and is answered.
        c.press();
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(c.function) == sent + 2; }));
        // A repeated questionnaire brings no alert to wait for; the other two steps report their
        // result in one. The answers are not given anew before the second press, so they must have
        // survived the loss.
        if (route != "103/28339") {
            auto answer = alertShown();
            ASSERT_TRUE(answer);
            const std::string told = answer->title() + ": " + answer->message();
            EXPECT_NE(told.find(route == "103/240" ? "风险等级成功设置为" : "测评结果"),
                      std::string::npos)
                << told;
            // Declining the scored result opens the level list that the next case starts from;
            // button 0 just closes the last message.
            tapAlert(route == "103/28340" ? 1 : 0);
        }
        settle();
    }
}

TEST_F(SuitabilityPagesTest, AcceptingTheResultSetsTheScoredLevel) {
    auto page = show(ZkTradeSuitableTestPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return !page->testArray().empty(); }));
    // The second choice of every question scores 9 points in all, which is level 3.
    answerAll(*page, [](size_t) { return 1; });
    page->confirmPressed();
    auto result = alertShown();
    ASSERT_TRUE(result);
    EXPECT_NE(result->message().find("您的得分为9分,风险等级为积极型"), std::string::npos);
    // Button 0 accepts the result, and the setting follows without a list of levels.
    tapAlert(0);
    auto set = alertShown();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->message(), "风险等级成功设置为：3级,积极型!");
    tapAlert(0);
    EXPECT_EQ(record().level, 3);
    // Validity is judged by the counter's own date, not by the machine's clock.
    EXPECT_TRUE(sim::fundRiskValid(record(), server->counters().today()));
    auto query = show(ZkTradeSuitableQueryPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    EXPECT_EQ(query->levelLabel()->text(), "当前用户风险等级：3级，积极型");
}

TEST_F(SuitabilityPagesTest, TheNativeFundQuestionnaireSetsTheFundRiskLevel) {
    auto page = show(ZkFundEvalueteTableView::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return !page->testArray().empty(); }));
    window->layoutIfNeeded();
    // The table has one section more than there are questions.
    EXPECT_EQ(page->numberOfSectionsInTableView(), static_cast<int>(page->testArray().size()) + 1);
    EXPECT_TRUE(page->footerShown());
    // The questions read in light text on the page's dark background.
    auto question = std::dynamic_pointer_cast<pf::Label>(page->tableView_viewForHeaderInSection(0));
    ASSERT_TRUE(question);
    // A red part above 0.9 stands in for light text; a dark colour would fail here.
    EXPECT_GT(question->textColor().red, 0.9);
    // The first choice throughout leads to the lowest level, which the counter stores as 1.
    answerAll(*page, [](size_t) { return 0; });
    page->confirmPressed();
    auto result = alertShown();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message(), "投资有风险，入市须谨慎！\r风险等级为保守型\r");
    tapAlert(0);
    EXPECT_EQ(page->riskLevel(), "1");
    EXPECT_EQ(record().level, 1);
    // The fund risk page reads the level back.
    auto risk = show(ZkTradeFundRiskPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    ASSERT_TRUE(pumpUntil([&] { return !risk->riskInfoLabel()->text().empty(); }));
    EXPECT_EQ(risk->riskInfoLabel()->text(), "您的风险等级是保守型");
}

TEST_F(SuitabilityPagesTest, TheFundRiskPageSaysWhenThereIsNoAssessment) {
    {
        // The block ends before the page is shown, so the test does not hold the lock while the
        // server has to answer.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        sim::forgetFundRiskRecord(*customer, *account);
    }
    auto risk = show(ZkTradeFundRiskPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
    // The label is empty until the answer arrives, so waiting for some text keeps the check from
    // running too early.
    ASSERT_TRUE(pumpUntil([&] { return !risk->riskInfoLabel()->text().empty(); }));
    EXPECT_EQ(risk->riskInfoLabel()->text(), ZkTradeFundRiskPage::kNotAssessed);
}

TEST_F(SuitabilityPagesTest, TheCheckListNamesTheFirstSectionLeftOpen) {
    auto view = ZkTradeFundRiskTestView::initWithFrame({0, 0, 700, 560});
    root->view()->addSubview(view);
    ASSERT_TRUE(pumpUntil([&] { return view->questionTable()->checkSections().size() == 3; }));
    auto& sections = view->questionTable()->checkSections();
    // Sections 0 and 2 are answered, which leaves index 1 open. The message counts from one and so
    // names question 2.
    sections[0]->checkOptionAtIndex(0);
    sections[2]->checkOptionAtIndex(3);
    view->_confirmBtnClicked();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "未完成试卷");
    EXPECT_EQ(alert->message(), "第2题未完成");
    // This view was not opened through show(), so TearDown does not know it and the test removes
    // it.
    view->removeFromSuperview();
}

TEST_F(SuitabilityPagesTest, TheResultViewSaysWhenTheAssessmentRunsOut) {
    struct Case {
        const char* end;
        // Both "--" and an empty text count as no end date and give the general reminder. A real
        // date is put into the sentence just as it is stored.
        const char* text;
    } cases[] = {{"--", "请在券商规定时间内再次参加风险评测"},
                 {"", "请在券商规定时间内再次参加风险评测"},
                 {"20271231", "风险评测到期日期为20271231，请在此日期前再次参加风险评测。"}};
    for (const Case& c : cases) {
        // The date has to be in the session before the page is built, so each case sets it first
        // and opens a new page.
        session()->usermodels()->setCorpEndDate(std::string(c.end));
        auto query =
            show(ZkTradeSuitableQueryPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
        EXPECT_EQ(query->endDateLabel()->text(), c.text);
    }
}

}  // namespace
