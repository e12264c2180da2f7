#pragma once

// The stock counter's change of the trade or fund password, in the older shape: the constructor
// lays out all eight request columns and the version, the setters write straight into the data
// row, and the answer parsing collects every row's error.

#include <memory>
#include <string>

#include "net/ZkTradePacket.h"

class ZkTradeModifyPwdPacket : public ZkTradePacket {
public:
    static constexpr int32_t kFunctionId = 201;

    // init: password_type, old_password, new_password, new_password_check, branch_no, version
    // ("1.0"), fund_account and password, all text, on the one data row.
    ZkTradeModifyPwdPacket();
    // initWithStream: reads every row's error_no and error_info into errorNo and errorInfo,
    // and stands on the last data row.
    explicit ZkTradeModifyPwdPacket(std::shared_ptr<ZkByteData> body);
    explicit ZkTradeModifyPwdPacket(const ZkNetEvent& answer);
    static std::shared_ptr<ZkTradeModifyPwdPacket> init() {
        return std::make_shared<ZkTradeModifyPwdPacket>();
    }
    static std::shared_ptr<ZkTradeModifyPwdPacket> initWithStream(
        std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkTradeModifyPwdPacket>(std::move(body));
    }
    static std::shared_ptr<ZkTradeModifyPwdPacket> initWithEvent(const ZkNetEvent& answer) {
        return std::make_shared<ZkTradeModifyPwdPacket>(answer);
    }

    ZK_PUT(setBranchNo, "branch_no")
    ZK_PUT(setFundAccount, "fund_account")
    ZK_PUT(setPassword, "password")
    ZK_PUT(setPasswordType, "password_type")
    ZK_PUT(setOldPassword, "old_password")
    ZK_PUT(setNewPassword, "new_password")
    ZK_PUT(setNewPasswordCheck, "new_password_check")

    // A row that failed makes the whole answer fail, wherever it stands: the parsing leaves the
    // packet on the last row, which alone could read as success.
    int32_t getErrorNO() override;
    std::string getErrorInfo() override;

private:
    void collectErrors();
};
