#pragma once

// The margin counter's sellable amount, board agreements, collateral cancel and the two queries
// that reach the customer's ordinary accounts from the credit side.

#include <string>

#include "net/ZkTradePacket.h"
#include "trade/packets/ZkStockOrderPackets.h"

// The amount that can be sold from the credit account, with the security's trading data.
class ZkMarginSellAmountQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginSellAmountQuery, ZkMarginTradePacket, 300)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setEntrustPrice, "entrust_price")

    ZK_SELLABLE_AMOUNT_ANSWER_COLUMNS()
};

// Signs the delisting-board agreement of the credit account; `batch_info` is the exchange
// type and the shareholder account joined by a comma. It answers `error_code`.
class ZkMarginDelistingSubscribePacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginDelistingSubscribePacket, ZkMarginTradePacket, 262)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setBatchInfo, "batch_info")
    ZK_SET(setRemark, "remark")

    ZK_GET_ERROR_CODE()
};

// Signs the risk-warning-board agreement of the credit account.
class ZkMarginRiskSignPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginRiskSignPacket, ZkMarginTradePacket, 264)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setBatchInfo, "batch_info")

    ZK_GET_ERROR_CODE()
};

// Cancels a collateral transfer order; the stamp alone writes the group columns.
class ZkMarginCollateralSubmitOrBackWithDrawPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginCollateralSubmitOrBackWithDrawPacket, ZkMarginTradePacket, 719)
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_SET(setBatchFlag, "batch_flag")
    ZK_SET(setBatchNo, "batch_no")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getBatchNo, "batch_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The customer's shareholder accounts and seats in the ordinary system, one row each.
class ZkMarginCorssSysSeatInfoPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginCorssSysSeatInfoPacket, ZkMarginTradePacket, 28035)
    ZK_ACCOUNT_COLUMNS()
    ZK_SET(setSessionNo, "SessionNo")
    ZK_SET(setUserCode, "UserCode")
    ZK_SET(setUserParam1, "UserParam1")
    ZK_SET(setUserParam2, "UserParam2")
    ZK_SET(setUserParam3, "UserParam3")
    ZK_SET(setInternalIp, "internal_ip")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setActionIn, "action_in")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getSeatNo, "seat_no")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getClientName, "client_name")
    ZK_GET(getIdKind, "id_kind")
    ZK_GET(getIdNo, "id_no")
    ZK_GET(getMainFlag, "main_flag")
};

// The holding of one security in one shareholder account of the ordinary system.
class ZkMarginCorssSysStocksQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginCorssSysStocksQuery, ZkMarginTradePacket, 28036)
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")

    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getCostPrice, "cost_price")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnrouteAmount, "enroute_amount")
    ZK_GET(getIncomeBalance, "income_balance")
    ZK_GET(getLastPrice, "last_price")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getSeatNo, "seat_no")
    ZK_GET(getStockName, "stock_name")
};
