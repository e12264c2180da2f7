#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

// The alerts of a page's fund risk check: the customer without an assessment, the expired
// assessment, the customer stage and the mismatch of levels, and the investor's commitment letter
// after a confirmed mismatch; the page makes its confirmations here too. An alert object is shown
// once at a time, and the page's going closes them all with nothing acted on. Main thread only.
class ZkFundRiskAlerts {
public:
    static constexpr int kTagCommitment = 4;

    // What a dismissal leaves to the page; an empty one does nothing.
    struct Answers {
        // The customer declined the assessment: no ordering on the page.
        std::function<void()> refused;
        // The expired assessment was not kept; the mismatch of levels was not accepted.
        std::function<void()> expiredDeclined, mismatchDeclined;
        // The order may go: the mismatch accepted and the letter, where there is one, agreed.
        std::function<void()> proceed;
    };

    // With neverAssessedEnds, a customer never assessed where the broker says so is told that
    // ordering ends, and agreeing ends it too.
    explicit ZkFundRiskAlerts(std::weak_ptr<pf::AlertViewDelegate> delegate,
                              bool neverAssessedEnds = true);
    ~ZkFundRiskAlerts();

    std::shared_ptr<pf::AlertView> make(const std::string& title, const std::string& message,
                                        const std::string& first,
                                        const std::vector<std::string>& others);
    // An alert shown twice would come back after its dismissal: one already up asks nothing new.
    void show(const std::shared_ptr<pf::AlertView>& alert);

    // The helper's notifications, and the mismatch the risk check answered.
    void showNeverAssessed();
    void showExpired();
    void showCustomerStage(int32_t opStatus);
    void showMismatch(const std::string& message);

    // Every alert up (confirmation, the page's own, among them) dismissed with its cancel button,
    // with nothing acted on.
    void closeAll(const std::shared_ptr<pf::AlertView>& confirmation);
    // Acts on the dismissal of one of these alerts (what is left to the page through answers);
    // false for any other alert, which is the page's own. Nothing is acted on while closing.
    bool dismissed(pf::AlertView& alert, int index, const Answers& answers);

    int32_t opStatus() const { return opStatus_; }

private:
    enum class Outcome {
        Closing,
        Handled,
        Refused,
        ExpiredDeclined,
        MismatchDeclined,
        Proceed,
        NotRisk
    };
    Outcome outcomeOf(pf::AlertView& alert, int index);

    std::weak_ptr<pf::AlertViewDelegate> delegate_;
    bool neverAssessedEnds_;
    std::shared_ptr<pf::AlertView> neverAssessed_, expired_, customerStage_, mismatch_;
    std::weak_ptr<pf::AlertView> letter_;
    std::set<const pf::AlertView*> up_;
    bool closing_ = false;
    int32_t opStatus_ = 0;
};
