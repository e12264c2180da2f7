#pragma once

// The cash product's retained amount and its scheduled withdrawals: booking, listing, changing
// and cancelling them, and the bookable dates.

#include <string>

#include "net/ZkTradePacket.h"

// Sets the retained amount; an envelope without error is the success.
class ZkCashProductWithdrawPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductWithdrawPacket, ZkTradePacket, 28503)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setOfcashBalance, "ofcash_balance")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setExpiryDate, "expiry_date")
};

// The retained amount, one or more rows.
class ZkCashProductWithdrawQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductWithdrawQuery, ZkTradePacket, 28504)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()

    ZK_GET(getClientId, "client_id")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getOfcashBalance, "ofcash_balance")
    ZK_GET(getModifyDate, "modify_date")
    ZK_GET(getModifyTime, "modify_time")
};

// Books a scheduled withdrawal.
class ZkCashReservedRegPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashReservedRegPacket, ZkTradePacket, 511)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setReserveBalance, "reserve_balance")
    ZK_SET(setValidDate, "valid_date")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setFundreserveType, "fundreserve_type")
    ZK_SET(setRemark, "remark")

    ZK_GET(getSerialNo, "serial_no")
};

// The scheduled withdrawals, one row each.
class ZkCashReservedQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashReservedQuery, ZkTradePacket, 513)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setAllotDate, "allot_date")
    ZK_SET(setAllotSerialNo, "allot_serial_no")
    ZK_SET(setFundreserveType, "fundreserve_type")
    ZK_SET(setMoneyType, "money_type")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getClientId, "client_id")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getValidDate, "valid_date")
    ZK_GET(getReserveBalance, "reserve_balance")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getMoneyName, "money_name")
    ZK_GET(getFundreserveType, "fundreserve_type")
    ZK_GET(getFundreserveName, "fundreserve_name")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getCurrDate, "curr_date")
    ZK_GET(getDealFlag, "deal_flag")
    ZK_GET(getRemark, "remark")
    ZK_GET(getPositionStr, "position_str")
};

// Changes a booking's date and amount.
class ZkCashReservedEditPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashReservedEditPacket, ZkTradePacket, 28412)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setValidDate, "valid_date")
    ZK_SET(setReserveBalance, "reserve_balance")
    ZK_SET(setRemark, "remark")
};

// Cancels a booking.
class ZkCashReservedCancelPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashReservedCancelPacket, ZkTradePacket, 512)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setValidDate, "valid_date")
    ZK_SET(setAllotDate, "allot_date")
    ZK_SET(setAllotSerialNo, "allot_serial_no")
};

// The dates on which a withdrawal can be booked, one per row.
class ZkCashReservedDateQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashReservedDateQuery, ZkTradePacket, 28413)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setStockCode, "stock_code")

    ZK_GET(getValidDate, "valid_date")
};
