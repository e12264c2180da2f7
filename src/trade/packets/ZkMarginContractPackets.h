/*
 * Ties the credit contract query to its column names, for the request as well as for the answer. A
 * caller sets the filters it wants, sends the packet and then reads the contracts from the answer.
 * Nothing is calculated on the way: amounts, interest and rates are passed on as the counter's
 * text, so converting and totalling them is left to the caller.
 */
#pragma once

// The margin counter's credit contract query.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// The customer's credit contracts. Its login columns come from the session stamp alone.
class ZkMarginCustomerTreatyQuery : public ZkMarginTradePacket {
    // Six columns, among them stock_code and compact_type, have both a setter and a getter. The
    // setter fills the request and the getter reads the answer, so the two values need not agree:
    // with no stock_code set, there is no filter value to compare with the code that comes back.
    // day_rate and year_rate are separate columns too, and neither is worked out from the other
    // here.
    ZK_COUNTER_PACKET(ZkMarginCustomerTreatyQuery, ZkMarginTradePacket, 28501)
    ZK_SET(setBeginDate, "begin_date")
    ZK_SET(setEndDate, "end_date")
    ZK_SET(setQueryMode, "query_mode")
    ZK_SET(setQueryType, "query_type")
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setSortDirection, "sort_direction")
    ZK_SET(setCompactType, "compact_type")
    ZK_GET(getCompactType, "compact_type")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_SET(setPositionStr, "position_str")
    ZK_GET(getPositionStr, "position_str")
    ZK_SET(setSerialNo, "serial_no")
    ZK_GET(getSerialNo, "serial_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_GET(getStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getBusinessAmount, "business_amount")
    ZK_GET(getBusinessBalance, "business_balance")
    ZK_GET(getBusinessFare, "business_fare")
    ZK_GET(getBusinessPrice, "business_price")
    ZK_GET(getClearBalance, "clear_balance")
    ZK_GET(getClientId, "client_id")
    ZK_GET(getCompactInterest, "compact_interest")
    ZK_GET(getCompactStatus, "compact_status")
    ZK_GET(getCrdtRatio, "crdt_ratio")
    ZK_GET(getDateClear, "date_clear")
    ZK_GET(getDayRate, "day_rate")
    ZK_GET(getDebitBalance, "debit_balance")
    ZK_GET(getEntrustAmount, "entrust_amount")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getEntrustPrice, "entrust_price")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getFareRealDropStatus, "fare_real_drop_status")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getRealCompactAmount, "real_compact_amount")
    ZK_GET(getRealCompactBalance, "real_compact_balance")
    ZK_GET(getRealCompactFare, "real_compact_fare")
    ZK_GET(getRealCompactInterest, "real_compact_interest")
    ZK_GET(getRealDropStatus, "real_drop_status")
    ZK_GET(getRepaidAmount, "repaid_amount")
    ZK_GET(getRepaidBalance, "repaid_balance")
    ZK_GET(getRepaidInterest, "repaid_interest")
    ZK_GET(getReportNo, "report_no")
    ZK_GET(getRetEndDate, "ret_end_date")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getUsedBailBalance, "used_bail_balance")
    ZK_GET(getYearRate, "year_rate")
};
