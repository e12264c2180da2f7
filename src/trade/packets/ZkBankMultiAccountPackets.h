#pragma once

// The stock counter's multi-bank business: bank accounts, fund accounts and transfers between
// fund accounts.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// The customer's bank accounts, one answer row each.
class ZkBankMultiAccountBankNoQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankMultiAccountBankNoQuery, ZkTradePacket, 9601)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setActionIn, "action_in")
    ZK_SET(setZkLicense, "zk_license")
    ZK_SET(setBankNo, "bank_no")
    ZK_GET(getBankNo, "bank_no")
    ZK_GET(getFundAccount, "fund_account")
    ZK_SET(setMoneyType, "money_type")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getBankAccount, "bank_account")
    ZK_GET(getBankName, "bank_name")
    ZK_GET(getBankPasswordRequire, "bank_password_require")
    ZK_GET(getBkaccountRegflag, "bkaccount_regflag")
    ZK_GET(getBkaccountRights, "bkaccount_rights")
    ZK_GET(getBkaccountStatus, "bkaccount_status")
    ZK_GET(getShowpassword, "showpassword")
};

// The customer's fund accounts with their balances, one answer row each.
class ZkBankMultiAccountFundInfoQuery : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankMultiAccountFundInfoQuery, ZkTradePacket, 9602)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setActionIn, "action_in")
    ZK_SET(setZkLicense, "zk_license")
    ZK_GET(getFundAccount, "fund_account")
    ZK_SET(setMoneyType, "money_type")
    ZK_GET(getMoneyType, "money_type")
    ZK_GET(getBankName, "bank_name")
    ZK_GET(getBankNo, "bank_no")
    ZK_GET(getCollectBalance, "collect_balance")
    ZK_GET(getCurrentBalance, "current_balance")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET(getFetchBalance, "fetch_balance")
    ZK_GET(getMainFlag, "main_flag")
    ZK_GET(getSquareFlag, "square_flag")
};

// Moves money from fund account fund_account_s to fund account fund_account_d.
class ZkBankMultiAccountTransferPacket : public ZkTradePacket {
    ZK_COUNTER_PACKET(ZkBankMultiAccountTransferPacket, ZkTradePacket, 9603)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setActionIn, "action_in")
    ZK_SET(setBankNo, "bank_no")
    ZK_SET(setFundAccountD, "fund_account_d")
    ZK_SET(setFundAccountS, "fund_account_s")
    ZK_SET(setZkLicense, "zk_license")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setOccurBalance, "occur_balance")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getSerialNo, "serial_no")
};
