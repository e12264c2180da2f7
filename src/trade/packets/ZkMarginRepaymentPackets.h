#pragma once

// The margin counter's direct repayments, collateral transfers and collateral information.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// Repays financing debt directly with cash.
class ZkMarginFinReturnPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginFinReturnPacket, ZkMarginTradePacket, 707)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setInitDate, "init_date")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setPayType, "pay_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setOccurBalance, "occur_balance")
    ZK_GET(getOccurBalance, "occur_balance")
    ZK_SET(setSerialNo, "serial_no")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Returns borrowed securities directly with securities held.
class ZkMarginSloReturnPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSloReturnPacket, ZkMarginTradePacket, 708)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setOccurAmount, "occur_amount")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setSerialNo, "serial_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setWithdrawFlag, "withdraw_flag")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Moves collateral between the ordinary and the credit account (gh_type "1" in, "2" back).
// The user parameters reach it only through the session stamp.
class ZkMarginSecuCreditSubmitPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSecuCreditSubmitPacket, ZkMarginTradePacket, 712)
    ZK_LOGIN_COLUMNS_BUT_USER_PARAMS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setBranchNoComm, "branch_no_comm")
    ZK_SET(setBranchNoCrdt, "branch_no_crdt")
    ZK_SET(setBranchNoDf, "branch_no_df")
    ZK_SET(setClientIdComm, "client_id_comm")
    ZK_SET(setClientIdCrdt, "client_id_crdt")
    ZK_SET(setClientIdDf, "client_id_df")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setFundAccountComm, "fund_account_comm")
    ZK_SET(setFundAccountCrdt, "fund_account_crdt")
    ZK_SET(setFundAccountDf, "fund_account_df")
    ZK_SET(setGhType, "gh_type")
    ZK_SET(setOccurAmount, "occur_amount")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setSeatNoComm, "seat_no_comm")
    ZK_SET(setSeatNoCrdt, "seat_no_crdt")
    ZK_SET(setSeatNoDf, "seat_no_df")
    ZK_SET(setSerialNo, "serial_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockAccountComm, "stock_account_comm")
    ZK_SET(setStockAccountCrdt, "stock_account_crdt")
    ZK_SET(setStockAccountDf, "stock_account_df")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The collateral information of one security.
class ZkMarginSecuAssureInfoQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSecuAssureInfoQuery, ZkMarginTradePacket, 714)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_SET(setPositionStr, "position_str")
    ZK_GET(getPositionStr, "position_str")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getAssureRatio, "assure_ratio")
    ZK_GET(getAssureRatioStd, "assure_ratio_std")
    ZK_GET(getAssureStatus, "assure_status")
    ZK_GET(getEndDate, "end_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getFloatRatio, "float_ratio")
    ZK_GET(getModDate, "mod_date")
    ZK_GET(getRemark, "remark")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getStockType, "stock_type")
};
