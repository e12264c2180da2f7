/*
 * Builds the password-change request as one pre-filled row, or parses an answer by copying the
 * error cells of its rows into two parallel lists. The error getters let the base report first and
 * then search those lists.
 */
#include "trade/packets/ZkModifyPasswordPacket.h"

ZkTradeModifyPwdPacket::ZkTradeModifyPwdPacket() : ZkTradePacket(kSubSystem, kFunctionId) {
    initTableColumn({"password_type", "old_password", "new_password", "new_password_check",
                     "branch_no", "version", "fund_account", "password"});
    appendRow();
    locateRow(1);
    setValue_ColumnName("1.0", "version");
}

ZkTradeModifyPwdPacket::ZkTradeModifyPwdPacket(std::shared_ptr<ZkByteData> body)
    : ZkTradePacket(std::move(body)) {
    collectErrors();
}

ZkTradeModifyPwdPacket::ZkTradeModifyPwdPacket(const ZkNetEvent& answer) : ZkTradePacket(answer) {
    collectErrors();
}

void ZkTradeModifyPwdPacket::collectErrors() {
    // Row 0 lies before the first data row, so nextRow() begins at row 1. Number and text are
    // pushed together, which keeps both lists aligned.
    locateRow(0);
    while (nextRow()) {
        mutableErrorNo().push_back(errorNumberOfCell(getValue("error_no")));
        mutableErrorInfo().push_back(getStringValue("error_info"));
    }
}

int32_t ZkTradeModifyPwdPacket::getErrorNO() {
    // The envelope, an unreadable body or the current row first, then any other row.
    if (int32_t number = ZkTradePacket::getErrorNO(); number != 0) return number;
    for (int32_t number : errorNo()) {
        if (number != 0) return number;
    }
    return 0;
}

std::string ZkTradeModifyPwdPacket::getErrorInfo() {
    if (ZkTradePacket::getErrorNO() != 0) return ZkTradePacket::getErrorInfo();
    // With error numbers 0, 5, 0 this returns the text at index 1.
    for (size_t i = 0; i < errorNo().size(); ++i) {
        if (errorNo()[i] != 0) return errorInfo()[i];
    }
    return ZkTradePacket::getErrorInfo();
}
