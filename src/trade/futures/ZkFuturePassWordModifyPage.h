#pragma once

#include <memory>
#include <string>

#include "trade/stock/ZkPassWordModifyPage.h"

// Changes the fund, trade or communication password of the logged-in futures account on the
// futures counter (function 28018); the futures frame's password menu makes it for the function
// types 177-179. It is the securities page with the futures packet, digits-only fields and its
// own notice. Only a confirmed change of the trade password replaces the session's stored one.
// Main thread only.
class ZkFuturePassWordModifyPage : public ZkPassWordModifyPage {
public:
    static constexpr const char* kClassName = "ZkFuturePassWordModifyPage";
    static constexpr const char* kFutureSubmitted = "修改密码请求已提交！";

    using ZkPassWordModifyPage::ZkPassWordModifyPage;
    static std::shared_ptr<ZkFuturePassWordModifyPage> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return kClassName; }

    // Deleting always goes; anything else only when it is digits alone.
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& textField, pf::Range range, const std::string& string) override;

protected:
    std::shared_ptr<ZkTradePacket> _newPacket(const Request& request) const override;
    std::shared_ptr<ZkTradePacket> _answerPacket(const ZkNetEvent& event) const override;
    const char* submittedText() const override { return kFutureSubmitted; }
};
