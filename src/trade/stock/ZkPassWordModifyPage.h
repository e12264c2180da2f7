#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace pf {
class Button;
class ImageView;
class Label;
class View;
}  // namespace pf
class ZkTradePacket;

// Changes the fund, trade or communication password of the logged-in securities account on the
// stock counter (function 201). The trade function registry makes it for the function types
// 163-165 and chooses the kind with setType. The margin twin differs only in its packet.
//
// The passwords typed go into the request and nowhere else: they are not logged or kept, the
// fields are wiped after every answer, and the session's own password changes only when the
// trade password, the one every later request carries, was changed. Main thread only.
class ZkPassWordModifyPage : public ZkViewPage,
                             public ZkTradeFuncPage,
                             public pf::TextFieldDelegate {
public:
    static constexpr const char* kClassName = "ZkPassWordModifyPage";

    // Kinds (`_type`) and the password_type each sends.
    static constexpr int32_t kTypeFund = 0;
    static constexpr int32_t kTypeTrade = 1;
    static constexpr int32_t kTypeComm = 2;

    static constexpr const char* kLabelOld = "旧密码";
    static constexpr const char* kLabelNew = "新密码";
    static constexpr const char* kLabelCheck = "确认密码";
    static constexpr const char* kPlaceholderOld = "请输入当前密码";
    static constexpr const char* kPlaceholderNew = "请输入新密码";
    static constexpr const char* kPlaceholderCheck = "请确认新密码";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kResetTitle = "重置";

    static constexpr const char* kNoOld = "请输入原密码！";
    static constexpr const char* kNoNew = "请输入新密码！";
    static constexpr const char* kNoCheck = "请输入确认密码！";
    static constexpr const char* kMismatch = "新密码两次输入不匹配！";
    static constexpr const char* kSameAsOld = "新旧密码不能相同,请重试!";
    static constexpr const char* kSubmitted = "修改密码请求已提交";
    // When the trade connection is down nothing can be sent; the user is told so.
    static constexpr const char* kNotConnected = "网络连接已断开,请重新连接";

    static constexpr const char* kBackgroundImage = "trade/passwordModify_bg";
    static constexpr const char* kConfirmImage = "trade/btn_enter2";
    static constexpr const char* kResetImage = "trade/btn_reset2";

    explicit ZkPassWordModifyPage(const pf::Rect& frame = {});
    ~ZkPassWordModifyPage() override;
    // The page base's initialisation, then _createView.
    static std::shared_ptr<ZkPassWordModifyPage> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return kClassName; }

    // The kind: stores it, focuses the current-password field and sets the placeholders (kinds
    // other than 0, 1 and 2 keep the general ones).
    void setType(int32_t type) override;
    // The confirm button and the done key: hides the keyboard, checks, sends.
    void modifyPwdConfirm();
    // Empties the current, new and confirmation fields.
    void _reset();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& textField, pf::Range range, const std::string& string) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void layoutSubviews() override;

    // For the trade frame and tests.
    const std::shared_ptr<pf::View>& contentView() const { return _contentView; }
    const std::shared_ptr<pf::TextField>& oldPwdField() const { return _oldPwdField; }
    const std::shared_ptr<pf::TextField>& newPwdField() const { return _newPwdField; }
    const std::shared_ptr<pf::TextField>& checkPwdField() const { return _checkPwdField; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& resetButton() const { return resetButton_; }

    // What one request carries besides the session's login columns.
    struct Request {
        std::string newPassword;
        std::string oldPassword;
        std::string checkPassword;
        std::optional<std::string> passwordType;
        std::optional<std::string> fundAccount;
        std::optional<std::string> branchNo;
    };

protected:
    // The request of the page's counter, stamped with the session's login columns first.
    virtual std::shared_ptr<ZkTradePacket> _newPacket(const Request& request) const;
    // The answer of the page's counter.
    virtual std::shared_ptr<ZkTradePacket> _answerPacket(const ZkNetEvent& event) const;
    // The notice of a change the counter took.
    virtual const char* submittedText() const { return kSubmitted; }
    void _createView();

private:
    std::shared_ptr<pf::TextField> _generalTextField(const pf::Rect& frame,
                                                     const std::string& placeholder,
                                                     pf::ReturnKeyType returnKey);
    std::shared_ptr<pf::Label> _generalHintLabel(const pf::Rect& frame, const std::string& text);
    void _resignTextField();
    bool _invalidataInput();
    void _submit();
    std::shared_ptr<ZkPassWordModifyPage> self();

    std::shared_ptr<pf::View> _contentView;
    std::shared_ptr<pf::ImageView> _pwdImageView;
    std::shared_ptr<pf::TextField> _oldPwdField;
    std::shared_ptr<pf::TextField> _newPwdField;
    std::shared_ptr<pf::TextField> _checkPwdField;
    std::shared_ptr<pf::Label> _oldPwdLabel;
    std::shared_ptr<pf::Label> _newPwdLabel;
    std::shared_ptr<pf::Label> _checkPwdLabel;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> resetButton_;
    int32_t _type = kTypeFund;
    // The kind of the request under way, so that its answer updates the session only for the
    // password it changed, even when the kind is set again meanwhile.
    std::optional<std::string> sentType_;
    // The new password of that request: the session takes what was sent, not what the field
    // holds when the answer comes.
    std::string sentPassword_;
};

// The same page for the credit account on the margin counter (sub-system 112, function 201),
// made for the function types 168-170.
class ZkMarginPassWordModifyPage : public ZkPassWordModifyPage {
public:
    static constexpr const char* kClassName = "ZkMarginPassWordModifyPage";

    using ZkPassWordModifyPage::ZkPassWordModifyPage;
    static std::shared_ptr<ZkMarginPassWordModifyPage> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return kClassName; }

protected:
    std::shared_ptr<ZkTradePacket> _newPacket(const Request& request) const override;
    std::shared_ptr<ZkTradePacket> _answerPacket(const ZkNetEvent& event) const override;
};
