#pragma once

#include <memory>
#include <optional>
#include <string>

#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/suitability/ZkQuestionnaireView.h"

class ZkNetEvent;

// The fund risk questionnaire answered on the stock counter, which scores it and sets the
// customer's fund risk level; the page shows the level. Main thread only.
class ZkFundEvalueteTableView : public ZkQuestionnaireView, public ZkTradeFuncPage {
public:
    static constexpr const char* kClassName = "ZkFundEvalueteTableView";
    static constexpr int32_t kSenderQuery = 208;
    static constexpr int32_t kSenderAnswer = 209;
    static constexpr const char* kUnfinished = "问卷尚未完成，请检查！";

    explicit ZkFundEvalueteTableView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundEvalueteTableView> initWithFrame(const pf::Rect& frame);
    // For the component factory: an empty frame, menu status 2, navigation status 0.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentWillDisplay() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void confirmPressed() override { sendAnswer(); }

    void sendExercisesSet();
    void sendAnswer();
    // "no,text,choice,choice text,score,remark;" per question; none while one is unanswered.
    static std::optional<std::string> encodeAnswers(const Questions& questions);

    const std::string& riskLevel() const { return riskLevel_; }
    void setRiskLevel(std::string v) { riskLevel_ = std::move(v); }
    const std::string& riskLevelName() const { return riskLevelName_; }
    void setRiskLevelName(std::string v) { riskLevelName_ = std::move(v); }

private:
    void responseForExercisesSet(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAnswer(const std::shared_ptr<ZkNetEvent>& event);
    // Sends a packet made by zktrade::stamped, so that its login columns stand first.
    void send(const std::shared_ptr<class ZkTablePacket>& packet, int32_t sender);

    std::string riskLevel_;
    std::string riskLevelName_;
};
