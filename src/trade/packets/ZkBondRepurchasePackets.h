/*
 * Declares the request and answer columns of functions 7700 to 7706, with no logic or state of its
 * own beyond what the macros expand to. Shared column names link the steps: product rows carry the
 * exchange_type and stock_code that the quota query and the order take, and the order's answer
 * carries the entrust_no that the cancel takes. The early repurchase, the reservation and the
 * renewal change refer to a contract by serial_no together with entrust_date. Values are not
 * checked or derived here, so callers must keep related columns consistent.
 */
#pragma once

// The stock counter's quoted bond repurchase: products, quota, orders, cancels, early and reserved
// repurchases and renewal changes.
// Every class is one counter function: its request setters write text columns in the order
// first set, its getters read the answer's columns (nothing when a column is absent).

#include <string>

#include "net/ZkTradePacket.h"

// The bond repurchase products, one answer row each.
class ZkBjhgCodeQuery : public ZkTradePacket {
    // exchange_type, position_str and stock_code exist on both sides: the setter fills the
    // request, the getter reads an answer row. This class declares no error getters, unlike the
    // other six.
    ZK_COUNTER_PACKET(ZkBjhgCodeQuery, ZkTradePacket, 7700)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setRequestNum, "request_num")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_GET(getExchangeType, "exchange_type")
    ZK_SET(setPositionStr, "position_str")
    ZK_GET(getPositionStr, "position_str")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getStockCode, "stock_code")
    ZK_GET(getApptermDateFlag, "appterm_date_flag")
    ZK_GET(getApptermDay, "appterm_day")
    ZK_GET(getBondAvlAmt, "bond_avl_amt")
    ZK_GET(getBondBrkUnfrz, "bond_brk_unfrz")
    ZK_GET(getBondDayAmt, "bond_day_amt")
    ZK_GET(getBondTerm, "bond_term")
    ZK_GET(getBuyFlag, "buy_flag")
    ZK_GET(getBuyUnit, "buy_unit")
    ZK_GET(getCodePostponeFlag, "code_postpone_flag")
    ZK_GET(getEnableQuota, "enable_quota")
    ZK_GET(getEndDateFlag, "end_date_flag")
    ZK_GET(getExpireYearRate, "expire_year_rate")
    ZK_GET(getHighBalance, "high_balance")
    ZK_GET(getInitDate, "init_date")
    ZK_GET(getLastContract, "last_contract")
    ZK_GET(getLowBalance, "low_balance")
    ZK_GET(getMaxQuota, "max_quota")
    ZK_GET(getPostponeName, "postpone_name")
    ZK_GET(getPreendYearRate, "preend_year_rate")
    ZK_GET(getRemark, "remark")
    ZK_GET(getStockName, "stock_name")
    ZK_GET(getUsedQuota, "used_quota")
};

// The quota available for a repurchase product.
class ZkBjhgEnableBalanceQuery : public ZkTradePacket {
    // The request carries stock_account and money_type, which the product query lacks.
    // enable_quota is also a column of the 7700 rows, so keep track of which answer a value came
    // from. An absent column reads as nothing, which must not be taken for a zero quota.
    ZK_COUNTER_PACKET(ZkBjhgEnableBalanceQuery, ZkTradePacket, 7701)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setMoneyType, "money_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEnableBalance, "enable_balance")
    ZK_GET(getEnableQuota, "enable_quota")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
    ZK_GET(getUnitName, "unit_name")
};

// A bond repurchase order.
class ZkBjhgCommitPacket : public ZkTradePacket {
    // Amount, balance and price are three separate columns, and none is computed from the others
    // here. Setting end_date, then entrust_amount, then end_date again leaves end_date ahead of
    // entrust_amount, because a column's place is fixed when it is first set.
    ZK_COUNTER_PACKET(ZkBjhgCommitPacket, ZkTradePacket, 7702)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setEndDate, "end_date")
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustBalance, "entrust_balance")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setPostponeFlag, "postpone_flag")
    ZK_SET(setQrpminRate, "qrpmin_rate")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Cancels a bond repurchase order.
class ZkBjhgCancelEntrustPacket : public ZkTradePacket {
    // The request has no amount column, so it cannot ask to cancel part of an order. setEntrustNo
    // names the order to cancel, while getEntrustNo reads the answer.
    ZK_COUNTER_PACKET(ZkBjhgCancelEntrustPacket, ZkTradePacket, 7703)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Repurchases a contract early, at once.
class ZkBjhgAHeadCommitPacket : public ZkTradePacket {
    // There is no stock_code column. The answer gives an entrust_no, where the reservation's
    // answer gives a serial_no.
    ZK_COUNTER_PACKET(ZkBjhgAHeadCommitPacket, ZkTradePacket, 7704)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setEntrustAmount, "entrust_amount")
    ZK_SET(setEntrustDate, "entrust_date")
    ZK_SET(setEntrustPrice, "entrust_price")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setSerialNo, "serial_no")
    ZK_SET(setStockAccount, "stock_account")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Reserves an early repurchase of a contract, or cancels the reservation (qrp_pre_type).
class ZkBjhgReservationAheadCommitPacket : public ZkTradePacket {
    // One class serves both actions, so set qrp_pre_type for each request. Unlike 7704 it has no
    // amount or price column, and its three dates are separate columns that must not be swapped.
    ZK_COUNTER_PACKET(ZkBjhgReservationAheadCommitPacket, ZkTradePacket, 7705)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setAddDate, "add_date")
    ZK_SET(setEntrustDate, "entrust_date")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setPreDate, "pre_date")
    ZK_SET(setQrpPreType, "qrp_pre_type")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setSerialNo, "serial_no")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};

// Changes the renewal of a contract (qrp_change_type).
class ZkBjhgRenewalChangePacket : public ZkTradePacket {
    // end_date and qrpmin_rate are also columns of the order, but postpone_flag has no counterpart
    // here. Both entrust_no and serial_no can be sent and read back.
    ZK_COUNTER_PACKET(ZkBjhgRenewalChangePacket, ZkTradePacket, 7706)
    ZK_LOGIN_COLUMNS()
    ZK_DEVICE_SAFETY_COLUMNS()
    ZK_SET(setEndDate, "end_date")
    ZK_SET(setEntrustDate, "entrust_date")
    ZK_SET(setExchangeType, "exchange_type")
    ZK_SET(setQrpChangeType, "qrp_change_type")
    ZK_SET(setQrpminRate, "qrpmin_rate")
    ZK_SET(setStockAccount, "stock_account")
    ZK_SET(setStockCode, "stock_code")
    ZK_SET(setEntrustNo, "entrust_no")
    ZK_GET(getEntrustNo, "entrust_no")
    ZK_SET(setSerialNo, "serial_no")
    ZK_GET(getSerialNo, "serial_no")
    ZK_GET_ERROR_INFO()
    ZK_GET_ERROR_NO()
};
