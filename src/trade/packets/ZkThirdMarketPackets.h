/*
 * Declares two counter requests for third-board orders: function 332 places an order and function
 * 334 cancels one. Both take the shared login and device columns first and then add the columns of
 * their own function. A sent packet is also what the answer is read through, so its getters mean
 * something only once the answer is in.
 */
#pragma once

// Third-board orders and their cancel.

#include <string>

#include "net/ZkTradePacket.h"

// Places a third-board order: "a" intention, "b" fixed price, "c" confirmation.
class ZkThirdMarketEntrustPacket : public ZkTradePacket {
    // batch_no is a column of both the request and the answer: getBatchNo reads what the counter
    // returned, not what setBatchNo wrote.
    ZK_COUNTER_PACKET(ZkThirdMarketEntrustPacket, ZkTradePacket, 332)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setConferNo, "confer_no")
    ZK_SET(setOppoSeatno, "oppo_seatno")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setIsCheckLow, "is_check_low")
    ZK_SET(setBatchNo, "batch_no")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getReportNo, "report_no")
    ZK_GET(getBatchNo, "batch_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels a third-board order.
class ZkThirdMarketCancelEntrustPacket : public ZkTradePacket {
    // entrust_no goes out naming the order to cancel; getEntrustNo reads the answer's own column
    // of that name.
    ZK_COUNTER_PACKET(ZkThirdMarketCancelEntrustPacket, ZkTradePacket, 334)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_SET(setBatchFlag, "batch_flag")

    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getEntrustStatus, "entrust_status")
    ZK_GET(getInitDate, "init_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};
