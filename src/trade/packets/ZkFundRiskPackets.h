#pragma once

// Fund risk levels of the stock counter: the customer's level, setting it, and the risk match of
// one fund business.

#include <string>

#include "net/ZkTradePacket.h"

// The customer's risk level and the validity of its assessment.
class ZkFundCustomerRiskLevelQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundCustomerRiskLevelQuery, ZkTradePacket, 7424)
    ZK_LOGIN_COLUMNS()

    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getClientRisklevel, "client_risklevel")
    ZK_GET(getClientRisklevelName, "client_risklevel_name")
    ZK_GET(getValidDate, "valid_date")
    ZK_GET(getValidFlag, "valid_flag")
    ZK_GET(getOpStatus, "op_status")
    ZK_GET(getClientName, "client_name")
    ZK_GET(getCustomerFlag, "customer_flag")
    ZK_GET(getEndDate, "end_date")
    ZK_GET(getOpenDate, "open_date")
    ZK_GET(getRegflag, "regflag")
    ZK_GET(getRemark, "remark")
    ZK_GET(getStartDate, "start_date")
    ZK_GET(getTotalScore, "total_score")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Sets the customer's risk level.
class ZkFundRiskLevelPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundRiskLevelPacket, ZkTradePacket, 7425)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setClientRisklevel, "client_risklevel")

    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Matches one fund business against the customer's risk level. Its answer is read even on
// an error, so a failed answer without `enable_flag` reads as beyond the customer's level ("0"),
// never as a match.
class ZkFundTradeRiskPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundTradeRiskPacket, ZkTradePacket, 7423)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBusinessFlag, "business_flag")
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")

    ZK_GET(getRiskFlag, "risk_flag")
    ZK_GET(getClientRisklevel, "client_risklevel")
    ZK_GET(getClientRisklevelName, "client_risklevel_name")
    ZK_GET(getFundRisklevel, "fund_risklevel")
    ZK_GET(getFundRisklevelName, "fund_risklevel_name")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZkText getEnableFlag() {
        ZkText flag = getText("enable_flag");
        if ((!flag || flag->empty()) && isFailure()) return std::string("0");
        return flag;
    }
};
