#pragma once

#include <cstdint>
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

    // What a dismissal leaves to the page.
    enum class Outcome {
        Closing,           // the page is closing its alerts
        Handled,           // done here: a risk setting, the suitability menu, the letter shown
        Refused,           // the customer declined the assessment: no ordering on the page
        ExpiredDeclined,   // the expired assessment was not kept
        MismatchDeclined,  // the mismatch of levels was not accepted
        Proceed,           // the order may go: the mismatch accepted and the letter agreed
        NotRisk,           // none of these alerts: the page's own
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
    Outcome dismissed(pf::AlertView& alert, int index);

    int32_t opStatus() const { return opStatus_; }

private:
    std::weak_ptr<pf::AlertViewDelegate> delegate_;
    bool neverAssessedEnds_;
    std::shared_ptr<pf::AlertView> neverAssessed_, expired_, customerStage_, mismatch_;
    std::weak_ptr<pf::AlertView> letter_;
    std::set<const pf::AlertView*> up_;
    bool closing_ = false;
    int32_t opStatus_ = 0;
};
