#pragma once

// The cash-management product's agreement (query, signing, change, cancel) and its redemption.
// The pages judge these answers by their envelope, so none has error getters of its own.

#include <string>

#include "net/ZkTradePacket.h"

// The columns of an agreement that is signed or changed.
#define ZK_CASH_AGREEMENT_COLUMNS_()                \
    ZK_SET(setFundCompany, "fund_company")          \
    ZK_SET(setFundCode, "fund_code")                \
    ZK_SET(setOfcashBalance, "ofcash_balance")      \
    ZK_SET(setOfcashStatus, "ofcash_status")        \
    ZK_SET(setExpiryDate, "expiry_date")            \
    ZK_SET(setPauseExpiryDate, "pause_expiry_date") \
    ZK_SET(setContractType, "contract_type")        \
    ZK_SET(setExchangeType, "exchange_type")        \
    ZK_SET(setStockAccount, "stock_account")        \
    ZK_SET(setTransAccount, "trans_account")        \
    ZK_SET(setRemark, "remark")

// The customer's cash-product agreements, one row each; "00000000" dates are long-term.
class ZkCashProductRegQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductRegQuery, ZkTradePacket, 7470)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setContractStatus, "contract_status")
    ZK_SET(setContractType, "contract_type")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getClientId, "client_id")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getTransAccount, "trans_account")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getCompanyName, "company_name")
    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getFundName, "fund_name")
    ZK_GET(getFundType, "fund_type")
    ZK_GET(getContractId, "contract_id")
    ZK_GET(getContractType, "contract_type")
    ZK_GET(getContractStatus, "contract_status")
    ZK_GET(getOfcashStatus, "ofcash_status")
    ZK_GET(getOfcashBalance, "ofcash_balance")
    ZK_GET(getExpiryDate, "expiry_date")
    ZK_GET(getPauseExpiryDate, "pause_expiry_date")
    ZK_GET(getOpenDate, "open_date")
    ZK_GET(getOpenTime, "open_time")
    ZK_GET(getModifyDate, "modify_date")
    ZK_GET(getEntrustWay, "entrust_way")
};

// Signs a cash-product agreement.
class ZkCashProductRegPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductRegPacket, ZkTradePacket, 7475)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_CASH_AGREEMENT_COLUMNS_()

    ZK_GET(getSerialNo, "serial_no")
};

// Changes an agreement: retained amount, status ("0" normal, "1" paused), end dates.
class ZkCashProductInfoEditPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductInfoEditPacket, ZkTradePacket, 7471)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_CASH_AGREEMENT_COLUMNS_()

    ZK_GET(getSerialNo, "serial_no")
};

// Cancels an agreement.
class ZkCashProductCancelPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductCancelPacket, ZkTradePacket, 7476)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setTransAccount, "trans_account")

    ZK_GET(getSerialNo, "serial_no")
};

// The product quantity that may be redeemed.
class ZkCashRedeemableQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashRedeemableQuery, ZkTradePacket, 7472)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")

    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnableSell, "enable_sell")
};

// Redeems product shares into cash.
class ZkCashProductRedeemPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkCashProductRedeemPacket, ZkTradePacket, 7473)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setExceedflag, "exceedflag")

    ZK_GET(getEntrustNo, "entrust_no")
};

#undef ZK_CASH_AGREEMENT_COLUMNS_
