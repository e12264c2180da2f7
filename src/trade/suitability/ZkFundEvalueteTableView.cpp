/*
 * Runs a risk questionnaire from fetching the questions to showing the resulting level. Displaying
 * the page requests the question set, whose flat rows are grouped into questions and choices for
 * the base class to show and tick. The confirm button turns the ticked choices into one string and
 * sends it, and the answer brings back the risk level. Both answers arrive in onNetResponse, where
 * the sender id picks the handler.
 */
#include "trade/suitability/ZkFundEvalueteTableView.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "trade/packets/ZkSuitabilityPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// The class is registered under two selectors: this one builds the page at the detail frame, the
// next one through createPage with an empty frame and its own menu and navigation status.
const ZkComponentClassRegistrar kRegistrar(ZkFundEvalueteTableView::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkFundEvalueteTableView::initWithFrame(
                                                       ZkTradeFuncPageMaker::detailFrame()));
                                           });
const ZkComponentClassRegistrar kFactoryRegistrar(ZkFundEvalueteTableView::kClassName,
                                                  "createPage:",
                                                  &ZkFundEvalueteTableView::createPage);

// An absent column becomes an empty string, so the code below does not tell absent from empty.
std::string text(const ZkText& t) {
    return t.value_or("");
}

}  // namespace

ZkFundEvalueteTableView::ZkFundEvalueteTableView(const pf::Rect& frame)
    : ZkQuestionnaireView(frame) {
    // Adds a section without rows after the last question. The base class reveals the confirm
    // button when that section's footer height is asked for.
    extraSection_ = true;
    // On the app's dark background.
    questionColor_ = pf::Color::white(1);
}

std::shared_ptr<ZkFundEvalueteTableView> ZkFundEvalueteTableView::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundEvalueteTableView>(frame);
    // Has to follow make_shared: build uses shared_from_this and weak_from_this, which need an
    // owning shared_ptr.
    page->build("trade/btn_enter_blue");
    page->tableView()->setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("appbackbg", "fc"));
    return page;
}

std::shared_ptr<pf::Object> ZkFundEvalueteTableView::createPage(const pf::Value&) {
    auto page = initWithFrame({});
    page->setMenuStatus(2);
    page->setNavigationStatus(0);
    return std::static_pointer_cast<pf::View>(page);
}

void ZkFundEvalueteTableView::send(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender) {
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    sendRequest_Delegate(event);
}

// Each display asks for the questions again, and the answer rebuilds the list, so ticks from an
// earlier display are not kept. The button stays hidden until the table lays out its last section.
void ZkFundEvalueteTableView::componentWillDisplay() {
    setFooterShown(false);
    sendExercisesSet();
}

void ZkFundEvalueteTableView::sendExercisesSet() {
    auto packet = zktrade::stamped<ZkFundRiskQuery>();
    packet->setOrganFlag(std::string("0"));
    packet->setClientType(std::string("0"));
    send(packet, kSenderQuery);
}

bool ZkFundEvalueteTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        return false;
    }
    if (event->getSenderId() == kSenderQuery) responseForExercisesSet(event);
    if (event->getSenderId() == kSenderAnswer) responseForAnswer(event);
    return true;
}

void ZkFundEvalueteTableView::responseForExercisesSet(const std::shared_ptr<ZkNetEvent>& event) {
    // Emptied before the answer is examined, so a failed query leaves an empty table and no old
    // questions.
    _testArray.clear();
    auto answer = ZkFundRiskQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        reload();
        return;
    }
    // Each row carries one choice together with its question, and only neighbouring rows are
    // compared. Rows 1/A, 1/A, 1/B, 2/A give question 1 with A and B and question 2 with A. Rows
    // of one question must therefore stand together: the order 1, 2, 1 would make three questions.
    std::optional<std::string> previousNo, previousChoice;
    answer->locateRow(0);
    while (answer->nextRow()) {
        const std::string no = text(answer->getQuCode());
        if (!previousNo || *previousNo != no) {
            auto q = std::make_shared<ZkFundTradeQuestion>();
            q->questionNO = no;
            q->remark = text(answer->getRemark());
            const std::string base = text(answer->getQuText());
            q->text = q->remark.empty() ? base : base + "(" + q->remark + ")";
            _testArray.push_back(q);
            // Without this reset, a question starting with the same choice id that ended the
            // previous one would lose its first choice.
            previousChoice.reset();
            previousNo = no;
        }
        const std::string choice = text(answer->getQuChoice());
        if (previousChoice && *previousChoice == choice) continue;
        auto a = std::make_shared<ZkFundTradeAnswer>();
        a->text = text(answer->getChoiceText());
        a->score = text(answer->getChoiceScore());
        a->choiceID = choice;
        // The list cannot be empty here: previousNo starts unset, so the first row always opens a
        // question, even when its number is empty.
        _testArray.back()->answers().push_back(a);
        previousChoice = choice;
    }
    reload();
}

// Question 3 with text T, remark R and ticked choice B ("Yes", score 5) becomes "3,T,B,Yes,5,R;".
// An empty list gives an empty string, not nullopt.
std::optional<std::string> ZkFundEvalueteTableView::encodeAnswers(const Questions& questions) {
    std::string out;
    for (const auto& q : questions) {
        out += q->questionNO + "," + q->text + ",";
        bool any = false;
        for (const auto& a : q->answers()) {
            if (!a->checked) continue;
            out += a->choiceID + "," + a->text + "," + a->score + "," + q->remark;
            any = true;
        }
        // One question without a tick discards the whole string, so a partly answered
        // questionnaire is never sent.
        if (!any) return std::nullopt;
        out += ";";
    }
    return out;
}

void ZkFundEvalueteTableView::sendAnswer() {
    auto encoded = encodeAnswers(_testArray);
    if (!encoded) {
        ZkConfigration::MessageBox(kUnfinished);
        return;
    }
    auto packet = zktrade::stamped<ZkFundSetRiskPacket>();
    packet->setOrganFlag(std::string("0"));
    packet->setCommBatchEntrustInfo(*encoded);
    send(packet, kSenderAnswer);
}

void ZkFundEvalueteTableView::responseForAnswer(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundSetRiskPacket::initWithEvent(*event);
    if (answer->isFailure()) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? "风险等级测评失败，请稍后重试！" : info);
        return;
    }
    riskLevel_ = text(answer->getClientRisklevel());
    riskLevelName_ = text(answer->getClientRisklevelName());
    // The level itself stands in for a missing name: level "3" without a name is shown as
    // "风险等级为3".
    if (riskLevelName_.empty()) riskLevelName_ = riskLevel_;
    ZkConfigration::MessageBox("投资有风险，入市须谨慎！\r风险等级为" + riskLevelName_ + "\r");
}
