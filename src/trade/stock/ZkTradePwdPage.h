#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/ZkPage.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class SegmentedControl;
}  // namespace pf
class ZkTradeModifyPwdPacket;

// The older single-panel change of the trade or the fund password of the current account on the
// stock counter (function 201 in the older packet), chosen by a two-part switch. A component the
// factory can make by name ("ZkTradePwdPage" / "createPage"); no menu opens it.
//
// As on the newer pages, the typed passwords go to the counter and nowhere else, and the
// session's password changes only after a confirmed change of the trade password. Main thread
// only.
class ZkTradePwdPage : public pf::View,
                       public ZkComponent,
                       public ZkNetworkListener,
                       public pf::TextFieldDelegate {
public:
    static constexpr const char* kClassName = "ZkTradePwdPage";
    static constexpr const char* kCreator = "createPage";

    static constexpr const char* kSegmentFund = "资金密码";
    static constexpr const char* kSegmentTrade = "交易密码";
    static constexpr const char* kPlaceholderOld = "请输入当前密码";
    static constexpr const char* kPlaceholderNew = "请输入新密码";
    static constexpr const char* kPlaceholderCheck = "请确认新密码";
    static constexpr const char* kConfirmTitle = "确认修改";
    static constexpr const char* kAlertTitle = "提示信息";
    static constexpr const char* kAlertButton = "确认";

    static constexpr const char* kNoOld = "请输入原密码！";
    static constexpr const char* kNoNew = "请输入新密码！";
    static constexpr const char* kNoCheck = "请输入新密码确认！";
    static constexpr const char* kMismatch = "新密码两次输入不匹配！";
    static constexpr const char* kSubmitted = "密码修改请求已提交";
    static constexpr const char* kNotConnected = "网络连接已断开,请重新连接";
    static constexpr const char* kBackgroundImage = "trade/modifyPwd_bg";

    explicit ZkTradePwdPage(const pf::Rect& frame = {});
    ~ZkTradePwdPage() override;
    // A page with a zero frame: laid out once its owner gives it a size.
    static std::shared_ptr<ZkTradePwdPage> createPage();
    static std::shared_ptr<ZkTradePwdPage> initWithFrame(const pf::Rect& frame);
    // Without the confirm button: only the done key of the confirmation field confirms.
    static std::shared_ptr<ZkTradePwdPage> initWithFrame_hideConfirmBtn(const pf::Rect& frame,
                                                                        bool hideConfirmBtn);

    std::string className() const override { return kClassName; }

    // Index 0 the fund password ("1"), 1 the trade password ("2"); others change nothing.
    void segmentAction(pf::SegmentedControl& control);
    void modifyPwdConfirm();
    void sendPwdModifyRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void layoutSubviews() override;

    // Component.
    const std::string& componentID() const override { return _componentID; }
    void setComponentID(const std::string& componentID) override { _componentID = componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return _parentComponent.lock(); }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override {
        _parentComponent = std::move(parent);
    }
    // Never filled.
    ZkComponentsDic& componentsDic() override { return _componentsDic; }

    // For tests.
    const std::string& pwdType() const { return _pwdType; }
    const std::shared_ptr<pf::View>& contentView() const { return _contentView; }
    const std::shared_ptr<pf::SegmentedControl>& segment() const { return segment_; }
    const std::shared_ptr<pf::TextField>& oldPwd() const { return _oldPwd; }
    const std::shared_ptr<pf::TextField>& newPwd() const { return _newPwd; }
    const std::shared_ptr<pf::TextField>& checkPwd() const { return _checkPwd; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }

private:
    void _createView();
    bool _invalidataInput();
    void _alertResult(const std::string& text);
    void emptyFields();

    std::string _componentID;
    std::weak_ptr<pf::Object> _parentComponent;
    ZkComponentsDic _componentsDic;
    std::shared_ptr<pf::TextField> _oldPwd;
    std::shared_ptr<pf::TextField> _newPwd;
    std::shared_ptr<pf::TextField> _checkPwd;
    std::shared_ptr<ZkTradeModifyPwdPacket> _modifyPwdPacket;
    std::string _pwdType = "2";
    std::shared_ptr<pf::View> _contentView;
    std::shared_ptr<pf::SegmentedControl> segment_;
    std::shared_ptr<pf::Button> confirmButton_;
    bool _hideConfirmBtn = false;
    // The kind of the request under way, which its answer applies to.
    std::string sentType_;
};
