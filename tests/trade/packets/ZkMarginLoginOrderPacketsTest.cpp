/*
 * Hands five margin packet classes to checkClass, one block for each, along with the class name, a
 * number pair and two tables. The first table pairs setters with column names and the second pairs
 * getters with theirs. The tables are written out by hand, so they state the expected names
 * separately from the packet classes. The blocks share no objects, so their order carries no
 * meaning. Besides the tables, the classes differ in the flag argument of the template, which is
 * kNoRun for the login and contains kLogin for the other four.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"

namespace {

using namespace zktest;

// Each block declares its own alias P, so a row such as &P::setOldPassword is tied to the class of
// the block it stands in. The compiler checks the member half of a row: a renamed setter or getter
// stops the build. It does not check the string half, so a misspelt column can show only when the
// test runs. All blocks sit in one test, and an exception that leaves one block ends the test
// before the later blocks run.
TEST(ZkMarginLoginOrderPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginLoginPacket;
        // The last three setters, account_content, branch_no and content_type, are the columns
        // that can also be read back, and they lead the getter table. The rest of each table is in
        // byte order, which puts SessionNo and UserCode before asset_type because capitals sort
        // before small letters. Keep the case of these names as it stands. comm_pwd and
        // commpassword are two separate columns with a setter each; corp_risk_level and
        // corp_risklevel_name are likewise two separate answers.
        checkClass<P, kNoRun>("ZkMarginLoginPacket", 112, 200,
                              {{&P::setCertificateNo, "certificate_no"},
                               {&P::setClientVer, "client_ver"},
                               {&P::setCommPwd, "comm_pwd"},
                               {&P::setCommpassword, "commpassword"},
                               {&P::setDynPwd, "dyn_pwd"},
                               {&P::setEntrustSafety, "entrust_safety"},
                               {&P::setImeiCode, "imei_code"},
                               {&P::setInputContent, "input_content"},
                               {&P::setInternalIp, "internal_ip"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setMachinecode, "machinecode"},
                               {&P::setMobCkCode, "mob_ck_code"},
                               {&P::setMobileUuid, "mobile_uuid"},
                               {&P::setOpEntrustWay, "op_entrust_way"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"},
                               {&P::setSafetyInfo, "safety_info"},
                               {&P::setTerminalWay, "terminal_way"},
                               {&P::setVersion, "version"},
                               {&P::setAccountContent, "account_content"},
                               {&P::setBranchNo, "branch_no"},
                               {&P::setContentType, "content_type"}},
                              {{&P::getAccountContent, "account_content"},
                               {&P::getBranchNo, "branch_no"},
                               {&P::getContentType, "content_type"},
                               {&P::getSessionNo, "SessionNo"},
                               {&P::getUserCode, "UserCode"},
                               {&P::getUserParam1, "UserParam1"},
                               {&P::getUserParam2, "UserParam2"},
                               {&P::getUserParam3, "UserParam3"},
                               {&P::getAssetType, "asset_type"},
                               {&P::getBankNo, "bank_no"},
                               {&P::getBankTransFlag, "bank_trans_flag"},
                               {&P::getClientId, "client_id"},
                               {&P::getClientName, "client_name"},
                               {&P::getClientRights, "client_rights"},
                               {&P::getCompanyName, "company_name"},
                               {&P::getCorpClientGroup, "corp_client_group"},
                               {&P::getCorpEndDate, "corp_end_date"},
                               {&P::getCorpRiskLevel, "corp_risk_level"},
                               {&P::getCorpRisklevelName, "corp_risklevel_name"},
                               {&P::getCurrentBalance, "current_balance"},
                               {&P::getEnableBalance, "enable_balance"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getExchangeName, "exchange_name"},
                               {&P::getExchangeType, "exchange_type"},
                               {&P::getFundAccount, "fund_account"},
                               {&P::getFundaccountCount, "fundaccount_count"},
                               {&P::getInitDate, "init_date"},
                               {&P::getInitpasswdFlag, "initpasswd_flag"},
                               {&P::getLastDate, "last_date"},
                               {&P::getLastLoginRegion, "last_login_region"},
                               {&P::getLastMacAddr, "last_mac_addr"},
                               {&P::getLastOpEntrustWay, "last_op_entrust_way"},
                               {&P::getLastOpIp, "last_op_ip"},
                               {&P::getLastOpStation, "last_op_station"},
                               {&P::getLoginDate, "login_date"},
                               {&P::getLoginTime, "login_time"},
                               {&P::getMessageFlag, "message_flag"},
                               {&P::getMoneyCount, "money_count"},
                               {&P::getMoneyType, "money_type"},
                               {&P::getOnlineTime, "online_time"},
                               {&P::getRemark, "remark"},
                               {&P::getRequireNextToken, "require_next_token"},
                               {&P::getSafetyDeviceBound, "safety_device_bound"},
                               {&P::getSafetyRestrictedAction, "safety_restricted_action"},
                               {&P::getSafetyRestrictedInfo, "safety_restricted_info"},
                               {&P::getSquareFlag, "square_flag"},
                               {&P::getStockAccount, "stock_account"},
                               {&P::getSysStatus, "sys_status"},
                               {&P::getSysStatusName, "sys_status_name"},
                               {&P::getTabconfirmFlag, "tabconfirm_flag"},
                               {&P::getUserReserveMesg, "user_reserve_mesg"},
                               {&P::getValidFlag, "valid_flag"}});
    }
    {
        using P = ZkMarginChangeUserPwdPacket;
        // The table lists only the columns that belong to the change itself, and error_no is the
        // only listed answer. The new password has two columns, new_password and
        // new_password_check, each with its own setter, so filling one does not stand in for the
        // other.
        checkClass<P, kLogin>("ZkMarginChangeUserPwdPacket", 112, 201,
                              {{&P::setNewPassword, "new_password"},
                               {&P::setNewPasswordCheck, "new_password_check"},
                               {&P::setOldPassword, "old_password"},
                               {&P::setPasswordType, "password_type"}},
                              {{&P::getErrorNo, "error_no"}});
    }
    {
        using P = ZkMarginEnabledAmountQuery;
        // No column is in both tables here: what is set describes the order, and what is read
        // describes the result. Two names are easy to mix up, since bk_enable_balance is a setter
        // column while enable_amount is a getter column.
        checkClass<P, kLogin>("ZkMarginEnabledAmountQuery", 112, 301,
                              {{&P::setBkEnableBalance, "bk_enable_balance"},
                               {&P::setCorpRiskLevel, "corp_risk_level"},
                               {&P::setEntrustPrice, "entrust_price"},
                               {&P::setEntrustProp, "entrust_prop"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setStockAccount, "stock_account"},
                               {&P::setStockCode, "stock_code"}},
                              {{&P::getDelistDate, "delist_date"},
                               {&P::getEligRiskmatchFlag, "elig_riskmatch_flag"},
                               {&P::getEnableAmount, "enable_amount"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getResidualDays, "residual_days"},
                               {&P::getStockPlate, "stock_plate"},
                               {&P::getWarningInfo, "warning_info"}});
    }
    {
        using P = ZkMarginEntrustConfirmPacket;
        // elig_riskmatch_flag is a setter column here but a getter column in the block above, so
        // the same name travels in opposite directions in 301 and 302. The getter table comes from
        // entrustNoGetters, which the repayment tests use too; a change in that helper reaches
        // every class checked with it.
        checkClass<P, kLogin>("ZkMarginEntrustConfirmPacket", 112, 302,
                              {{&P::setBankNo, "bank_no"},
                               {&P::setBatchNo, "batch_no"},
                               {&P::setClientRights, "client_rights"},
                               {&P::setConfirmFlag, "confirm_flag"},
                               {&P::setEligRiskmatchFlag, "elig_riskmatch_flag"},
                               {&P::setEntrustAmount, "entrust_amount"},
                               {&P::setEntrustBs, "entrust_bs"},
                               {&P::setEntrustPrice, "entrust_price"},
                               {&P::setEntrustProp, "entrust_prop"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setSeatNo, "seat_no"},
                               {&P::setStockAccount, "stock_account"},
                               {&P::setStockCode, "stock_code"}},
                              entrustNoGetters<P>());
    }
    {
        using P = ZkMarginCancelEntrustPacket;
        // The flags are joined with | into one template argument, so they must be compile-time
        // constants. entrust_no is both set and read, and as in the login block such a column
        // closes the setter table and opens the getter table. The getters are written out because
        // this answer also has entrust_status and init_date.
        checkClass<P, kLogin | kSafety>("ZkMarginCancelEntrustPacket", 112, 304,
                                        {{&P::setBatchFlag, "batch_flag"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setEntrustNo, "entrust_no"}},
                                        {{&P::getEntrustNo, "entrust_no"},
                                         {&P::getEntrustStatus, "entrust_status"},
                                         {&P::getErrorNo, "error_no"},
                                         {&P::getInitDate, "init_date"}});
    }
}

}  // namespace
