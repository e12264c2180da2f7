#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "widgets/ZkCheckBoxWidgets.h"

class ZkNetEvent;

// The business agreement of the configuration, signed by the logged-in customer: signing adds
// the configured right at the stock counter (207). Whether it is signed is kept per customer
// (the login records what the counter's rights say). Main thread only.
class ZkSignatureAgreementPage : public ZkViewPage,
                                 public ZkTradeFuncPage,
                                 public ZkCheckBoxWidgetsDelegate {
public:
    static constexpr const char* kClassName = "ZkSignatureAgreementPage";
    static constexpr const char* kKeyDetails = "etc_agreement_doc_details";
    static constexpr const char* kKeyRightTag = "etc_agreement_right_tag";
    static constexpr const char* kKeyRights = "etc_agreement_rights";
    static constexpr const char* kNoText = "配置文件里没有数据！";
    static constexpr const char* kSigned = "已签署";
    static constexpr const char* kUnsigned = "未签署";
    static constexpr const char* kDone = "约定书已签署";

    explicit ZkSignatureAgreementPage(const pf::Rect& frame = {});
    ~ZkSignatureAgreementPage() override;
    static std::shared_ptr<ZkSignatureAgreementPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The setting that holds whether the customer of the account signed ("1").
    static std::string signedKeyFor(const std::string& account);
    // Whether the customer of the account signed; a settings file written before the state was
    // kept per customer holds only the plain key, which then answers.
    static bool storedSignedFor(const std::string& account);
    // Records the customer's state as the login's rights tell it.
    static void recordRights(const std::string& account, const std::optional<std::string>& rights);
    // The paragraphs of an agreement text.
    static std::vector<std::string> paragraphsOf(const std::optional<std::string>& text);

    void setFrame(const pf::Rect& frame) override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void onCheckBoxClick(ZkCheckBoxWidgets& box) override;
    void confirmPressed();
    void sendAddAuthorityRequest();

    // Read by the tests.
    const std::shared_ptr<pf::Label>& statusLabel() const { return _statusLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<ZkCheckBoxWidgets>& checkBox() const { return _checkBox; }
    const std::vector<std::string>& contentArray() const { return _contentArray; }
    bool isSigned() const { return _isSigned; }

private:
    void initView();
    void _displayContent();
    void updateButton();

    std::shared_ptr<pf::Label> _statusHint, _statusLabel, _checkBoxLabel;
    std::shared_ptr<pf::ScrollView> _contentView;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<ZkCheckBoxWidgets> _checkBox;
    std::vector<std::string> _contentArray;
    bool _isSigned = false;
    // The account the signing was sent for, while its answer is awaited.
    std::optional<int32_t> pending_;
    std::string pendingAccount_;
};
