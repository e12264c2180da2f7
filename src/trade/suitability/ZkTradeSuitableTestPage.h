#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/suitability/ZkQuestionnaireView.h"

class ZkNetEvent;

// The investor suitability questionnaire on the stock counter: the counter scores the answers
// and proposes a level, which the customer accepts or lowers by hand (never above the scored
// level), and the level is set on the counter and in the session. Main thread only.
class ZkTradeSuitableTestPage : public ZkQuestionnaireView, public ZkTradeFuncPage {
public:
    static constexpr const char* kClassName = "ZkTradeSuitableTestPage";
    static constexpr int32_t kSenderQuery = 100;
    static constexpr int32_t kSenderSubmit = 101;
    static constexpr int32_t kSenderSetLevel = 102;
    static constexpr int kTagAccept = 100;
    static constexpr int kTagMustSet = 101;
    static constexpr const char* kUnfinished = "问卷尚未完成，请检查！";
    static constexpr const char* kNoLevelChosen = "请选择风险等级";

    explicit ZkTradeSuitableTestPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeSuitableTestPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void confirmPressed() override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    void sendSuitableQuery();
    void sendSuitableSubmit();
    void sendSetSuitablLevel();
    void loadRiskSetContext();

    // The answers as the counter takes them ("no,choice,score..." per question, ";" between);
    // none while a question has no checked choice.
    static std::optional<std::string> encodeAnswers(const Questions& questions);
    // The name of a level code, or the code itself.
    static std::string levelName(const std::string& code);

    const std::string& riskLevel() const { return riskLevel_; }
    void setRiskLevel(std::string v) { riskLevel_ = std::move(v); }
    const std::string& riskLevelName() const { return riskLevelName_; }
    void setRiskLevelName(std::string v) { riskLevelName_ = std::move(v); }
    int32_t step() const { return _step; }

private:
    void responseForSuitableQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForSuitableSubmit(const std::shared_ptr<ZkNetEvent>& event);
    void responseForSetSuitablLevel(const std::shared_ptr<ZkNetEvent>& event);
    // Sends a packet made by zktrade::stamped, so that its login columns stand first.
    void send(const std::shared_ptr<class ZkTablePacket>& packet, int32_t sender);

    int32_t _step = 0;
    std::string riskLevel_;
    std::string riskLevelName_;
    // The level the counter scored: the manual choice offers none above it.
    std::string scoredLevel_;
    std::shared_ptr<pf::AlertViewDelegate> alertRelay_;
};
