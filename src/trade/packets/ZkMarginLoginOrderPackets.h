#pragma once

// The margin counter's login, password change, buyable amount, plain order and cancel.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"
#include "trade/packets/ZkStockOrderPackets.h"

// The login of a margin (credit) account. The login pages set every column themselves;
// op_station and mac_addr go through the base's setBaseStation and setBaseMacaddr.
class ZkMarginLoginPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginLoginPacket, ZkMarginTradePacket, 200)
    ZK_ACCOUNT_COLUMNS_OF_A_LOGIN()
    ZK_TERMINAL_COLUMNS()
    ZK_SET(setCertificateNo, "certificate_no")
    ZK_SET(setCommPwd, "comm_pwd")
    ZK_SET(setCommpassword, "commpassword")
    ZK_SET(setDynPwd, "dyn_pwd")
    ZK_SET(setInputContent, "input_content")
    ZK_SET(setMachinecode, "machinecode")
    ZK_SET(setMobCkCode, "mob_ck_code")
    ZK_SET(setSafetyInfo, "safety_info")
    ZK_SET(setTerminalWay, "terminal_way")
    ZK_SET(setAccountContent, "account_content")
    ZK_SET(setContentType, "content_type")

    ZK_LOGIN_ANSWER_COLUMNS()
};

// Changes one of the credit account's passwords (password_type "1" fund, "2" trade, "3"
// communication).
class ZkMarginChangeUserPwdPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginChangeUserPwdPacket, ZkMarginTradePacket, 201)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setNewPassword, "new_password")
    ZK_SET(setNewPasswordCheck, "new_password_check")
    ZK_SET(setOldPassword, "old_password")
    ZK_SET(setPasswordType, "password_type")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// How many shares the credit account can buy of a stock at a price.
class ZkMarginEnabledAmountQuery : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginEnabledAmountQuery, ZkMarginTradePacket, 301)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBkEnableBalance, "bk_enable_balance")
    ZK_SET(setCorpRiskLevel, "corp_risk_level")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getDelistDate, "delist_date")
    ZK_GET(getEligRiskmatchFlag, "elig_riskmatch_flag")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getResidualDays, "residual_days")
    ZK_GET(getStockPlate, "stock_plate")
    ZK_GET(getWarningInfo, "warning_info")
};

// A plain buy or sell order in the credit account.
class ZkMarginEntrustConfirmPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginEntrustConfirmPacket, ZkMarginTradePacket, 302)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setBatchNo, "batch_no")
    ZK_SET(setClientRights, "client_rights")
    ZK_SET(setConfirmFlag, "confirm_flag")
    ZK_SET(setEligRiskmatchFlag, "elig_riskmatch_flag")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBs, "entrust_bs")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setEntrustProp, "entrust_prop")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setSeatNo, "seat_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels an order of the credit account.
class ZkMarginCancelEntrustPacket : public ZkMarginTradePacket {
    ZK_COUNTER_PACKET(ZkMarginCancelEntrustPacket, ZkMarginTradePacket, 304)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setBatchFlag, "batch_flag")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET(getEntrustStatus, "entrust_status")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getInitDate, "init_date")
};
