#pragma once

// Fund conversion and dividend mode, and the merge and split of listed funds.

#include <string>

#include "net/ZkTradePacket.h"

// The columns of a merge or a split of listed fund shares.
#define ZK_FUND_DISK_ORDER_COLUMNS_()        \
    ZK_LOGIN_COLUMNS()                       \
    ZK_SET(setStockCode, "stock_code")       \
    ZK_SET(setAmount, "amount")              \
    ZK_SET(setStockAccount, "stock_account") \
    ZK_SET(setExchangeType, "exchange_type") \
    ZK_GET(getEntrustNo, "entrust_no")       \
    ZK_GET_ERROR_INFO()                      \
    ZK_GET_ERROR_NO()

// Converts shares of one open-end fund into another; the page inserts `client_risklevel`
// and `fund_risklevel`.
class ZkFundConvertPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundConvertPacket, ZkTradePacket, 7405)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setTransCode, "trans_code")
    ZK_SET(setTransAmount, "trans_amount")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setRiskFlag, "risk_flag")
    ZK_SET(setExceedflag, "exceedflag")
    ZK_SET(setChargeType, "charge_type")
    ZK_SET(setAllotdate, "allotdate")
    ZK_SET(setAllotno, "allotno")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Sets a fund's dividend mode: "1" cash, "0" shares.
class ZkFundDividendSetPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundDividendSetPacket, ZkTradePacket, 7406)
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setPassword, "password")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setTransAccount, "trans_account")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setDividendmethod, "dividendmethod")
    ZK_SET(setChargeType, "charge_type")
    ZK_SET(setDivFlag, "div_flag")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The amounts of a listed fund that can be merged or split.
class ZkFundDiskCanPartitionAmountPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundDiskCanPartitionAmountPacket, ZkTradePacket, 7610)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setExchangeType, "exchange_type")

    ZK_GET(getMergeAmount, "merge_amount")
    ZK_GET(getPartitionAmount, "partition_amount")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Merges listed fund shares.
class ZkFundDiskMergePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundDiskMergePacket, ZkTradePacket, 7603)
    ZK_FUND_DISK_ORDER_COLUMNS_()
};

// Splits listed fund shares.
class ZkFundDiskPartitionPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundDiskPartitionPacket, ZkTradePacket, 7604)
    ZK_FUND_DISK_ORDER_COLUMNS_()
};

#undef ZK_FUND_DISK_ORDER_COLUMNS_
