/*
 * Maps the stock counter's requests and answers onto named columns, one class per function number,
 * with macro entries in place of handwritten code. ZK_SET names a column of the request and ZK_GET
 * a column of the answer, so one class serves both directions. No class here refers to another:
 * the caller carries values across, such as the exchange_type and stock_account of a shareholder
 * row into an amount query and then an order. The two answer macros are also expanded by
 * ZkMarginLoginPacket and ZkMarginSellAmountQuery, so an edit to either one changes both counters'
 * classes.
 */
#pragma once

// The stock counter's core requests: orders and cancels, the buyable and sellable amounts,
// positions and shareholder accounts, the login and the password change.

#include <string>

#include "net/ZkTradePacket.h"

// The login answer of the stock and margin counters (the stock answer also has alert_info).
#define ZK_LOGIN_ANSWER_COLUMNS()                                 \
    ZK_GET(getAccountContent, "account_content")                  \
    ZK_GET(getAssetType, "asset_type")                            \
    ZK_GET(getBankNo, "bank_no")                                  \
    ZK_GET(getBankTransFlag, "bank_trans_flag")                   \
    ZK_GET(getBranchNo, "branch_no")                              \
    ZK_GET(getClientId, "client_id")                              \
    ZK_GET(getClientName, "client_name")                          \
    ZK_GET(getClientRights, "client_rights")                      \
    ZK_GET(getCompanyName, "company_name")                        \
    ZK_GET(getContentType, "content_type")                        \
    ZK_GET(getCorpClientGroup, "corp_client_group")               \
    ZK_GET(getCorpEndDate, "corp_end_date")                       \
    ZK_GET(getCorpRiskLevel, "corp_risk_level")                   \
    ZK_GET(getCorpRisklevelName, "corp_risklevel_name")           \
    ZK_GET(getCurrentBalance, "current_balance")                  \
    ZK_GET(getEnableBalance, "enable_balance")                    \
    ZK_GET(getExchangeName, "exchange_name")                      \
    ZK_GET(getExchangeType, "exchange_type")                      \
    ZK_GET(getFundAccount, "fund_account")                        \
    ZK_GET(getFundaccountCount, "fundaccount_count")              \
    ZK_GET(getInitDate, "init_date")                              \
    ZK_GET(getInitpasswdFlag, "initpasswd_flag")                  \
    ZK_GET(getLastDate, "last_date")                              \
    ZK_GET(getLastLoginRegion, "last_login_region")               \
    ZK_GET(getLastMacAddr, "last_mac_addr")                       \
    ZK_GET(getLastOpEntrustWay, "last_op_entrust_way")            \
    ZK_GET(getLastOpIp, "last_op_ip")                             \
    ZK_GET(getLastOpStation, "last_op_station")                   \
    ZK_GET(getLoginDate, "login_date")                            \
    ZK_GET(getLoginTime, "login_time")                            \
    ZK_GET(getMessageFlag, "message_flag")                        \
    ZK_GET(getMoneyCount, "money_count")                          \
    ZK_GET(getMoneyType, "money_type")                            \
    ZK_GET(getOnlineTime, "online_time")                          \
    ZK_GET(getRemark, "remark")                                   \
    ZK_GET(getRequireNextToken, "require_next_token")             \
    ZK_GET(getSafetyDeviceBound, "safety_device_bound")           \
    ZK_GET(getSafetyRestrictedAction, "safety_restricted_action") \
    ZK_GET(getSafetyRestrictedInfo, "safety_restricted_info")     \
    ZK_GET(getSessionNo, "SessionNo")                             \
    ZK_GET(getSquareFlag, "square_flag")                          \
    ZK_GET(getStockAccount, "stock_account")                      \
    ZK_GET(getSysStatus, "sys_status")                            \
    ZK_GET(getSysStatusName, "sys_status_name")                   \
    ZK_GET(getTabconfirmFlag, "tabconfirm_flag")                  \
    ZK_GET(getUserCode, "UserCode")                               \
    ZK_GET(getUserParam1, "UserParam1")                           \
    ZK_GET(getUserParam2, "UserParam2")                           \
    ZK_GET(getUserParam3, "UserParam3")                           \
    ZK_GET(getUserReserveMesg, "user_reserve_mesg")               \
    ZK_GET(getValidFlag, "valid_flag")                            \
    ZK_GET_ERROR_INFO()                                           \
    ZK_GET_ERROR_NO()
// The sellable-amount answer of the stock and margin counters.
#define ZK_SELLABLE_AMOUNT_ANSWER_COLUMNS()      \
    ZK_GET(getEnableAmount, "enable_amount")     \
    ZK_GET(getBranchNo, "branch_no")             \
    ZK_GET(getCostPrice, "cost_price")           \
    ZK_GET(getDownPrice, "down_price")           \
    ZK_GET(getEnableBalance, "enable_balance")   \
    ZK_GET(getExchangeName, "exchange_name")     \
    ZK_GET(getExchangeType, "exchange_type")     \
    ZK_GET(getFetchBalance, "fetch_balance")     \
    ZK_GET(getFundAccount, "fund_account")       \
    ZK_GET(getHandFlag, "hand_flag")             \
    ZK_GET(getHighAmount, "high_amount")         \
    ZK_GET(getIncomeBalance, "income_balance")   \
    ZK_GET(getLastPrice, "last_price")           \
    ZK_GET(getLowAmount, "low_amount")           \
    ZK_GET(getMoneyType, "money_type")           \
    ZK_GET(getStockAccount, "stock_account")     \
    ZK_GET(getStockCode, "stock_code")           \
    ZK_GET(getStockInterest, "stock_interest")   \
    ZK_GET(getStockName, "stock_name")           \
    ZK_GET(getStockType, "stock_type")           \
    ZK_GET(getTransmitAmount, "transmit_amount") \
    ZK_GET(getUpPrice, "up_price")               \
    ZK_GET_ERROR_INFO()                          \
    ZK_GET_ERROR_NO()

// Places an order; `entrust_amount` of a sell split over seats is each seat's part.
class ZkEntrustConfirmPacket : public ZkTradePacket {
    // Function 302 is also the number of ZkMarginEntrustConfirmPacket; the base class, not the
    // number, tells the two counters apart. This one has entrust_type, which the margin order
    // lacks, so code shared between them cannot set it. The answer side offers just the order
    // number and the error pair, so anything else about the order has to be kept by the caller or
    // queried separately.
    ZK_COUNTER_PACKET(ZkEntrustConfirmPacket, ZkTradePacket, 302)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setConfirmFlag, "confirm_flag")
    ZK_SET(setEligRiskmatchFlag, "elig_riskmatch_flag")
    ZK_SET(setEntrustType, "entrust_type")
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setBatchNo, "batch_no")
    ZK_SET(setClientRights, "client_rights")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels an order; a successful answer may come without an order number.
class ZkCancelEntrustPacket : public ZkTradePacket {
    // The column entrust_no serves both ways: the setter names the order to cancel, the getter
    // reads what the answer reports. Because a successful answer may leave it out, judge the
    // result by the error number and not by an empty getEntrustNo(). The margin cancel shares
    // number 304 but also reads entrust_status and init_date, which have no getter here.
    ZK_COUNTER_PACKET(ZkCancelEntrustPacket, ZkTradePacket, 304)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_SET(setBatchFlag, "batch_flag")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The amount that can be bought at a price, with the board and suitability flags of the
// security.
class ZkEntrustPricePacket : public ZkTradePacket {
    // The quantity comes back in enable_amount; the other answer columns describe the security and
    // the customer's match with it. elig_riskmatch_flag is read here and is also a request column
    // of ZkEntrustConfirmPacket, but nothing in these classes copies it over, so the caller has to
    // pass it on. ZkMarginEnabledAmountQuery reads the same answer columns under the same number
    // 301, yet has no setter for entrust_bs.
    ZK_COUNTER_PACKET(ZkEntrustPricePacket, ZkTradePacket, 301)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setCorpRiskLevel, "corp_risk_level")
    ZK_SET(setBkEnableBalance, "bk_enable_balance")

    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEligRiskmatchFlag, "elig_riskmatch_flag")
    ZK_GET(getStockPlate, "stock_plate")
    ZK_GET(getDelistDate, "delist_date")
    ZK_GET(getWarningInfo, "warning_info")
    ZK_GET(getResidualDays, "residual_days")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The amount that can be sold, with the security's trading data.
class ZkEntrustStockPacket : public ZkTradePacket {
    // This is the sell-side partner of function 301, and both report their quantity in
    // enable_amount. The answer getters come from the shared macro, so a column that only the
    // stock counter returns belongs in this class and not in the macro, as alert_info does for the
    // login. Take care with enable_amount and enable_balance: they are separate columns with
    // similar getter names, and the sellable quantity is the first. The margin twin has no
    // entrust_bs.
    ZK_COUNTER_PACKET(ZkEntrustStockPacket, ZkTradePacket, 300)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustBs, "entrust_bs")

    ZK_SELLABLE_AMOUNT_ANSWER_COLUMNS()
};

// Positions, one row each (one per seat when a security is held on several).
class ZkStockPositionQuery : public ZkTradePacket {
    // The getters read the row the packet stands on, so a caller must walk the rows: locateRow(0)
    // followed by nextRow() until it returns false, as ZkTradeModifyPwdPacket does. One security
    // can fill several rows. If it is held on two seats with enable_amount 300 and 200, the
    // holding's total is 500, and stopping at the first match would give 300. The seat is in the
    // column seat here, while an order takes it as seat_no. position_str is both a request and an
    // answer column, so a value read from a row can be set on a later request.
    ZK_COUNTER_PACKET(ZkStockPositionQuery, ZkTradePacket, 403)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setQueryDirection, "query_direction")
    ZK_SET(setQueryMode, "query_mode")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getAvBuyPrice, "av_buy_price")
    ZK_GET(getAvIncomeBalance, "av_income_balance")
    ZK_GET(getCorrectAmount, "correct_amount")
    ZK_GET(getCostPrice, "cost_price")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getHandFlag, "hand_flag")
    ZK_GET(getIncomeBalance, "income_balance")
    ZK_GET(getIncomeBalanceNofare, "income_balance_nofare")
    ZK_GET(getIncomeBalanceRatio, "income_balance_ratio")
    ZK_GET(getKeepCostPrice, "keep_cost_price")
    ZK_GET(getLastPrice, "last_price")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getRealBuyAmount, "real_buy_amount")
    ZK_GET(getRealBuyBalance, "real_buy_balance")
    ZK_GET(getRealSellAmount, "real_sell_amount")
    ZK_GET(getRealSellBalance, "real_sell_balance")
    ZK_GET(getSeat, "seat")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getSumBuyAmount, "sum_buy_amount")
    ZK_GET(getSumBuyBalance, "sum_buy_balance")
    ZK_GET(getSumSellAmount, "sum_sell_amount")
    ZK_GET(getSumSellBalance, "sum_sell_balance")
    ZK_GET(getUncomeBuyAmount, "uncome_buy_amount")
    ZK_GET(getUncomeSellAmount, "uncome_sell_amount")
};

// Shareholder accounts, one row each.
class ZkStockholderQuery : public ZkTradePacket {
    // A customer with accounts on two exchanges gets two rows, so exchange_type and stock_account
    // have to be read from the same row and kept together when they go into an order or an amount
    // query. getSeatNo and getSeat read two different columns, seat_no and seat, and are not
    // interchangeable; the order packet's setter writes seat_no. The two agreement statuses are
    // also per row, so one account's status says nothing about another's.
    ZK_COUNTER_PACKET(ZkStockholderQuery, ZkTradePacket, 407)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setQueryDirection, "query_direction")
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setStockCode, "stock_code")

    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getSeatNo, "seat_no")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getDelistAgreementStatus, "delist_agreement_status")
    ZK_GET(getRiskAgreementStatus, "risk_agreement_status")
    ZK_GET(getClientName, "client_name")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getHolderKind, "holder_kind")
    ZK_GET(getHolderRights, "holder_rights")
    ZK_GET(getHolderStatus, "holder_status")
    ZK_GET(getMainFlag, "main_flag")
    ZK_GET(getRegister, "register")
    ZK_GET(getSeat, "seat")
};

// Logs in to the stock counter: no session yet, so the login pages fill the account columns
// themselves, and the account travels in `account_content`.
class ZkSecuLoginPacket : public ZkTradePacket {
    // ZK_ACCOUNT_COLUMNS_OF_A_LOGIN stands where the other requests here have ZK_LOGIN_COLUMNS,
    // since there is no session to take those columns from. comm_pwd and commpassword are two
    // distinct columns, each with its own setter. Some setters differ from ZkMarginLoginPacket in
    // capitals alone, such as setMachineCode and setMachinecode for the same column machinecode,
    // so code written for one class may not compile against the other. alert_info stays outside
    // the shared answer macro because the margin login expands that macro too. The answer also
    // carries SessionNo, UserCode and the three user parameters, whose column names are in mixed
    // case, unlike the rest.
    ZK_COUNTER_PACKET(ZkSecuLoginPacket, ZkTradePacket, 200)
    ZK_ACCOUNT_COLUMNS_OF_A_LOGIN()
    ZK_TERMINAL_COLUMNS()
    ZK_SET(setAccountContent, "account_content")
    ZK_SET(setInputContent, "input_content")
    ZK_SET(setContentType, "content_type")
    ZK_SET(setCommpassWord, "commpassword")
    ZK_SET(setCommPwd, "comm_pwd")
    ZK_SET(setDynPwd, "dyn_pwd")
    ZK_SET(setMachineCode, "machinecode")
    ZK_SET(setMobCkCode, "mob_ck_code")
    ZK_SET(setTerminalWay, "terminal_way")

    ZK_GET(getAlertInfo, "alert_info")
    ZK_LOGIN_ANSWER_COLUMNS()
};

// Changes the fund ("1"), trade ("2") or communication ("3") password.
class ZkSecuUserModifyPasswordPacket : public ZkTradePacket {
    // ZkTradeModifyPwdPacket uses the same function number, 201, but behaves differently: its
    // constructor lays out the columns and presets the version, and its parsing gathers the errors
    // of all rows. Here the caller sets each column, and new_password and new_password_check are
    // independent, so both need a call. identity_type exists in this class alone; neither the
    // older packet nor the margin one has it. To change the trade password, for example, set
    // password_type to "2" along with the old password and both copies of the new one.
    ZK_COUNTER_PACKET(ZkSecuUserModifyPasswordPacket, ZkTradePacket, 201)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setOldPassword, "old_password")
    ZK_SET(setNewPassword, "new_password")
    ZK_SET(setNewPasswordCheck, "new_password_check")
    ZK_SET(setPasswordType, "password_type")
    ZK_SET(setIdentityType, "identity_type")

    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};
