#pragma once

// The stock counter's credit freeze and unfreeze of securities, sent around a collateral transfer.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// Freezes securities on the stock counter before a collateral transfer.
class ZkSecuCreditFreezePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkSecuCreditFreezePacket, ZkTradePacket, 711)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setOccurAmount, "occur_amount")
    ZK_SET(setRemark, "remark")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setValidDate, "valid_date")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getSerialNo, "serial_no")
};

// Lifts a credit freeze again.
class ZkSecuCreditUnfreezePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkSecuCreditUnfreezePacket, ZkTradePacket, 718)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setCancelAmount, "cancel_amount")
    ZK_SET(setOccurDate, "occur_date")
    ZK_SET(setRemark, "remark")
    ZK_SET(setSerialNo, "serial_no")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};
