#pragma once

// The margin counter's capital, holdings, shareholder accounts, bank transfer and bank balance.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// The capital of the credit account, one answer row per currency.
class ZkMarginBalanceQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginBalanceQuery, ZkMarginTradePacket, 405)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setMoneyType, "money_type")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getAssetBalance, "asset_balance")
    ZK_GET(getCurrentBalance, "current_balance")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getFetchCash, "fetch_cash")
    ZK_GET(getFundBalance, "fund_balance")
    ZK_GET(getInterest, "interest")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getOpfundMarketValue, "opfund_market_value")
    ZK_GET(getPreInterest, "pre_interest")
};

// The holdings of the credit account, one answer row per holding (one per seat for the same
// stock). It has no login setters of its own: its login columns come from the session stamp.
class ZkMarginStockQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginStockQuery, ZkMarginTradePacket, 403)
    ZK_SET(setQueryDirection, "query_direction")
    ZK_SET(setQueryMode, "query_mode")
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_SET(setPositionStr, "position_str")
    ZK_GET(getPositionStr, "position_str")
    ZK_SET(setStockAccount, "stock_account")
    ZK_GET(getStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getAvBuyPrice, "av_buy_price")
    ZK_GET(getAvIncomeBalance, "av_income_balance")
    ZK_GET(getAvPositionPrice, "av_position_price")
    ZK_GET(getCorrectAmount, "correct_amount")
    ZK_GET(getCostBalance, "cost_balance")
    ZK_GET(getCostPrice, "cost_price")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getDilutedCostPrice, "diluted_cost_price")
    ZK_GET(getDilutedIncomeBalance, "diluted_income_balance")
    ZK_GET(getDilutedKeepCostPrice, "diluted_keep_cost_price")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnableSellAmount, "enable_sell_amount")
    ZK_GET(getEnrouteAmount, "enroute_amount")
    ZK_GET(getEntrustSellAmount, "entrust_sell_amount")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFloatingIncomeBalance, "floating_income_balance")
    ZK_GET(getFrozenAmount, "frozen_amount")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getHandFlag, "hand_flag")
    ZK_GET(getHoldAmount, "hold_amount")
    ZK_GET(getIncomeBalance, "income_balance")
    ZK_GET(getIncomeBalanceNofare, "income_balance_nofare")
    ZK_GET(getIncomeBalanceRatio, "income_balance_ratio")
    ZK_GET(getKeepCostPrice, "keep_cost_price")
    ZK_GET(getLastPrice, "last_price")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getMarketValueShb, "market_value_shb")
    ZK_GET(getMarketValueSzb, "market_value_szb")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getRealBuyAmount, "real_buy_amount")
    ZK_GET(getRealBuyBalance, "real_buy_balance")
    ZK_GET(getRealSellAmount, "real_sell_amount")
    ZK_GET(getRealSellBalance, "real_sell_balance")
    ZK_GET(getRzrqEnableAmount, "rzrq_enable_amount")
    ZK_GET(getSeat, "seat")
    ZK_GET(getSsenableAmount, "ssenable_amount")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getSumBuyAmount, "sum_buy_amount")
    ZK_GET(getSumBuyBalance, "sum_buy_balance")
    ZK_GET(getSumIncomeBalance, "sum_income_balance")
    ZK_GET(getSumSellAmount, "sum_sell_amount")
    ZK_GET(getSumSellBalance, "sum_sell_balance")
    ZK_GET(getTodayBuyBalance, "today_buy_balance")
    ZK_GET(getTodaySellBalance, "today_sell_balance")
    ZK_GET(getUncomeBuyAmount, "uncome_buy_amount")
    ZK_GET(getUncomeSellAmount, "uncome_sell_amount")
};

// The shareholder accounts of the credit account, one answer row per account.
class ZkMarginStockAccountQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginStockAccountQuery, ZkMarginTradePacket, 407)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setQueryDirection, "query_direction")
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getFundAccount, "fund_account")
    ZK_SET(setPositionStr, "position_str")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getClientName, "client_name")
    ZK_GET(getDelistAgreementStatus, "delist_agreement_status")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getHolderKind, "holder_kind")
    ZK_GET(getHolderRights, "holder_rights")
    ZK_GET(getHolderStatus, "holder_status")
    ZK_GET(getMainFlag, "main_flag")
    ZK_GET(getRegister, "register")
    ZK_GET(getRiskAgreementStatus, "risk_agreement_status")
    ZK_GET(getSeat, "seat")
    ZK_GET(getSeatNo, "seat_no")
    ZK_GET(getStockAccount, "stock_account")
};

// Moves money between the bank account and the credit account.
class ZkMarginBankTransferPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginBankTransferPacket, ZkMarginTradePacket, 500)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setBankPassword, "bank_password")
    ZK_SET(setFundPassword, "fund_password")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setOccurBalance, "occur_balance")
    ZK_SET(setTransferDirection, "transfer_direction")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The balance of the bank account tied to the credit account, asked of the bank.
class ZkMarginAccountBalanceQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginAccountBalanceQuery, ZkMarginTradePacket, 502)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBankAccount, "bank_account")
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setBankPassword, "bank_password")
    ZK_SET(setFundPassword, "fund_password")
    ZK_SET(setMoneyType, "money_type")
    ZK_GET(getBankName, "bank_name")
    ZK_GET(getBankbalance, "bankbalance")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getSerialNo, "serial_no")
};
