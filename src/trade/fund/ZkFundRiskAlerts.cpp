/*
 * Makes the fund risk alerts, keeps track of those on screen and turns their dismissals into
 * outcomes. The show functions choose the text and enter the alert in up_. The page passes its
 * dismissal callback to dismissed, where outcomeOf classifies the alert and the button, and the
 * matching answer callback runs. Some outcomes are dealt with here, such as asking the helper for
 * a risk assessment. An accepted mismatch may lead to a second alert, the commitment letter, whose
 * agreement then gives Proceed.
 */
#include "trade/fund/ZkFundRiskAlerts.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkViewController.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/fund/ZkFundOrderPage.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

std::shared_ptr<ZkFundBusinessSupport> helper() {
    return ZkFundBusinessSupport::sharedManager();
}

// A key without a value reads as empty text, so callers can't tell it from an empty setting.
std::string configText(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

bool neverAssessedEndsOrdering() {
    return configText(ZkFundOrderPage::kKeyNeverDone) == "1";
}

}  // namespace

ZkFundRiskAlerts::ZkFundRiskAlerts(std::weak_ptr<pf::AlertViewDelegate> delegate,
                                   bool neverAssessedEnds)
    : delegate_(std::move(delegate)), neverAssessedEnds_(neverAssessedEnds) {
    // These three alerts are reused for the life of this object, with their text set when they are
    // shown; mismatch_ waits for its first message.
    neverAssessed_ = make("提示", "", "确定", {"取消"});
    expired_ = make("提示", ZkFundOrderPage::textE(), "确定", {"取消"});
    customerStage_ = make("提示", "", "确定", {"取消"});
}

ZkFundRiskAlerts::~ZkFundRiskAlerts() = default;

std::shared_ptr<pf::AlertView> ZkFundRiskAlerts::make(const std::string& title,
                                                      const std::string& message,
                                                      const std::string& first,
                                                      const std::vector<std::string>& others) {
    // The agreeing title goes in as the cancel button: outcomeOf reads index 0 as agreement and
    // other indexes as a refusal.
    return pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, delegate_, first, others);
}

void ZkFundRiskAlerts::show(const std::shared_ptr<pf::AlertView>& alert) {
    // The insert fails for an alert already up, which makes a repeated show do nothing; outcomeOf
    // or closeAll takes the entry out again.
    if (!alert || !up_.insert(alert.get()).second) return;
    alert->show();
}

void ZkFundRiskAlerts::showNeverAssessed() {
    if (ZkRequirementsConfig::checkFunctionAddedWithId(ZkFundOrderPage::kFuncSuitability)) {
        neverAssessed_->setMessage(ZkFundOrderPage::textA());
    } else if (neverAssessedEnds_ && neverAssessedEndsOrdering()) {
        // This notice has a single button, which setMessage can't arrange, so the member is
        // replaced and outcomeOf then recognises the new object.
        neverAssessed_ = make("提示", ZkFundOrderPage::textC(), "确定", {});
    } else {
        neverAssessed_->setMessage(ZkFundOrderPage::textB());
    }
    show(neverAssessed_);
}

void ZkFundRiskAlerts::showExpired() {
    show(expired_);
}

void ZkFundRiskAlerts::showCustomerStage(int32_t opStatus) {
    // Kept for the dismissal, since the same alert serves three statuses and outcomeOf must know
    // which one was shown.
    opStatus_ = opStatus;
    switch (opStatus) {
        case 0:
            customerStage_->setMessage(ZkFundOrderPage::textD());
            break;
        case 3:
            customerStage_->setMessage(ZkFundOrderPage::textE());
            break;
        case 2:
            customerStage_->setMessage(ZkFundOrderPage::textF());
            break;
        default:
            return;
    }
    show(customerStage_);
}

void ZkFundRiskAlerts::showMismatch(const std::string& message) {
    if (!mismatch_)
        mismatch_ = make("提示", message, "确定", {"取消"});
    else
        mismatch_->setMessage(message);
    show(mismatch_);
}

void ZkFundRiskAlerts::closeAll(const std::shared_ptr<pf::AlertView>& confirmation) {
    // Set before the loop because closing presses the cancel button, which here means agreement:
    // without the flag, a dismissal reported meanwhile could send an order.
    closing_ = true;
    // The list holds its own shared references, so an alert outlives its dismissal even if a
    // callback lets go of it.
    for (const auto& alert :
         {neverAssessed_, expired_, customerStage_, mismatch_, confirmation, letter_.lock()}) {
        if (alert && up_.count(alert.get()))
            alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
    }
    up_.clear();
    closing_ = false;
}

bool ZkFundRiskAlerts::dismissed(pf::AlertView& alert, int index, const Answers& answers) {
    // A missing callback still counts as consumed, so the page doesn't take the alert for its own.
    auto run = [](const std::function<void()>& fn) {
        if (fn) fn();
        return true;
    };
    switch (outcomeOf(alert, index)) {
        case Outcome::Refused:
            return run(answers.refused);
        case Outcome::ExpiredDeclined:
            return run(answers.expiredDeclined);
        case Outcome::MismatchDeclined:
            return run(answers.mismatchDeclined);
        case Outcome::Proceed:
            return run(answers.proceed);
        case Outcome::Closing:
        case Outcome::Handled:
            return true;
        case Outcome::NotRisk:
            break;
    }
    return false;
}

ZkFundRiskAlerts::Outcome ZkFundRiskAlerts::outcomeOf(pf::AlertView& alert, int index) {
    // Comes first, even while closing, so that any dismissed alert, the page's confirmation
    // included, can be shown again.
    up_.erase(&alert);
    if (closing_) return Outcome::Closing;
    if (&alert == neverAssessed_.get()) {
        if (index != 0) return Outcome::Refused;
        if (ZkRequirementsConfig::checkFunctionAddedWithId(ZkFundOrderPage::kFuncSuitability)) {
            auto root = ZkViewController::sharedManager();
            if (!root) return Outcome::Handled;
            auto it = root->componentsDic().find("tradehome");
            if (it == root->componentsDic().end()) return Outcome::Handled;
            if (auto frame = std::dynamic_pointer_cast<ZkTradeMainPage>(it->second))
                frame->switchToTabType(8);
            return Outcome::Handled;
        }
        // With the single-button notice, agreeing has the same result as refusing: ordering ends.
        if (neverAssessedEnds_ && neverAssessedEndsOrdering()) return Outcome::Refused;
        helper()->sendFundRiskSetting();
        return Outcome::Handled;
    }
    if (&alert == expired_.get()) {
        if (index != 0) return Outcome::ExpiredDeclined;
        helper()->sendFundRiskSetting();
        return Outcome::Handled;
    }
    if (&alert == customerStage_.get()) {
        if (index != 0) return Outcome::Refused;
        // Agreeing to status 0 or 3 asks for the assessment; agreeing to status 2 marks the user
        // model as tested, if there is one.
        if (opStatus_ == 0 || opStatus_ == 3) {
            helper()->sendFundRiskSetting();
        } else if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
            model->setDefaultRiskTested(true);
        }
        return Outcome::Handled;
    }
    if (&alert == mismatch_.get()) {
        if (index != 0) return Outcome::MismatchDeclined;
        const std::string letter = configText(ZkFundOrderPage::kKeyDangerPrompt);
        // Without a configured letter the accepted mismatch is enough and the order proceeds at
        // once.
        if (letter.empty()) return Outcome::Proceed;
        auto commitment = make("投资者承诺函", letter, "同意", {"不同意"});
        commitment->setTag(kTagCommitment);
        letter_ = commitment;
        show(commitment);
        return Outcome::Handled;
    }
    // The letter is known by its tag, not its pointer, so a page must not give tag 4 to alerts of
    // its own. Declining it runs no answer.
    if (alert.tag() == kTagCommitment) return index == 0 ? Outcome::Proceed : Outcome::Handled;
    return Outcome::NotRisk;
}
