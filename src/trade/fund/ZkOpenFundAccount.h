/*
 * Declares the page that opens a fund account, along with the constants its requests, alert and
 * messages share. Pages are made through initWithFrame or createPage, which build the view and
 * send the first queries; the plain constructor does neither. The form's choices live in the
 * labels, the customer's data in the string members, and awaited_ ties each answer to the request
 * it belongs to.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/fund/ZkFundPageAnswers.h"
#include "widgets/ZkDataPicker.h"

class ZkNetEvent;
class ZkTablePacket;

// The opening of the customer's fund account at the Shanghai registrar ("99"), a form filled
// from the customer's record (415) and Shanghai shareholder account. The opening is reported
// done only when the counter's answer says so. Main thread only.
class ZkOpenFundAccount : public ZkViewPage,
                          public ZkTradeFuncPage,
                          public pf::TextFieldDelegate,
                          public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkOpenFundAccount";
    // The sender numbers must differ from one another, since onNetResponse chooses the handler by
    // them alone.
    static constexpr int32_t kSenderStockAccount = 100;
    static constexpr int32_t kSenderFundAccount = 200;
    static constexpr int32_t kSenderUserInfo = 300;
    static constexpr int32_t kSenderOpen = 400;
    static constexpr int kTagConfirm = 500;
    // The bracketed number has to agree with the fund company sent in the opening and looked for
    // among the held accounts.
    static constexpr const char* kCompany = "[99]沪市TA";
    static constexpr const char* kOpened = "沪市TA账号已开";
    static constexpr const char* kDone = "开户委托成功!";

    explicit ZkOpenFundAccount(const pf::Rect& frame = {});
    ~ZkOpenFundAccount() override;
    static std::shared_ptr<ZkOpenFundAccount> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }
    // The certificate type of an id_kind, empty outside 0 to 20.
    static std::string certificateTypeOf(const std::string& idKind);

    void layoutSubviews() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void sendStockAccountRequest();
    void sendUserInfoRequest();
    void sendFundAccountInfoRequest();
    void sendOpenFundAccountRequest();
    // The argument is the row's kind: it selects the list, the label and the entry of arrows_.
    void _fundCompanyArrowPressed() { openChoice(0); }
    void _shareholdsAccountArrowPressed() { openChoice(1); }
    void _applyTypeArrowPressed() { openChoice(2); }
    bool checkInput();
    void _confirmPressed();
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    static bool checkInputTextIsNumber(const std::string& text);
    std::string confirmationText() const;

    // Read by the tests.
    const std::shared_ptr<pf::Label>& shareholdsAccountValue() const {
        return _shareholdsAccountValue;
    }
    const std::shared_ptr<pf::Label>& applyTypeValue() const { return _applyTypeValue; }
    const std::shared_ptr<pf::Label>& certificateTypeValue() const { return _certificateTypeValue; }
    const std::shared_ptr<pf::TextField>& certificateNumberField() const {
        return _certificateNumberField;
    }
    const std::shared_ptr<pf::TextField>& telephoneField() const { return _telephoneField; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmBtn; }
    const std::shared_ptr<ZkDataPicker>& picker() const { return _pickerView; }

private:
    void _createOpenAccountView();
    void openChoice(int32_t kind);
    // False means the request did not go out, so no answer will follow.
    bool sendWithSender(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender);
    void disableButton();
    void responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    void responseUserInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundAccountInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseOpen(const std::shared_ptr<ZkNetEvent>& event);
    std::shared_ptr<pf::Label> valueOf(int32_t kind) const;

    // Passes the alert's dismissal on to the page and is detached in the destructor, as an alert
    // may outlast the page.
    std::shared_ptr<ZkFundAlertRelay<ZkOpenFundAccount>> alertRelay_;
    std::shared_ptr<pf::View> _contentView;
    std::shared_ptr<pf::Button> _confirmBtn;
    std::shared_ptr<pf::Label> _fundCompanyValue, _shareholdsAccountValue, _applyTypeValue,
        _certificateTypeValue;
    std::shared_ptr<pf::TextField> _certificateNumberField, _telephoneField;
    // In order of kind, 0 to 2; openChoice indexes it without a check.
    std::vector<std::shared_ptr<pf::Button>> arrows_;
    std::vector<std::string> _fundCompanyArry, _shareholdsAccountArry, _applyTypeArry,
        _certificateTypeArry;
    // The list the picker was last filled from. The items' values are positions in it.
    std::vector<std::string> pickerDataArray;
    std::shared_ptr<ZkDataPicker> _pickerView;
    // -1 when the shown text is not in the list.
    int32_t _pickerSelectIndex = 0;
    int32_t _pickerType = 0;
    // From the customer's record; empty until responseUserInfo has run.
    std::string clientName, idKind, idNo, phoneCode, mobiletelephone, clientType;
    // Set once the account is open and never cleared.
    bool done_ = false;
    // Event id to sender number for requests still without an answer.
    std::map<int32_t, int32_t> awaited_;
    // Weak, so an alert that has gone no longer blocks a new confirmation.
    std::weak_ptr<pf::AlertView> confirmAlert_;
};
