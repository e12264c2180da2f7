#pragma once

// The stock counter's open-end fund packets of the older shape: the constructor lays out every
// request column (some of them integers) on the one data row, and the setters write straight
// into that row, some under another column name than their own. A column no setter touches is
// sent with its empty value.

#include <memory>
#include <string>

#include "net/ZkTradePacket.h"

// The base of the two fund risk packets: thirteen fund columns, branch_no and amount integers.
// The subclass appends the data row.
class ZkTrade4Fund : public ZkTradePacket {
public:
    // initWithFundId
    explicit ZkTrade4Fund(int32_t functionId);
    explicit ZkTrade4Fund(std::shared_ptr<ZkByteData> body) : ZkTradePacket(std::move(body)) {}
    explicit ZkTrade4Fund(const ZkNetEvent& answer) : ZkTradePacket(answer) {}

    ZK_PUT(setPassword, "password")
    ZK_PUT(setEntrustWay, "op_entrust_way")
    ZK_PUT_I(setBranchNO, "branch_no")
    ZK_PUT(setTradeAccount, "trans_account")
    ZK_PUT(setFundAccount, "stock_account")
    ZK_PUT(setRiskFlag, "risk_flag")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setCapitalAccount, "fund_account")
    ZK_PUT(setDividendFalg, "dividend_flag")
    ZK_PUT(setChargeType, "charge_type")
    ZK_PUT(setFigure, "balance")
    ZK_PUT_I(setAmount, "amount")
    // Empties every fund column of the current row but dividend_flag; without a data row it
    // changes nothing.
    void setTradeFundDefault();

    ZK_GET(getSerialNO, "serial_no")
};

// The customer's fund risk level, with a fourteenth column client_id.
class ZkTradeFundRiskQuery : public ZkTrade4Fund {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeFundRiskQuery, ZkTrade4Fund, 7424)
    ZK_PUT(setClientID, "client_id")
    ZK_GET(getClientRisklevelName, "client_risklevel_name")
    ZK_GET(getClientRisklevel, "client_risklevel")
    ZK_GET(getValidFlag, "valid_flag")
    ZK_GET(getValidDate, "valid_date")

private:
    void layOut() {
        addStringColumn("client_id");
        appendRow();
        setTradeDefault();
        setTradeFundDefault();
        setStringValue_ColumnName("", "client_id");
    }
};

// The fund risk questionnaire, one answer row per choice of a question.
class ZkTradeFundRiskTest : public ZkTrade4Fund {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeFundRiskTest, ZkTrade4Fund, 28308)
    // The question number and the choice's score read as numbers: 0 when absent or not a number.
    ZK_GET_L(getQuestionNo, "qu_code")
    ZK_GET(getQuestionText, "qu_text")
    ZK_GET(getQuestionChoice, "qu_choice")
    ZK_GET(getChoiceText, "choice_text")
    ZK_GET_L(getChoiceScore, "choice_score")
    ZK_GET(getRemark, "remark")
    ZK_GET(getTestNo, "test_no")
    ZK_GET(getTestName, "test_name")
    ZK_GET(getQuestionKind, "question_kind")

private:
    void layOut() {
        appendRow();
        setTradeDefault();
        setTradeFundDefault();
    }
};

// Sets the dividend method of a fund held at a fund company; the method goes out twice, as
// dividend_flag and as dividendmethod.
class ZkTradeDividendForFund : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeDividendForFund, ZkTradePacket, 7406)
    ZK_PUT(setPassword, "password")
    ZK_PUT_I(setBranchNO, "branch_no")
    ZK_PUT(setTradeAccount, "trans_account")
    ZK_PUT(setFundAccount, "stock_account")
    ZK_PUT(setCapitalAccount, "fund_account")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setFundCode, "fund_code")
    void setDividendFalg(const ZkText& v) {
        if (!v) return;
        setValue_ColumnName(*v, "dividend_flag");
        setValue_ColumnName(*v, "dividendmethod");
    }
    ZK_PUT(setChargeType, "charge_type")
    ZK_GET(getSerialNO, "serial_no")

private:
    void layOut();
};

// The customer's fund shares, one answer row per holding.
class ZkTradeFundlotQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeFundlotQuery, ZkTradePacket, 7411)
    ZK_PUT(setOpStation, "op_station")
    ZK_PUT(setPassword, "password")
    ZK_PUT(setBranchNo, "branch_no")
    ZK_PUT(setFundAccount, "fund_account")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setChargeType, "charge_type")
    ZK_PUT(setQueryMode, "query_mode")
    ZK_PUT(setRequestNum, "request_num")
    ZK_PUT(setPositionStr, "position_str")
    ZK_PUT(setMacAddr, "mac_addr")
    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getStatus, "status")
    ZK_GET(getStatusName, "status_name")
    ZK_GET(getBeginShare, "begin_share")
    ZK_GET(getCurrentShare, "current_share")
    ZK_GET(getBusinessFrozenShare, "business_frozen_share")
    ZK_GET(getFrozenShare, "frozen_share")
    ZK_GET(getLongFrozenShare, "long_frozen_share")
    ZK_GET(getAllotDate, "allot_date")
    ZK_GET(getAllotno, "allotno")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFundName, "fund_name")
    ZK_GET(getNav, "nav")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getEnableShares, "enable_shares")
    ZK_GET(getChargeType, "charge_type")
    ZK_GET(getTypeName, "type_name")
    ZK_GET(getAutoBuy, "auto_buy")
    ZK_GET(getAutoBuyName, "auto_buy_name")
    ZK_GET(getBeginAmount, "begin_amount")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getBusinessFrozenAmount, "business_frozen_amount")
    ZK_GET(getFrozenAmount, "frozen_amount")
    ZK_GET(getLongFrozenAmount, "long_frozen_amount")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getAllotdate, "allotdate")

private:
    void layOut();
};

// The information on one fund: name, net asset value, status, company, charge type, minimum
// investments and risk level.
class ZkTradeFundQuoteinfoQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeFundQuoteinfoQuery, ZkTradePacket, 7413)
    ZK_PUT(setCapitalAccount, "fund_account")
    ZK_PUT(setOpStation, "op_station")
    ZK_PUT(setPassword, "password")
    ZK_PUT(setBranchNo, "branch_no")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setFundCode, "fund_code")
    ZK_PUT(setRequestNum, "request_num")
    ZK_PUT(setPositionStr, "position_str")
    ZK_PUT(setMacAddr, "mac_addr")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getFundName, "fund_name")
    ZK_GET(getNav, "nav")
    ZK_GET(getStatus, "status")
    ZK_GET(getStatusName, "status_name")
    ZK_GET(getPersonInvest, "person_invest")
    ZK_GET(getBonusName, "bonus_name")
    ZK_GET(getBonusType, "bonus_type")
    ZK_GET(getPersonPace, "person_pace")
    ZK_GET(getMachInvest, "mach_invest")
    ZK_GET(getMachPace, "mach_pace")
    ZK_GET(getChargeType, "charge_type")
    ZK_GET(getTypeName, "type_name")
    ZK_GET(getRedeemLimitshare, "redeem_limitshare")
    ZK_GET(getSubUnit, "sub_unit")
    ZK_GET(getTotalShare, "total_share")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getOfundType, "ofund_type")
    ZK_GET(getOfundTypeName, "ofund_type_name")
    ZK_GET(getDelayDate, "delay_date")
    ZK_GET(getFundRisklevel, "fund_risklevel")
    ZK_GET(getFundRisklevelName, "fund_risklevel_name")
    ZK_GET(getEnAllowBusin, "en_allow_busin")
    ZK_GET(getEnOtherFlag, "en_other_flag")
    ZK_GET(getMinTimerBalance, "min_timer_balance")

private:
    void layOut();
};

// The customer's accounts at one fund company.
class ZkTradeFundAccountinfoQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET_LAID_OUT(ZkTradeFundAccountinfoQuery, ZkTradePacket, 7414)
    ZK_PUT(setOpStation, "op_station")
    ZK_PUT(setPassword, "password")
    ZK_PUT(setBranchNo, "branch_no")
    ZK_PUT(setFundAccount, "fund_account")
    ZK_PUT(setFundCompany, "fund_company")
    ZK_PUT(setRequestNum, "request_num")
    ZK_PUT(setPositionStr, "position_str")
    ZK_PUT(setMacAddr, "mac_addr")
    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getStockAccount, "stock_account")
    ZK_GET(getTransAccount, "trans_account")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getClientType, "client_type")
    ZK_GET(getHolderName, "holder_name")
    ZK_GET(getHolderStatus, "holder_status")
    ZK_GET(getRegisterFlag, "register_flag")
    ZK_GET(getAutoBuy, "auto_buy")
    ZK_GET(getOpenDate, "open_date")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getExchangeName, "exchange_name")

private:
    void layOut();
};
