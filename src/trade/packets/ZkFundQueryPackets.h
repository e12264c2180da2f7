/*
 * Reads fund data without placing an order: one query describes a fund, the other lists what the
 * customer holds of it. Both take the login columns and can be narrowed by `fund_code` and
 * `fund_company`, so values from one answer can fill the other's request. Neither class declares
 * error getters, so a caller has to judge failure by other means than these getters.
 */
#pragma once

// Fund information and fund holdings of the stock counter.

#include <string>

#include "net/ZkTradePacket.h"

// A fund's entry in the counter's fund code table; an empty `fund_name` means an unknown
// code.
class ZkFundQuoteQuery : public ZkTradePacket {
    // An unknown code can still produce an answer, so test `fund_name` before using the other
    // columns. `fund_risklevel` is the column of the same name that the pages insert into the
    // subscription, purchase and conversion requests. Several values come as a pair, such as
    // `status` with `status_name`.
    ZK_COUNTER_PACKET(ZkFundQuoteQuery, ZkTradePacket, 7413)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getFundName, "fund_name")
    ZK_GET(getNav, "nav")
    ZK_GET(getChargeType, "charge_type")
    ZK_GET(getFundRisklevel, "fund_risklevel")
    ZK_GET(getFundRisklevelName, "fund_risklevel_name")
    ZK_GET(getBonusType, "bonus_type")
    ZK_GET(getMinTimerBalance, "min_timer_balance")
    ZK_GET(getPersonInvest, "person_invest")
    ZK_GET(getPersonPace, "person_pace")
    ZK_GET(getStatusName, "status_name")
    ZK_GET(getStatus, "status")
    ZK_GET(getBonusName, "bonus_name")
    ZK_GET(getDelayDate, "delay_date")
    ZK_GET(getEnAllowBusin, "en_allow_busin")
    ZK_GET(getEnOtherFlag, "en_other_flag")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getMachInvest, "mach_invest")
    ZK_GET(getMachPace, "mach_pace")
    ZK_GET(getOfundType, "ofund_type")
    ZK_GET(getOfundTypeName, "ofund_type_name")
    ZK_GET(getRedeemLimitshare, "redeem_limitshare")
    ZK_GET(getSubUnit, "sub_unit")
    ZK_GET(getTotalShare, "total_share")
    ZK_GET(getTypeName, "type_name")
};

// The customer's holdings of a fund, one row each.
class ZkFundQuotaQuery : public ZkTradePacket {
    // `getAllotDate` and `getAllotdate` differ by one letter's case but read two different
    // columns, `allot_date` and `allotdate`, so a slip compiles and reads the wrong one.
    // `allotdate` and `allotno` are the names that redemption, cancel and conversion requests also
    // use. Quantities come in amount and share variants, for example `frozen_amount` and
    // `frozen_share`; the available one breaks the pattern with `enable_shares`.
    ZK_COUNTER_PACKET(ZkFundQuotaQuery, ZkTradePacket, 7411)
    ZK_LOGIN_COLUMNS()
    ZK_SET(setFundCode, "fund_code")
    ZK_SET(setChargeType, "charge_type")
    ZK_SET(setFundCompany, "fund_company")
    ZK_SET(setPositionStr, "position_str")
    ZK_SET(setQueryMode, "query_mode")
    ZK_SET(setRequestNum, "request_num")

    ZK_GET(getBranchNo, "branch_no")
    ZK_GET(getChargeType, "charge_type")
    ZK_GET(getFundAccount, "fund_account")
    ZK_GET(getFundCode, "fund_code")
    ZK_GET(getFundCompany, "fund_company")
    ZK_GET(getPositionStr, "position_str")
    ZK_GET(getAllotDate, "allot_date")
    ZK_GET(getAllotdate, "allotdate")
    ZK_GET(getAllotno, "allotno")
    ZK_GET(getAutoBuy, "auto_buy")
    ZK_GET(getAutoBuyName, "auto_buy_name")
    ZK_GET(getBeginAmount, "begin_amount")
    ZK_GET(getBeginShare, "begin_share")
    ZK_GET(getBusinessFrozenAmount, "business_frozen_amount")
    ZK_GET(getBusinessFrozenShare, "business_frozen_share")
    ZK_GET(getCurrentAmount, "current_amount")
    ZK_GET(getCurrentShare, "current_share")
    ZK_GET(getEnableAmount, "enable_amount")
    ZK_GET(getEnableShares, "enable_shares")
    ZK_GET(getExchangeName, "exchange_name")
    ZK_GET(getFrozenAmount, "frozen_amount")
    ZK_GET(getFrozenShare, "frozen_share")
    ZK_GET(getFundName, "fund_name")
    ZK_GET(getLongFrozenAmount, "long_frozen_amount")
    ZK_GET(getLongFrozenShare, "long_frozen_share")
    ZK_GET(getMarketValue, "market_value")
    ZK_GET(getNav, "nav")
    ZK_GET(getStatus, "status")
    ZK_GET(getStatusName, "status_name")
    ZK_GET(getTypeName, "type_name")
};
