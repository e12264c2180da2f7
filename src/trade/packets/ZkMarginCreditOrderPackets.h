#pragma once

// The margin counter's credit orders and the quantities and order information behind them.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// One credit order: financing buy, short sell, sell to repay or buy to return (entrust_type
// "6" financing side, "7" securities-lending side).
class ZkMarginEntrustPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginEntrustPacket, ZkMarginTradePacket, 704)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setBatchNo, "batch_no")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustType, "entrust_type")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setSerialNo, "serial_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getReportNo, "report_no")
};

// How many shares the credit account can buy at a price (financing buy, buy to return).
class ZkMarginBuyableQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginBuyableQuery, ZkMarginTradePacket, 702)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustType, "entrust_type")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getShortsellDebitAmount, "shortsell_debit_amount")
};

// How many shares can be sold short at a price. Unlike its twin it has no entrust_type.
class ZkMarginSloSellableQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSloSellableQuery, ZkMarginTradePacket, 703)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getShortsellDebitAmount, "shortsell_debit_amount")
};

// What the financing and securities-lending order information share: the security asked for
// and the answer's prices and quantities.
#define ZK_ENTRUST_CODE_COLUMNS_()           \
    ZK_SET(setEntrustProp, "entrust_prop")   \
    ZK_GET(getBranchNo, "branch_no")         \
    ZK_SET(setExchangeType, "exchange_type") \
    ZK_GET(getExchangeType, "exchange_type") \
    ZK_GET(getFundAccount, "fund_account")   \
    ZK_SET(setStockAccount, "stock_account") \
    ZK_GET(getStockAccount, "stock_account") \
    ZK_SET(setStockCode, "stock_code")       \
    ZK_GET(getStockCode, "stock_code")       \
    ZK_GET(getCostPrice, "cost_price")       \
    ZK_GET(getDownPrice, "down_price")       \
    ZK_GET(getEnableAmount, "enable_amount") \
    ZK_GET(getEnableBalance, "enable_balance")

// The financing-side order information of one security in one shareholder account.
class ZkMarginFinEntrustCodePacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginFinEntrustCodePacket, ZkMarginTradePacket, 700)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_ENTRUST_CODE_COLUMNS_()
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getFinanceDebit, "finance_debit")
    ZK_GET(getFinanceMaxQuota, "finance_max_quota")
    ZK_GET(getHandFlag, "hand_flag")
    ZK_GET(getIncomeBalance, "income_balance")
    ZK_GET(getLastPrice, "last_price")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getNoticeInfo, "notice_info")
    ZK_GET(getNoticeNo, "notice_no")
    ZK_GET(getStockInterest, "stock_interest")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getStockType, "stock_type")
    ZK_GET(getTransmitAmount, "transmit_amount")
    ZK_GET(getUpPrice, "up_price")
};

// The securities-lending-side order information of one security, with the quantity that can
// be returned.
class ZkMarginSloEntrustCodePacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSloEntrustCodePacket, ZkMarginTradePacket, 701)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_ENTRUST_CODE_COLUMNS_()
    ZK_GET(getEnableReturnAmount, "enable_return_amount")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getHandFlag, "hand_flag")
    ZK_GET(getIncomeBalance, "income_balance")
    ZK_GET(getLastPrice, "last_price")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getNoticeInfo, "notice_info")
    ZK_GET(getNoticeNo, "notice_no")
    ZK_GET(getShortsellDebit, "shortsell_debit")
    ZK_GET(getShortsellDebitAmount, "shortsell_debit_amount")
    ZK_GET(getShortsellEnbuybackBalance, "shortsell_enbuyback_balance")
    ZK_GET(getShortsellMaxQuota, "shortsell_max_quota")
    ZK_GET(getStockInterest, "stock_interest")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getStockType, "stock_type")
    ZK_GET(getTransmitAmount, "transmit_amount")
    ZK_GET(getUpPrice, "up_price")
};
