/*
 * Builds the counter requests for ETF orders and ETF lookup: a caller fills columns through the
 * setters, sends the packet and reads the answer by column name. The offer-period orders and their
 * cancels declare neither login nor device columns, while the later purchase, redemption and
 * cancel bring in both macros. An order answers with `entrust_no`, which the matching cancel takes
 * as a request column, so that value has to be kept between the two. The classes share no state;
 * the function number in each one selects the business.
 */
#pragma once

// ETF requests of the stock counter: subscriptions with shares or cash and their cancels,
// purchases and redemptions and their cancel, and the ETF information.

#include <string>

#include "net/ZkTradePacket.h"

// Subscribes an ETF in its offer period with component shares.
class ZkEtfSharePurchasePacket : public ZkTradePacket {
    // Two securities travel in one request: the plain code, exchange and account columns describe
    // the ETF, and the `component_` ones describe the share given for it. Mixing the two sets
    // still compiles, since every setter only differs in the column it names. With a single
    // `component_code` column, each row names one component.
    ZK_COUNTER_PACKET(ZkEtfSharePurchasePacket, ZkTradePacket, 9837)
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setComponentCode, "component_code")
    ZK_SET(setComponentExchangeType, "component_exchange_type")
    ZK_SET(setComponentStockAccount, "component_stock_account")
    ZK_SET(setRiskFlag, "risk_flag")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Subscribes an ETF in its offer period with cash.
class ZkEtfCashPurchasePacket : public ZkTradePacket {
    // Same request as 9837 without the three `component_` columns, because no share is handed
    // over.
    ZK_COUNTER_PACKET(ZkEtfCashPurchasePacket, ZkTradePacket, 9835)
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setRiskFlag, "risk_flag")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels a subscription with shares (a cancel, whatever the name says).
class ZkEtfCashPurchaseCancelQuery : public ZkTradePacket {
    // Paired with the share subscription 9837, which is why it carries `component_code`; the cash
    // cancel is 28430. Choosing between the two by class name would send the wrong function.
    // `entrust_no` is on both sides: the setter names the order to cancel, the getter reads the
    // number in the answer.
    ZK_COUNTER_PACKET(ZkEtfCashPurchaseCancelQuery, ZkTradePacket, 28431)
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setComponentCode, "component_code")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_SET(setEntrustDate, "entrust_date")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels a subscription with cash.
class ZkEtfCashPurchaseCancelPacket : public ZkTradePacket {
    // Takes the columns of 28431 except `component_code`, and belongs to orders placed with 9835.
    ZK_COUNTER_PACKET(ZkEtfCashPurchaseCancelPacket, ZkTradePacket, 28430)
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_SET(setEntrustDate, "entrust_date")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Purchases ETF units; the redemption's answer is read through this class as well.
class ZkShEtfPurchasePacket : public ZkTradePacket {
    // Reading a redemption's answer here works because getters look up columns by name, not by
    // function number. A getter renamed or removed in this class therefore affects the redemption
    // path too. `entrust_balance` in the request and `init_date` in the answer have no counterpart
    // in the redemption class.
    ZK_COUNTER_PACKET(ZkShEtfPurchasePacket, ZkTradePacket, 7709)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBalance, "entrust_balance")
    ZK_SET(setJoinStockAccount, "join_stock_account")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Redeems ETF units.
class ZkShEtfRedemptionPacket : public ZkTradePacket {
    // The request matches 7709 except that it has no `entrust_balance`, so the size is given by
    // `entrust_amount` alone. This class has no getter for `init_date`.
    ZK_COUNTER_PACKET(ZkShEtfRedemptionPacket, ZkTradePacket, 7710)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setJoinStockAccount, "join_stock_account")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels an ETF purchase or redemption order.
class ZkShEtfInternalCancellationPacket : public ZkTradePacket {
    // One function serves both directions, 7709 and 7710, with the order identified by
    // `entrust_no`. There is no amount column, so a partial cancel cannot be expressed.
    ZK_COUNTER_PACKET(ZkShEtfInternalCancellationPacket, ZkTradePacket, 7711)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setEntrustNo, "entrust_no")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The information of an ETF, by its code (`stock_code`) or its subscription code
// (`stock_code_3`); it carries no login column.
class ZkEtfCodeInfoQuery : public ZkTradePacket {
    // Several columns, such as `stock_code`, `etfcode_type` and `position_str`, exist in both
    // request and answer; a getter reads what came back, not what was set. Unlike the order
    // classes above, this one declares no error getters.
    ZK_COUNTER_PACKET(ZkEtfCodeInfoQuery, ZkTradePacket, 6304)
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setStockCode3, "stock_code_3")
    ZK_SET(setStockCode0, "stock_code_0")
    ZK_SET(setEtfcodeType, "etfcode_type")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setPositionStr, "position_str")

    ZK_GET(getStockName, "stock_name")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_GET(getCashMax, "cash_max")
    ZK_GET(getCashMin, "cash_min")
    ZK_GET(getAllotMax, "allot_max")
    ZK_GET(getCashBalance, "cash_balance")
    ZK_GET(getCashUnit, "cash_unit")
    ZK_GET(getCashcomponent, "cashcomponent")
    ZK_GET(getMaxCashRatio, "max_cash_ratio")
    ZK_GET(getNav, "nav")
    ZK_GET(getNavpercu, "navpercu")
    ZK_GET(getPretradingday, "pretradingday")
    ZK_GET(getPrivComponentNum, "priv_component_num")
    ZK_GET(getPublish, "publish")
    ZK_GET(getRecordNum, "record_num")
    ZK_GET(getRedeemMax, "redeem_max")
    ZK_GET(getReportUnit, "report_unit")
    ZK_GET(getReptCashPer, "rept_cash_per")
    ZK_GET(getStatus, "status")
    ZK_GET(getStockMax, "stock_max")
    ZK_GET(getStockMin, "stock_min")
    ZK_GET(getStockUnit, "stock_unit")
    ZK_GET(getTradingday, "tradingday")
    ZK_GET(getEtfcodeType, "etfcode_type")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getStockCode0, "stock_code_0")
    ZK_GET(getStockCode3, "stock_code_3")
};
