#pragma once

// Open-end fund orders of the stock counter: subscription, purchase, redemption and cancel.
// The function id, not the class name, decides the business.

#include <string>

#include "net/ZkTradePacket.h"

// The setters of the laid-out fund orders for their session and account columns and the two
// terminal columns they lay out.
#define ZK_FUND_ORDER_LAID_OUT_COLUMNS_()      \
    ZK_PUT(setSessionNo, "SessionNo")          \
    ZK_PUT(setUserCode, "UserCode")            \
    ZK_PUT(setUserParam1, "UserParam1")        \
    ZK_PUT(setUserParam2, "UserParam2")        \
    ZK_PUT(setUserParam3, "UserParam3")        \
    ZK_PUT(setOpStation, "op_station")         \
    ZK_PUT(setBranchNo, "branch_no")           \
    ZK_PUT(setPassword, "password")            \
    ZK_PUT(setMacAddr, "mac_addr")             \
    ZK_PUT(setFundAccount, "fund_account")     \
    ZK_PUT(setVersion, "version")              \
    ZK_PUT(setEntrustSafety, "entrust_safety") \
    ZK_PUT(setClientVer, "client_ver")         \
    ZK_PUT(setClientId, "client_id")           \
    ZK_PUT(setInternalIp, "internal_ip")       \
    ZK_PUT(setOpEntrustWay, "op_entrust_way")

// Subscribes a fund in its offer period (the subscription, whatever the name says). Every
// column is laid out by init; the pages then insert `client_risklevel` and `fund_risklevel`.
class ZkFundPurchasePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkFundPurchasePacket, ZkTradePacket, 7401)
    ZK_FUND_ORDER_LAID_OUT_COLUMNS_()
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setBalance, "balance")
    ZK_PUT(setChargeType, "charge_type")
    ZK_PUT(setRiskFlag, "risk_flag")
    ZK_PUT(setDividendFlag, "dividend_flag")
    ZK_PUT(setAmount, "amount")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()

private:
    void layOut() {
        initTableColumn({"SessionNo",      "UserCode",     "UserParam1",     "UserParam2",
                         "UserParam3",     "amount",       "balance",        "branch_no",
                         "charge_type",    "client_id",    "client_ver",     "dividend_flag",
                         "entrust_safety", "fund_account", "fund_code",      "fund_company",
                         "internal_ip",    "mac_addr",     "op_entrust_way", "op_station",
                         "password",       "risk_flag",    "version"});
        appendRow();
    }
};

// Purchases a fund open for trading (the purchase, whatever the name says); laid out like
// the subscription but without `amount`.
class ZkFundSubscribePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkFundSubscribePacket, ZkTradePacket, 7402)
    ZK_FUND_ORDER_LAID_OUT_COLUMNS_()
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setBalance, "balance")
    ZK_PUT(setChargeType, "charge_type")
    ZK_PUT(setRiskFlag, "risk_flag")
    ZK_PUT(setDividendFlag, "dividend_flag")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()

private:
    void layOut() {
        initTableColumn({"SessionNo",    "UserCode",       "UserParam1",    "UserParam2",
                         "UserParam3",   "balance",        "branch_no",     "charge_type",
                         "client_id",    "client_ver",     "dividend_flag", "entrust_safety",
                         "fund_account", "fund_code",      "fund_company",  "internal_ip",
                         "mac_addr",     "op_entrust_way", "op_station",    "password",
                         "risk_flag",    "version"});
        appendRow();
    }
};

// Redeems fund shares; `exceedflag` says what becomes of a large redemption's excess.
class ZkFundRedemptionPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundRedemptionPacket, ZkTradePacket, 7403)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setChargeType, "charge_type")
    ZK_SET(setAmount, "amount")
    ZK_SET(setExceedflag, "exceedflag")
    ZK_SET(setAllotdate, "allotdate")
    ZK_SET(setAllotno, "allotno")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels an open fund order; every column is laid out by init.
class ZkFundCancelEntrustPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkFundCancelEntrustPacket, ZkTradePacket, 7404)
    ZK_FUND_ORDER_LAID_OUT_COLUMNS_()
    ZK_PUT(setEntrustNo, "entrust_no")
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setAllotdate, "allotdate")
    ZK_PUT(setAllotno, "allotno")
    ZK_PUT(setAmount, "amount")
    ZK_PUT(setFundCompany, "fund_company")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()

private:
    void layOut() {
        initTableColumn({"SessionNo",      "UserCode",     "UserParam1",     "UserParam2",
                         "UserParam3",     "allotdate",    "allotno",        "amount",
                         "branch_no",      "client_id",    "client_ver",     "entrust_no",
                         "entrust_safety", "fund_account", "fund_code",      "fund_company",
                         "internal_ip",    "mac_addr",     "op_entrust_way", "op_station",
                         "password",       "version"});
        appendRow();
    }
};

#undef ZK_FUND_ORDER_LAID_OUT_COLUMNS_
