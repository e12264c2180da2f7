/*
 * Covers the steps around a customer's account at a fund company: list the companies, see which
 * accounts exist, open one. The `fund_company` value from a company row is what the other two
 * requests take to name a company. The two queries can return several rows, while opening answers
 * with the new account's columns and the error columns.
 */
#pragma once

// Fund companies and the customer's fund accounts at them, and opening such an account.

#include <string>

#include "net/ZkTradePacket.h"

// The fund companies the counter knows, one row each.
class ZkFundCompanyQuery : public ZkTradePacket {
    // The request columns are the same as those of 7414, so the function number alone separates a
    // list of companies from a list of accounts.
    ZK_COUNTER_PACKET(ZkFundCompanyQuery, ZkTradePacket, 7417)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getCompanyName, "company_name")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getSubscribeType, "subscribe_type")
};

// The customer's accounts at fund companies (at one, with `fund_company`).
class ZkFundAccountInfoQuery : public ZkTradePacket {
    // Leaving `fund_company` unset asks for the accounts at all companies.
    ZK_COUNTER_PACKET(ZkFundAccountInfoQuery, ZkTradePacket, 7414)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getTransAccount, "trans_account")
    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getAutoBuy, "auto_buy")
    ZK_GET(getClientType, "client_type")
    ZK_GET(getHolderName, "holder_name")
    ZK_GET(getHolderStatus, "holder_status")
    ZK_GET(getOpenDate, "open_date")
    ZK_GET(getRegisterFlag, "register_flag")
};

// Opens an account at one fund company.
class ZkFundOpenAccountPakcet : public ZkTradePacket {
    // The station, branch, password and account columns are written out here instead of coming
    // from `ZK_LOGIN_COLUMNS`, so a change to that macro does not reach this request.
    ZK_COUNTER_PACKET(ZkFundOpenAccountPakcet, ZkTradePacket, 7418)
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setPassword, "password")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setActionIn, "action_in")
    ZK_SET(setShstockAccount, "shstock_account")
    ZK_SET(setSzstockAccount, "szstock_account")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getTransAccount, "trans_account")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};
