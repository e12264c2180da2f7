/*
 * Ties the futures counter's requests and answers to their column names. The login comes first,
 * and the later packets identify its session through ZK_FUTURES_SESSION_COLUMNS. The bill and its
 * confirmation follow, or the logout when the bill is declined; then come contract check, order,
 * cancel and the two queries. The classes do no calculation of their own, so amounts and prices
 * reach the caller as text to convert.
 */
#pragma once

// The futures counter: login, settlement bill and its confirmation, logout, password change,
// contract check, order, cancel, positions and funds.

#include <string>

#include "net/ZkTradePacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// Logs in to the futures counter; the account travels in `account_content`, its kind in
// `input_content`.
class ZkFutsLoginPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // Has no ZK_FUTURES_SESSION_COLUMNS, unlike the other packets here, because the session does
    // not exist until this answer arrives. Keep its session_no: the logout needs it to say which
    // session to end.
    ZK_COUNTER_PACKET(ZkFutsLoginPacket, ZkFutsTradePacket, 28017)
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_ACCOUNT_COLUMNS_OF_A_LOGIN()
    ZK_SET(setMobileCode, "mobile_code")
    ZK_STAMPED_ENTRUST_WAY()
    ZK_SET(setAccountContent, "account_content")
    ZK_SET(setInputContent, "input_content")
    ZK_SET(setCertCn, "cert_cn")
    ZK_SET(setCertInfo, "cert_info")
    ZK_SET(setCertIsscn, "cert_isscn")
    ZK_SET(setCertficateNo, "certficate_no")
    ZK_SET(setCommPwd, "comm_pwd")
    ZK_SET(setDynPwd, "dyn_pwd")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getAlertInfo, "alert_info")
    ZK_GET(getCheckedInfo, "checked_info")
    ZK_GET(getClientId, "client_id")
    ZK_GET(getClientName, "client_name")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getLastDate, "last_date")
    ZK_GET(getLastEntrustWay, "last_entrust_way")
    ZK_GET(getLastEntrustWayName, "last_entrust_way_name")
    ZK_GET(getLastOpIp, "last_op_ip")
    ZK_GET(getLoginDate, "login_date")
    ZK_GET(getLoginTime, "login_time")
    ZK_GET(getNextToken, "next_token")
    ZK_GET(getSafetyDevbound, "safety_devbound")
    ZK_GET(getSessionNo, "session_no")
    ZK_GET(getTabconfirmFlag, "tabconfirm_flag")
    ZK_GET(getUserData, "user_data")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The settlement bill to confirm before the first order of the day.
class ZkFutsClientBillQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // Takes a range of dates and gives the bill as the text of check_tab_data. It declares no
    // getters for the error columns, so a missing text does not by itself tell the cause.
    ZK_COUNTER_PACKET(ZkFutsClientBillQuery, ZkFutsTradePacket, 1521)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setBeginDate, "begin_date")
    ZK_SET(setEndDate, "end_date")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setTotalType, "total_type")

    ZK_GET(getCheckTabData, "check_tab_data")
};

// Confirms the settlement bill of a trading date.
class ZkFutsClientBillConfirmPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // The bill text is not sent back; check_date says which bill is meant. The bill query takes a
    // range, so a caller that asked for several days must still choose one date here.
    ZK_COUNTER_PACKET(ZkFutsClientBillConfirmPacket, ZkFutsTradePacket, 1008)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setCheckDate, "check_date")
    ZK_SET(setCheckTime, "check_time")

    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Ends the counter's session of a login that the client does not take up (its bill left
// unconfirmed): the account and the login's session number say which.
class ZkFutsLogoutPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // Take the session number from the login answer before dropping that answer. This packet
    // declares no setters beyond the three shared column groups.
    ZK_COUNTER_PACKET(ZkFutsLogoutPacket, ZkFutsTradePacket, 28019)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()

    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Changes the fund ("1"), trade ("2") or communication ("3") password of the futures account.
class ZkFutsModifyClientPasswdPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // The old password must be of the kind that password_type picks: with "2" it is the trade
    // password, not the fund password. new_password_check is a column of its own, so the caller
    // sets the new password twice.
    ZK_COUNTER_PACKET(ZkFutsModifyClientPasswdPacket, ZkFutsTradePacket, 28018)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setNewPassword, "new_password")
    ZK_SET(setNewPasswordCheck, "new_password_check")
    ZK_SET(setOldPassword, "old_password")
    ZK_SET(setPasswordType, "password_type")

    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Checks a contract code and gives its trading data.
class ZkFutsCheckContractPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // The answer gives contract_code and futu_exch_type under the same names the order packet
    // takes, so both can be passed on to ZkFutsEntrustConfirmPacket.
    ZK_COUNTER_PACKET(ZkFutsCheckContractPacket, ZkFutsTradePacket, 1002)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setFuturesAccount, "futures_account")
    ZK_SET(setContractCode, "contract_code")
    ZK_SET(setFutuExchType, "futu_exch_type")

    ZK_GET(getContractCode, "contract_code")
    ZK_GET(getFutuExchType, "futu_exch_type")
    ZK_GET(getAmountPerHand, "amount_per_hand")
    ZK_GET(getContractName, "contract_name")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFutuPriceStep, "futu_price_step")
    ZK_GET(getPriceUnit, "price_unit")
    ZK_GET(getStopFlag, "stop_flag")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Places a futures order.
class ZkFutsEntrustConfirmPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // Keep entrust_no from the answer, along with the futu_exch_type and seat_no that were sent:
    // the cancel packet takes these three and has no column for the contract code.
    ZK_COUNTER_PACKET(ZkFutsEntrustConfirmPacket, ZkFutsTradePacket, 1004)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setContractCode, "contract_code")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setFutuEntrustPrice, "futu_entrust_price")
    ZK_SET(setFutuExchType, "futu_exch_type")
    ZK_SET(setFuturesAccount, "futures_account")
    ZK_SET(setFuturesDirection, "futures_direction")
    ZK_SET(setHedgeType, "hedge_type")
    ZK_SET(setSeatNo, "seat_no")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels a futures order.
class ZkFutsEntrustCancelPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // The entrust_no to set is the one from the order's answer. The getter of the same name reads
    // the answer to the cancel instead.
    ZK_COUNTER_PACKET(ZkFutsEntrustCancelPacket, ZkFutsTradePacket, 1005)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setFutuExchType, "futu_exch_type")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setEntrustNo, "entrust_no")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Futures positions, one row per contract and side.
class ZkFutsHoldPositionQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // A contract held on both sides gives two rows, so contract_code alone is not a key;
    // entrust_bs tells them apart. A position_str read from one answer can be set on a further
    // request.
    ZK_COUNTER_PACKET(ZkFutsHoldPositionQuery, ZkFutsTradePacket, 1503)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setFuturesAccount, "futures_account")
    ZK_SET(setPositionStr, "position_str")

    ZK_GET(getFuturesAccount, "futures_account")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getBeginAmount, "begin_amount")
    ZK_GET(getContractCode, "contract_code")
    ZK_GET(getContractName, "contract_name")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEntrustBs, "entrust_bs")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFutuAveragePrice, "futu_average_price")
    ZK_GET(getFutuExchType, "futu_exch_type")
    ZK_GET(getFutuLastPrice, "futu_last_price")
    ZK_GET(getHedgeType, "hedge_type")
    ZK_GET(getHoldProfit, "hold_profit")
    ZK_GET(getHoldProfitFloat, "hold_profit_float")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getRealAmount, "real_amount")
    ZK_GET(getTodayOpenAmount, "today_open_amount")
};

// The futures account's funds, one row per currency.
class ZkFutsClientFundQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    // Tell the rows apart by money_type and do not add balances across them: 100 in one currency
    // and 100 in another do not make 200. hold_profit, real_drop and rights_balance each have a
    // second column ending in _float, so take care not to mix the two sets.
    ZK_COUNTER_PACKET(ZkFutsClientFundQuery, ZkFutsTradePacket, 1508)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setMoneyType, "money_type")

    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getBailBalance, "bail_balance")
    ZK_GET(getClientRisk, "client_risk")
    ZK_GET(getCurrentBalance, "current_balance")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getFrozenBalance, "frozen_balance")
    ZK_GET(getFrozenFare, "frozen_fare")
    ZK_GET(getHoldProfit, "hold_profit")
    ZK_GET(getHoldProfitFloat, "hold_profit_float")
    ZK_GET(getPreRightsBalance, "pre_rights_balance")
    ZK_GET(getRealDrop, "real_drop")
    ZK_GET(getRealDropFloat, "real_drop_float")
    ZK_GET(getRightsBalance, "rights_balance")
    ZK_GET(getRightsBalanceFloat, "rights_balance_float")
};
