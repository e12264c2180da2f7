#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trade/cash/ZkCashPageSkeleton.h"
#include "widgets/ZkCheckBoxWidgets.h"
#include "widgets/ZkDatePickerView.h"

// The part of the agreement status and retained amount pages that works on the customer's
// agreement as the counter returns it (the first row of its agreement query): the agreement's
// fields, and the choice between "长期有效" and an end date. The counter answers an end date as
// the long-term mark "00000000" or a day; the long-term choice sends no date at all, which the
// counter takes as without end.
class ZkCashContractPage : public ZkCashPageSkeleton, public ZkCheckBoxWidgetsDelegate {
public:
    static constexpr int32_t kSenderContract = 201;
    static constexpr const char* kLongTerm = "00000000";
    static constexpr const char* kNoContract = zkcash::kNoAgreement;

    using ZkCashPageSkeleton::ZkCashPageSkeleton;

    void componentWillDisplay() override { sendCashProductRegQuery(); }
    void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override;
    void sendCashProductRegQuery();

    const std::shared_ptr<ZkCheckBoxWidgets>& longValidCheckBox() const {
        return _cashLongValidChkBox;
    }
    const std::shared_ptr<ZkDatePickerView>& chooseDate() const { return _chooseDate; }
    const std::shared_ptr<pf::Label>& deadLineLabel() const { return _cashSetDeadLine; }
    const std::string& codeStr() const { return codeStr_; }
    const std::string& companyStr() const { return companyStr_; }

protected:
    // Makes the check box and the date row into the form.
    void buildValidityRows();
    // The date column the request carries: none while the box is checked, else the day shown,
    // or empty text when no day is shown.
    std::optional<std::string> endDate() const;
    // The line of the confirmation that says the validity.
    std::string validityLine() const;
    // The agreement of the answer; the subclass shows it.
    virtual void showContract(const std::string& dateSource) = 0;
    void handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) override;
    // The agreement may have changed: it is asked again.
    void askFiguresAgain() override { sendCashProductRegQuery(); }
    // The validity as the confirmation showed it: the line and the date column.
    struct Validity {
        std::string line;
        std::optional<std::string> endDate;
    };
    Validity validity() const { return {validityLine(), endDate()}; }
    // The date row follows the box.
    void takeValidity(const std::string& date);

    std::shared_ptr<pf::Label> _cashLongValid;
    std::shared_ptr<ZkCheckBoxWidgets> _cashLongValidChkBox;
    std::shared_ptr<pf::Label> _cashSetDeadLine;
    std::shared_ptr<ZkDatePickerView> _chooseDate;
    std::string companyStr_, codeStr_, fundNameStr_, ofcashStatusStr_, ofcashBalanceStr_,
        expiryDateStr_, pauseExpiryDateStr_;
};
