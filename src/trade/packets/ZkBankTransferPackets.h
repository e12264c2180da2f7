#pragma once

// Bank transfers of the three counters: bank accounts, transfers, bank balances, transfer
// records, and the capital of the securities account. The classes of one business are twins that
// differ only where their counters do.

#include <string>

#include "net/ZkTradePacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// The bank-account query's columns on all three counters.
#define ZK_BANK_ACCOUNT_COLUMNS_()                          \
    ZK_SET(setBankNo, "bank_no")                            \
    ZK_SET(setMoneyType, "money_type")                      \
    ZK_GET(getBankNo, "bank_no")                            \
    ZK_GET(getMoneyType, "money_type")                      \
    ZK_GET(getBankAccount, "bank_account")                  \
    ZK_GET(getBankName, "bank_name")                        \
    ZK_GET(getBankPasswordRequire, "bank_password_require") \
    ZK_GET(getBkaccountRegflag, "bkaccount_regflag")        \
    ZK_GET(getBkaccountRights, "bkaccount_rights")          \
    ZK_GET(getBkaccountStatus, "bkaccount_status")
// The transfer's request columns on all three counters.
#define ZK_TRANSFER_COLUMNS_()                         \
    ZK_SET(setBankNo, "bank_no")                       \
    ZK_SET(setMoneyType, "money_type")                 \
    ZK_SET(setTransferDirection, "transfer_direction") \
    ZK_SET(setOccurBalance, "occur_balance")           \
    ZK_SET(setBankPassword, "bank_password")           \
    ZK_SET(setFundPassword, "fund_password")
// The transfer records' request columns and the answer columns of all three counters.
#define ZK_TRANSFER_RECORD_COLUMNS_()            \
    ZK_SET(setEntrustNo, "entrust_no")           \
    ZK_SET(setRequestNum, "request_num")         \
    ZK_SET(setPositionStr, "position_str")       \
    ZK_SET(setQueryDirection, "query_direction") \
    ZK_SET(setActionIn, "action_in")             \
    ZK_SET(setStartDate, "start_date")           \
    ZK_SET(setEndDate, "end_date")               \
    ZK_SET(setBankNo, "bank_no")                 \
    ZK_SET(setBankPassword, "bank_password")     \
    ZK_GET(getBankNo, "bank_no")                 \
    ZK_GET(getBankName, "bank_name")             \
    ZK_GET(getBranchNo, "branch_no")             \
    ZK_GET(getFundAccount, "fund_account")       \
    ZK_GET(getEntrustNo, "entrust_no")           \
    ZK_GET(getPositionStr, "position_str")       \
    ZK_GET(getMoneyType, "money_type")           \
    ZK_GET(getMoneyName, "money_name")           \
    ZK_GET(getOccurBalance, "occur_balance")     \
    ZK_GET(getEntrustTime, "entrust_time")       \
    ZK_GET(getCancelInfo, "cancel_info")
// The answer columns that only the stock and margin counters' records have.
#define ZK_SECURITIES_TRANSFER_RECORD_COLUMNS_() \
    ZK_GET(getEntrustName, "entrust_name")       \
    ZK_GET(getTransName, "trans_name")           \
    ZK_GET(getBusinessType, "business_type")     \
    ZK_GET(getEntrustStatus, "entrust_status")   \
    ZK_GET(getSourceFlag, "source_flag")         \
    ZK_GET(getBankErrorInfo, "bank_error_info")  \
    ZK_GET_ERROR_INFO()                          \
    ZK_GET_ERROR_NO()

// The customer's bank accounts, one row per bank and currency; empty `bank_no` and
// `money_type` ask for all of them.
class ZkBankAccountQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankAccountQuery, ZkTradePacket, 452)
    ZK_LOGIN_COLUMNS()
    ZK_BANK_ACCOUNT_COLUMNS_()
    ZK_GET(getShowpassword, "showpassword")
    ZK_GET(getBankbalance, "bankbalance")
};

// The credit account's bank accounts.
class ZkMarginBankAccountQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginBankAccountQuery, ZkMarginTradePacket, 452)
    ZK_LOGIN_COLUMNS()
    ZK_BANK_ACCOUNT_COLUMNS_()
    ZK_GET(getShowpassword, "showpassword")
};

// The futures account's bank accounts.
class ZkFutsBankAccountQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkFutsBankAccountQuery, ZkFutsTradePacket, 452)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_BANK_ACCOUNT_COLUMNS_()
};

// Moves money between the bank and the securities account ("1" in, "2" out).
class ZkBankTransferPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankTransferPacket, ZkTradePacket, 500)
    ZK_LOGIN_COLUMNS()
    ZK_TRANSFER_COLUMNS_()

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Moves money between the bank and the futures account; the answer names the transfer by
// its serial number.
class ZkFutsBankFutuTransBillPacket : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkFutsBankFutuTransBillPacket, ZkFutsTradePacket, 1011)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_TRANSFER_COLUMNS_()
    ZK_SET(setBankAccount, "bank_account")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The bank balance: at once in `bankbalance`, or later under `serial_no` in the transfer
// records.
class ZkBankBalanceQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankBalanceQuery, ZkTradePacket, 502)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setBankPassword, "bank_password")
    ZK_SET(setFundPassword, "fund_password")

    ZK_GET(getBankbalance, "bankbalance")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET(getBankName, "bank_name")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The bank balance of the futures account, always looked up later by its serial number.
class ZkFutsAccountBalanceQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkFutsAccountBalanceQuery, ZkFutsTradePacket, 1013)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setBankPassword, "bank_password")
    ZK_SET(setFundPassword, "fund_password")
    ZK_SET(setBankAccount, "bank_account")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Transfer records; with `entrust_no` and `request_num` "1", the look-up of one balance
// request.
class ZkBankTransferSerialQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankTransferSerialQuery, ZkTradePacket, 501)
    ZK_LOGIN_COLUMNS()
    ZK_TRANSFER_RECORD_COLUMNS_()
    ZK_SECURITIES_TRANSFER_RECORD_COLUMNS_()
};

// Transfer records of the credit account.
class ZkMarginBankTransferQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginBankTransferQuery, ZkMarginTradePacket, 501)
    ZK_LOGIN_COLUMNS()
    ZK_TRANSFER_RECORD_COLUMNS_()
    ZK_SECURITIES_TRANSFER_RECORD_COLUMNS_()
};

// Transfer records of the futures account.
class ZkFutsBankFutuTransFlowQuery : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkFutsBankFutuTransFlowQuery, ZkFutsTradePacket, 1012)
    ZK_ACCOUNT_COLUMNS()
    ZK_FUTURES_SESSION_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_TRANSFER_RECORD_COLUMNS_()
    ZK_GET(getBankEntrustStatus, "bank_entrust_status")
    ZK_GET(getBankEntrustStatusName, "bank_entrust_status_name")
    ZK_GET(getBankErrorNo, "bank_error_no")
    ZK_GET(getFutuSourceFlag, "futu_source_flag")
};

// The capital of the securities account, one row per currency.
class ZkBankCapitalQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankCapitalQuery, ZkTradePacket, 405)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setMoneyType, "money_type")

    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getCurrentBalance, "current_balance")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getFetchCash, "fetch_cash")
    ZK_GET(getFundBalance, "fund_balance")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getOpfundMarketValue, "opfund_market_value")
    ZK_GET(getAssetBalance, "asset_balance")
    ZK_GET(getInterest, "interest")
    ZK_GET(getPreInterest, "pre_interest")
};

#undef ZK_BANK_ACCOUNT_COLUMNS_
#undef ZK_TRANSFER_COLUMNS_
#undef ZK_TRANSFER_RECORD_COLUMNS_
#undef ZK_SECURITIES_TRANSFER_RECORD_COLUMNS_
