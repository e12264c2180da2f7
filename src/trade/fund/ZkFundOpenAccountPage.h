/*
 * Declares a form page that asks the counter for two lists of fund companies, lets the customer
 * pick from their difference and sends the pick as a request to open an account. Answers come in
 * through onNetResponse, and each kind of request has a sender number and a response method of its
 * own. The company lists, the chosen code and the record of awaited answers are the state these
 * steps share.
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
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/fund/ZkFundCompanyItem.h"
#include "trade/fund/ZkFundPageAnswers.h"
#include "widgets/ZkDataPicker.h"

class ZkNetEvent;
class ZkTablePacket;

// The opening of an account at a fund company where the customer has none: every company of the
// counter (7417) less those with an account (7414), in a picker whose chosen item's code is the
// one opened (7418). Main thread only.
class ZkFundOpenAccountPage : public ZkViewPage,
                              public ZkTradeFuncPage,
                              public pf::TextFieldDelegate,
                              public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkFundOpenAccountPage";
    // The three numbers must stay distinct: a sender is handed over with each packet given to
    // sendWithSender, and it is what tells the kinds of answer apart.
    static constexpr int32_t kSenderAccounts = 208;
    static constexpr int32_t kSenderCompanies = 209;
    static constexpr int32_t kSenderOpen = 210;

    explicit ZkFundOpenAccountPage(const pf::Rect& frame = {});
    ~ZkFundOpenAccountPage() override;
    static std::shared_ptr<ZkFundOpenAccountPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void sendFundCompanyInfoQuery();
    void sendFundAccountInfoQuery();
    // A refresh starts with the accounts, not with the companies.
    void refreshFundCompanyPicker() { sendFundAccountInfoQuery(); }
    void sendFundAuthorizeOpenAccount();
    void confirmPressed() { _submit(); }
    void _submit();
    void _reset();

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    // Not marked override, unlike the two callbacks above, so the compiler will not report a
    // signature changed by mistake.
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    void _showFundCompanyPickerView();
    // The code of the first company without an account of that name.
    std::optional<std::string> _getfundCompanyKeyWithName(const std::string& name) const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& fundCompanyField() const { return _fundCompanyField; }
    const std::shared_ptr<ZkDataPicker>& fundCompanyPicker() const { return _fundCompanyPicker; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    // Hands out the live list, not a copy: a caller that keeps the reference sees later changes,
    // and its iterators may not outlive them.
    const std::vector<std::shared_ptr<ZkFundCompanyItem>>& unOpenFundCompany() const {
        return _unOpenFundCompany;
    }
    const std::string& chosenCompany() const { return _curfundCompanyKey; }

private:
    void initView();
    bool sendWithSender(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender);
    void initUnOpenFundCompanyArray();
    void _initFundCompanyPicker();
    void responseForFundCompanyInfoQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForFundAccountInfoQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForFundAuthorizeOpenAccount(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<ZkFundAlertRelay<ZkFundOpenAccountPage>> alertRelay_;
    std::shared_ptr<pf::ScrollView> _contentView;
    std::shared_ptr<pf::Label> _fundCompanyHint;
    std::shared_ptr<pf::TextField> _fundCompanyField;
    std::shared_ptr<pf::Button> _fundCompanyButton, _confirmButton;
    std::shared_ptr<ZkDataPicker> _fundCompanyPicker;
    // The third list is derived from the other two: with companies A, B and C and an account at B,
    // it holds A and C. It must be built anew when either source changes.
    std::vector<std::shared_ptr<ZkFundCompanyItem>> _allFundCompany, _openFundCompany,
        _unOpenFundCompany;
    // The code of the company the picker shows: its own value, not a name looked up.
    std::string _curfundCompanyKey;
    std::string chosenName_;
    std::map<int32_t, int32_t> awaited_;
    // Weak, so the page does not keep a closed alert alive; lock() gives null once it is gone.
    std::weak_ptr<pf::AlertView> confirmAlert_;
};
