#pragma once

// Board agreements before stock orders, and the fund electronic contracts: list, sign,
// terminate, and their documents.

#include <string>

#include "net/ZkTradePacket.h"

// Signs the delisting-board agreement before an order; success is an `error_code` that is
// empty or "0".
class ZkDelistingSubscribePacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkDelistingSubscribePacket, ZkTradePacket, 262)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setBatchInfo, "batch_info")
    ZK_SET(setRemark, "remark")

    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET_ERROR_CODE()
};

// Signs the risk-warning-board agreement before an order.
class ZkSecuSignRiskPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkSecuSignRiskPacket, ZkTradePacket, 264)
    ZK_LOGIN_COLUMNS()
    ZK_WORKSTATION_COLUMNS()
    ZK_SET(setBatchInfo, "batch_info")

    ZK_GET_ERROR_CODE()
};

// The customer's fund electronic contracts, one row each; `ofcash_status` is read by name.
class ZkTradeEContractsQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkTradeEContractsQuery, ZkTradePacket, 7439)
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setPassword, "password")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getChargeType, "charge_type")
    ZK_GET(getClientId, "client_id")
    ZK_GET(getClientType, "client_type")
    ZK_GET(getCompanyName, "company_name")
    ZK_GET(getCurrDate, "curr_date")
    ZK_GET(getCurrTime, "curr_time")
    ZK_GET(getEcontractNo, "econtract_no")
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getIdKind, "id_kind")
    ZK_GET(getIdNo, "id_no")
    ZK_GET(getLastName, "last_name")
    ZK_GET(getRemark, "remark")
    ZK_GET(getStatus, "status")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getTransAccount, "trans_account")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Signs or terminates a fund electronic contract; the pages insert `ofcash_status`.
class ZkTradeEContractsSignPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkTradeEContractsSignPacket, ZkTradePacket, 7437)
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setPassword, "password")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setChargeType, "charge_type")
    ZK_SET(setSignRiskNotice, "sign_risk_notice")
    ZK_SET(setAddress, "address")
    ZK_SET(setPostcode, "postcode")
    ZK_SET(setEmail, "email")
    ZK_SET(setHomeTel, "home_tel")
    ZK_SET(setMobiletelephone, "mobiletelephone")
    ZK_SET(setRemark, "remark")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The documents of a fund's contract: risk note, instructions and the contract itself.
class ZkTradeContractsInfoQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkTradeContractsInfoQuery, ZkTradePacket, 28016)
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setPassword, "password")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setFundCode, "fund_code")

    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getContent, "content")
    ZK_GET(getInstruction, "instruction")
    ZK_GET(getRiskNote, "risk_note")
};
