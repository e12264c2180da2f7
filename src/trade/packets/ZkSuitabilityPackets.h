#pragma once

// The stock counter's suitability and risk business: the questionnaires, their answers, the
// customer's risk level and the check of a security against it.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// The suitability questionnaire, one answer row per choice. Its setSessionNo writes
// session_no, a column apart from the stamped SessionNo.
class ZkTradeSuitableQuesQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkTradeSuitableQuesQuery, ZkTradePacket, 28339)
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setClientId, "client_id")
    ZK_SET(setDynPwd, "dyn_pwd")
    ZK_SET(setEntrustSafety, "entrust_safety")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setOrganFlag, "organ_flag")
    ZK_SET(setPassword, "password")
    ZK_SET(setSessionNo, "session_no")
    ZK_GET(getChoiceScore, "choice_score")
    ZK_GET(getChoiceText, "choice_text")
    ZK_GET(getQuestionChoice, "question_choice")
    ZK_GET(getQuestionKind, "question_kind")
    ZK_GET(getQuestionNo, "question_no")
    ZK_GET(getQuestionRemark, "question_remark")
    ZK_GET(getQuestionText, "question_text")
    ZK_GET(getRemark, "remark")
};

// The answers of the suitability questionnaire; the answer gives the score and risk level.
// The session stamp writes its entrust way into entrust_way as well.
class ZkTradeSuitableSubmitPacket : public ZkTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkTradeSuitableSubmitPacket, ZkTradePacket, 28340)
    ZK_SET(setBatchEntrustInfo, "batch_entrust_info")
    ZK_SET(setBatchEntrustInfoHead, "batch_entrust_info_head")
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setClientId, "client_id")
    ZK_SET(setDynPwd, "dyn_pwd")
    ZK_SET(setEntrustSafety, "entrust_safety")
    ZK_STAMPED_ENTRUST_WAY()
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setPassword, "password")
    ZK_SET(setSessionNo, "session_no")
    ZK_GET(getCorpRiskLevel, "corp_risk_level")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getInvestAdvice, "invest_advice")
    ZK_GET(getRemark, "remark")
    ZK_GET(getTotalScore, "total_score")
    ZK_GET(getUpdateFlag, "update_flag")
};

// Sets the customer's risk level. The session stamp writes its entrust way into
// entrust_way as well.
class ZkTradeSuitableLevelSetPacket : public ZkTradePacket, public ZkEntrustWayPacket {
    ZK_COUNTER_PACKET(ZkTradeSuitableLevelSetPacket, ZkTradePacket, 240)
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setClientId, "client_id")
    ZK_SET(setCorpRiskLevel, "corp_risk_level")
    ZK_SET(setDynPwd, "dyn_pwd")
    ZK_SET(setEntrustSafety, "entrust_safety")
    ZK_STAMPED_ENTRUST_WAY()
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setPassword, "password")
    ZK_SET(setRemark, "remark")
    ZK_SET(setSessionNo, "session_no")
    ZK_SET(setVersion, "version")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Whether one security suits the customer's risk level.
class ZkTradeSuitableCheckQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkTradeSuitableCheckQuery, ZkTradePacket, 311)
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setPassword, "password")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getCorpRiskLevel, "corp_risk_level")
    ZK_GET(getCorpRisklevelName, "corp_risklevel_name")
    ZK_GET(getEligRiskLevel, "elig_risk_level")
    ZK_GET(getEligRisklevelName, "elig_risklevel_name")
    ZK_GET(getEligRiskmatchFlag, "elig_riskmatch_flag")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// The fund risk questionnaire, one answer row per choice (qu_code, qu_text, qu_choice).
class ZkFundRiskQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundRiskQuery, ZkTradePacket, 28308)
    ZK_SET(setClientType, "client_type")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setOrganFlag, "organ_flag")
    ZK_SET(setPassword, "password")
    ZK_GET(getChoiceScore, "choice_score")
    ZK_GET(getChoiceText, "choice_text")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getQuChoice, "qu_choice")
    ZK_GET(getQuCode, "qu_code")
    ZK_GET(getQuestionKind, "question_kind")
    ZK_GET(getQuText, "qu_text")
    ZK_GET(getRemark, "remark")
    ZK_GET(getTestName, "test_name")
    ZK_GET(getTestNo, "test_no")
};

// The answers of the fund risk questionnaire; the answer gives the score and the fund risk
// level.
class ZkFundSetRiskPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkFundSetRiskPacket, ZkTradePacket, 28307)
    ZK_SET(setBranchNo, "branch_no")
    ZK_SET(setCommBatchEntrustInfo, "CommBatchEntrustInfo")
    ZK_SET(setFundAccount, "fund_account")
    ZK_SET(setMacAddr, "mac_addr")
    ZK_SET(setOpEntrustWay, "op_entrust_way")
    ZK_SET(setOpStation, "op_station")
    ZK_SET(setOrganFlag, "organ_flag")
    ZK_SET(setPassword, "password")
    ZK_GET(getAnswerDate, "answer_date")
    ZK_GET(getClientRisklevel, "client_risklevel")
    ZK_GET(getClientRisklevelName, "client_risklevel_name")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getRemark, "remark")
    ZK_GET(getTotalScore, "total_score")
    ZK_GET(getUpdateFlag, "update_flag")
};
