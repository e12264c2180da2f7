/*
 * Runs a risk questionnaire in two stages on one list view. While _step is 0 the list holds the
 * counter's questions; the checked answers go back encoded, and the scored level is shown in an
 * alert. Accepting it sends the level at once, otherwise the list is refilled with levels to pick
 * from and _step becomes 1. While a picked level is being set _step is 4, which keeps the confirm
 * button from sending a second one. Requests carry a sender id, by which onNetResponse finds the
 * handler of each answer.
 */
#include "trade/suitability/ZkTradeSuitableTestPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Text.h"
#include "trade/bank/ZkBankAlertRelay.h"
#include "trade/packets/ZkSuitabilityPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkTradeSuitableTestPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkTradeSuitableTestPage::createPage);

// A row of the level table. The flag offered tells whether loadRiskSetContext may put the level up
// for choice; levelName ignores it, so codes 0 and 4 still get a name.
struct Level {
    const char* code;
    const char* name;
    bool offered;
};
constexpr Level kLevels[] = {{"0", "默认型", false}, {"1", "保守型", true},  {"2", "稳健型", true},
                             {"3", "积极型", true},  {"4", "放弃型", false}, {"5", "进取型", true},
                             {"6", "激进型", true}};

std::string text(const ZkText& t) {
    return t.value_or("");
}

bool failed(const std::string& errorNo) {
    return !errorNo.empty() && errorNo != "0";
}

}  // namespace

ZkTradeSuitableTestPage::ZkTradeSuitableTestPage(const pf::Rect& frame)
    : ZkQuestionnaireView(frame) {}

std::shared_ptr<ZkTradeSuitableTestPage> ZkTradeSuitableTestPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeSuitableTestPage>(frame);
    page->build("trade/btn_enter_blue");
    // The relay takes the shared page, which does not exist yet while the constructor runs, so it
    // is made here.
    page->alertRelay_ = std::make_shared<zkbank::AlertRelay<ZkTradeSuitableTestPage>>(page);
    return page;
}

std::shared_ptr<pf::Object> ZkTradeSuitableTestPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

std::string ZkTradeSuitableTestPage::levelName(const std::string& code) {
    for (const Level& l : kLevels)
        if (code == l.code) return l.name;
    return code;
}

void ZkTradeSuitableTestPage::send(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender) {
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    sendRequest_Delegate(event);
}

void ZkTradeSuitableTestPage::componentDidDisplay() {
    sendSuitableQuery();
}

void ZkTradeSuitableTestPage::sendSuitableQuery() {
    auto packet = zktrade::stamped<ZkTradeSuitableQuesQuery>();
    packet->setOrganFlag(std::string("0"));
    send(packet, kSenderQuery);
}

bool ZkTradeSuitableTestPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // No answer came: the questions shown stay, a level being set may be set again, and the user
    // is told.
    if (ZkNetworkManager::isNoAnswer(*event)) {
        // Undoes the factor 4 of sendSetSuitablLevel, so 4 becomes 1 and the confirm button works
        // again; a 0 stays 0.
        if (event->getSenderId() == kSenderSetLevel) _step /= 4;
        ZkConfigration::MessageBox(event->getErrorInfo());
        return true;
    }
    switch (event->getSenderId()) {
        case kSenderQuery:
            responseForSuitableQuery(event);
            break;
        case kSenderSubmit:
            responseForSuitableSubmit(event);
            break;
        case kSenderSetLevel:
            responseForSetSuitablLevel(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkTradeSuitableTestPage::responseForSuitableQuery(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeSuitableQuesQuery::initWithEvent(*event);
    // A refused query leaves the questions shown and says why.
    if (answer->isFailure()) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        return;
    }
    _testArray.clear();
    _step = 0;
    // Rows come one per choice, and a change of number opens a new question, so the rows of one
    // question must be adjacent. Both values start unset, not empty, so the first row opens a
    // question whatever its number and _testArray.back() below has an element. Rows (1,A), (1,A),
    // (1,B), (2,B) give question 1 with A and B, and question 2 with B.
    std::optional<std::string> previousNo, previousChoice;
    answer->locateRow(0);
    while (answer->nextRow()) {
        const std::string no = text(answer->getQuestionNo());
        if (!previousNo || *previousNo != no) {
            auto q = std::make_shared<ZkTradeQuestion>();
            q->multiChecked = text(answer->getQuestionKind()) == "1";
            q->questionNO = no;
            const std::string remark = text(answer->getQuestionRemark());
            q->text = no + "." + text(answer->getQuestionText()) +
                      (remark.empty() ? std::string() : "(" + remark + ")");
            _testArray.push_back(q);
            // Without this reset, a question whose first choice has the same id as the last one of
            // the question before would lose it.
            previousChoice.reset();
            previousNo = no;
        }
        const std::string choice = text(answer->getQuestionChoice());
        if (previousChoice && *previousChoice == choice) continue;
        auto a = std::make_shared<ZkTradeAnswer>();
        a->text = text(answer->getChoiceText());
        a->score = text(answer->getChoiceScore());
        a->choiceID = choice;
        _testArray.back()->answers().push_back(a);
        previousChoice = choice;
    }
    setFooterShown(!_testArray.empty());
    reload();
}

std::optional<std::string> ZkTradeSuitableTestPage::encodeAnswers(const Questions& questions) {
    // Question 1 with choice A scoring 5 and question 2 with choice B scoring 3 give
    // "1,A,5;2,B,3": each question ends in ";" and the last one is taken off. An empty list gives
    // an empty string, not none.
    std::string out;
    for (const auto& q : questions) {
        out += q->questionNO + ",";
        bool any = false;
        for (const auto& a : q->answers()) {
            if (!a->checked) continue;
            out += a->choiceID + "," + a->score;
            any = true;
        }
        if (!any) return std::nullopt;
        out += ";";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

void ZkTradeSuitableTestPage::sendSuitableSubmit() {
    auto encoded = encodeAnswers(_testArray);
    if (!encoded) {
        ZkConfigration::MessageBox(kUnfinished);
        return;
    }
    auto packet = zktrade::stamped<ZkTradeSuitableSubmitPacket>();
    packet->setBatchEntrustInfo(*encoded);
    send(packet, kSenderSubmit);
}

void ZkTradeSuitableTestPage::responseForSuitableSubmit(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeSuitableSubmitPacket::initWithEvent(*event);
    if (answer->isFailure() || failed(text(answer->getErrorNo()))) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? "风险等级测评失败，请稍后重试！" : info);
        return;
    }
    const std::string score = text(answer->getTotalScore());
    // Both start as the scored level. A later choice by hand changes riskLevel_ alone, so
    // scoredLevel_ remains the ceiling for loadRiskSetContext.
    riskLevel_ = scoredLevel_ = text(answer->getCorpRiskLevel());
    riskLevelName_ = levelName(riskLevel_);
    const std::string update = text(answer->getUpdateFlag());
    const std::string head =
        "投资有风险，入市须谨慎！\r您的得分为" + score + "分,风险等级为" + riskLevelName_ + "\r";
    std::shared_ptr<pf::AlertView> alert;
    // An absent flag counts as "0": the customer may accept the level. Any other value leaves only
    // the way to the level choice.
    if (update.empty() || update == "0") {
        alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "测评结果", head + "您是否认可？[点击否进入设置]", alertRelay_, "是", {"否"});
        alert->setTag(kTagAccept);
    } else {
        alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "测评结果", head + "风险等级需要设置，确定进入设置", alertRelay_, "确定", {});
        alert->setTag(kTagMustSet);
    }
    alert->show();
}

void ZkTradeSuitableTestPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                  int buttonIndex) {
    // Index 0 of the accept alert is 是, which sets the scored level directly. 否, and any dismissal
    // of the other alert, lead to the choice by hand.
    if (alert.tag() == kTagAccept && buttonIndex == 0) {
        sendSetSuitablLevel();
    } else if (alert.tag() == kTagAccept || alert.tag() == kTagMustSet) {
        loadRiskSetContext();
    }
}

void ZkTradeSuitableTestPage::loadRiskSetContext() {
    _testArray.clear();
    _step = 1;
    auto q = std::make_shared<ZkTradeQuestion>();
    q->text = "   风险等级";
    // A scored level of 3 offers 1, 2 and 3; a scored 5 offers 1, 2, 3 and 5, since 4 is not on
    // offer.
    const int scored = pf::text::intValue(scoredLevel_);
    for (const Level& l : kLevels) {
        // A level chosen by hand is never above the one the answers scored.
        if (!l.offered || pf::text::intValue(l.code) > scored) continue;
        auto a = std::make_shared<ZkTradeAnswer>();
        a->text = l.name;
        // The level code rides in the score field; confirmPressed takes it back from there as
        // riskLevel_.
        a->score = l.code;
        q->answers().push_back(a);
    }
    _testArray.push_back(q);
    setFooterShown(true);
    reload();
}

void ZkTradeSuitableTestPage::sendSetSuitablLevel() {
    if (riskLevel_.empty()) return;
    // Marks the request as under way: 1 becomes 4, which confirmPressed ignores, while 0 stays 0
    // when the scored level was accepted. The return above comes first, so that no multiplication
    // is left without a request to undo it.
    _step *= 4;
    auto packet = zktrade::stamped<ZkTradeSuitableLevelSetPacket>();
    packet->setCorpRiskLevel(riskLevel_);
    send(packet, kSenderSetLevel);
}

void ZkTradeSuitableTestPage::responseForSetSuitablLevel(const std::shared_ptr<ZkNetEvent>& event) {
    _step /= 4;
    auto answer = ZkTradeSuitableLevelSetPacket::initWithEvent(*event);
    if (answer->isFailure() || failed(text(answer->getErrorNo()))) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? "设置风险等级失败，请稍后重试！" : info);
        return;
    }
    ZkConfigration::MessageBox("风险等级成功设置为：" + riskLevel_ + "级," + riskLevelName_ + "!");
    auto config = ZkTradeConfigration::sharedManager();
    // The session follows only after the counter took the level, and the model is changed before
    // updateCorpRiskInfo is called. Without a model just that call is made.
    if (auto model = config->usermodels()) {
        model->setCorpRiskLevel(riskLevel_);
        model->setCorpRiskLevelName(riskLevelName_);
        model->setCorpEndDate(std::string("--"));
    }
    config->updateCorpRiskInfo();
}

void ZkTradeSuitableTestPage::confirmPressed() {
    if (_step == 0) {
        sendSuitableSubmit();
        return;
    }
    if (_step != 1 || _testArray.empty()) return;
    for (const auto& a : _testArray.front()->answers()) {
        if (!a->checked) continue;
        riskLevel_ = a->score;
        riskLevelName_ = a->text;
        sendSetSuitablLevel();
        return;
    }
    ZkConfigration::MessageBox(kNoLevelChosen);
}
