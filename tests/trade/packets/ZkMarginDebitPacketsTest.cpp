/*
 * Holds the expected column tables for the credit account's debt summary and for three paged debt
 * lists. The lists overlap heavily, so their common setters and getters are built by function
 * templates, and each block joins those runs with its own columns through setterRuns and
 * getterRuns. The summary shares none of the runs and is written out in full. Before editing a
 * run, check which blocks use it: the row head serves all three lists, the detail runs only the
 * two detail queries.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginDebitPackets.h"

namespace {

using namespace zktest;

// The debt lists page by position over one account's securities, and their rows share runs.
template <class P>
CounterSetters<P> debitListSetters() {
    // Eight setters used by all three lists: directly by the financing details and through
    // sloDebitListSetters by the two short-sale queries. Five of them, exchange_type,
    // position_str, serial_no, stock_account and stock_code, are also answer columns in
    // debitRowHead. Columns that only some lists accept, such as end_date, do not appear here by
    // name but are added in front by the caller.
    return {{&P::setRequestNum, "request_num"},     {&P::setSortDirection, "sort_direction"},
            {&P::setStartDate, "start_date"},       {&P::setExchangeType, "exchange_type"},
            {&P::setPositionStr, "position_str"},   {&P::setSerialNo, "serial_no"},
            {&P::setStockAccount, "stock_account"}, {&P::setStockCode, "stock_code"}};
}
// What the short-sale debt lists ask before the page.
template <class P>
CounterSetters<P> sloDebitListSetters() {
    // Puts end_date and query_type before the eight shared setters, ten in all. The financing
    // details query also has these two, but with en_debit_type and query_mode around them, so it
    // writes out its own four instead of calling this helper.
    return setterRuns<P>(
        {{{&P::setEndDate, "end_date"}, {&P::setQueryType, "query_type"}}, debitListSetters<P>()});
}
// The ten columns that open the row of every debt list in this test. The run stops at
// business_balance because the lists part there: the financing details and ZkMarginSloDebitQuery
// go on with business_fare, while the short-sale details go straight to business_price.
template <class P>
CounterGetters<P> debitRowHead() {
    return {{&P::getClientId, "client_id"},
            {&P::getExchangeType, "exchange_type"},
            {&P::getFundAccount, "fund_account"},
            {&P::getPositionStr, "position_str"},
            {&P::getSerialNo, "serial_no"},
            {&P::getStockAccount, "stock_account"},
            {&P::getStockCode, "stock_code"},
            {&P::getBackDate, "back_date"},
            {&P::getBusinessAmount, "business_amount"},
            {&P::getBusinessBalance, "business_balance"}};
}
// Eight columns, business_price to debit_balance, shared by the two detail queries.
// ZkMarginSloDebitQuery cannot use this run, as its table has no clear_balance and places other
// columns, such as cost_price, among the rest.
template <class P>
CounterGetters<P> debitDetailCompact() {
    return {{&P::getBusinessPrice, "business_price"}, {&P::getClearBalance, "clear_balance"},
            {&P::getCompactStatus, "compact_status"}, {&P::getCompactType, "compact_type"},
            {&P::getCrdtRatio, "crdt_ratio"},         {&P::getDateClear, "date_clear"},
            {&P::getDebitAmount, "debit_amount"},     {&P::getDebitBalance, "debit_balance"}};
}
// Nine columns, debit_rate to exchange_name. ZkMarginSloDebitQuery has all nine names as well, but
// mixed with columns such as debit_sell_amount and enable_amount, so there they are written out. A
// renamed column in this run may therefore need the same change in that block.
template <class P>
CounterGetters<P> debitDetailReturn() {
    return {{&P::getDebitRate, "debit_rate"},
            {&P::getDebitReturnAmount, "debit_return_amount"},
            {&P::getDebitReturnBalance, "debit_return_balance"},
            {&P::getDebitReturnInterest, "debit_return_interest"},
            {&P::getEntrustAmount, "entrust_amount"},
            {&P::getEntrustNo, "entrust_no"},
            {&P::getEntrustPrice, "entrust_price"},
            {&P::getErrorNo, "error_no"},
            {&P::getExchangeName, "exchange_name"}};
}
// Ten columns, init_date to real_drop_interest, for the two detail queries. It ends before
// real_drop_status, because the financing details have that column and the short-sale details do
// not; adding it here would demand a getter for it from both classes.
template <class P>
CounterGetters<P> debitDetailDrop() {
    return {{&P::getInitDate, "init_date"},
            {&P::getLastDate, "last_date"},
            {&P::getMoneyType, "money_type"},
            {&P::getRealCompactAmount, "real_compact_amount"},
            {&P::getRealCompactBalance, "real_compact_balance"},
            {&P::getRealCompactFare, "real_compact_fare"},
            {&P::getRealCompactInterest, "real_compact_interest"},
            {&P::getRealDropAmount, "real_drop_amount"},
            {&P::getRealDropBalance, "real_drop_balance"},
            {&P::getRealDropInterest, "real_drop_interest"}};
}

// Four blocks, all passing kLogin | kSafety. Only the summary takes literal lists for both tables;
// the others pass joined runs, so a list's full set of columns has to be read from the helpers and
// the block together.
TEST(ZkMarginDebitPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginDebitSummaryQuery;
        // Two columns can be set and fifty-six read, with money_type on both sides and stock_code
        // only set. Names with fin_ and finance_ prefixes live side by side and are different
        // columns: fin_used_quota and finance_max_quota, for example. The same goes for
        // market_value and market_value_all. The last column is spelled vaild_balance, with
        // getVaildBalance to match, so keep that spelling on both sides of the pair.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginDebitSummaryQuery", 112, 705,
            {{&P::setStockCode, "stock_code"}, {&P::setMoneyType, "money_type"}},
            {{&P::getClientId, "client_id"},
             {&P::getFundAccount, "fund_account"},
             {&P::getMoneyType, "money_type"},
             {&P::getAccAssureRatio, "acc_assure_ratio"},
             {&P::getAssetBalance, "asset_balance"},
             {&P::getAssureAsset, "assure_asset"},
             {&P::getAssureEnbuyBalance, "assure_enbuy_balance"},
             {&P::getCreditBalance, "credit_balance"},
             {&P::getCurrentBalance, "current_balance"},
             {&P::getEnableBalance, "enable_balance"},
             {&P::getEnableQuota, "enable_quota"},
             {&P::getEnableReturnBalance, "enable_return_balance"},
             {&P::getEnableTurnoutAmount, "enable_turnout_amount"},
             {&P::getErrorNo, "error_no"},
             {&P::getFareDebit, "fare_debit"},
             {&P::getFetchBalance, "fetch_balance"},
             {&P::getFinCompactFare, "fin_compact_fare"},
             {&P::getFinCompactInterest, "fin_compact_interest"},
             {&P::getFinEnbuyBalance, "fin_enbuy_balance"},
             {&P::getFinUsedQuota, "fin_used_quota"},
             {&P::getFinanceBailBalance, "finance_bail_balance"},
             {&P::getFinanceDebit, "finance_debit"},
             {&P::getFinanceEnableBalance, "finance_enable_balance"},
             {&P::getFinanceEntMarketValue, "finance_ent_market_value"},
             {&P::getFinanceMarketValueAssure, "finance_market_value_assure"},
             {&P::getFinanceMaxQuota, "finance_max_quota"},
             {&P::getFinanceProfit, "finance_profit"},
             {&P::getFrozenBalance, "frozen_balance"},
             {&P::getFundAsset, "fund_asset"},
             {&P::getHoldRate, "hold_rate"},
             {&P::getIncomeBalance, "income_balance"},
             {&P::getInterestDebit, "interest_debit"},
             {&P::getMarketValue, "market_value"},
             {&P::getMarketValueAll, "market_value_all"},
             {&P::getMoneyName, "money_name"},
             {&P::getNavBalance, "nav_balance"},
             {&P::getNeedReturnBalance, "need_return_balance"},
             {&P::getOtherDebit, "other_debit"},
             {&P::getSelfMarketValueAssure, "self_market_value_assure"},
             {&P::getShortsellBailBalance, "shortsell_bail_balance"},
             {&P::getShortsellDebit, "shortsell_debit"},
             {&P::getShortsellEnableBalance, "shortsell_enable_balance"},
             {&P::getShortsellEntDebitBalance, "shortsell_ent_debit_balance"},
             {&P::getShortsellMaxQuota, "shortsell_max_quota"},
             {&P::getShortsellProfit, "shortsell_profit"},
             {&P::getSloCompactFare, "slo_compact_fare"},
             {&P::getSloCompactInterest, "slo_compact_interest"},
             {&P::getSloEnrepaidBalance, "slo_enrepaid_balance"},
             {&P::getSloMarketValue, "slo_market_value"},
             {&P::getSloUsedQuota, "slo_used_quota"},
             {&P::getTotalDebit, "total_debit"},
             {&P::getTotalMaxQuota, "total_max_quota"},
             {&P::getUnderlyMarketValue, "underly_market_value"},
             {&P::getUsedBailBalance, "used_bail_balance"},
             {&P::getUsedQuota, "used_quota"},
             {&P::getVaildBalance, "vaild_balance"}});
    }
    {
        using P = ZkMarginFinDebitDetailsQuery;
        // Four setters written here plus the shared eight make twelve. The getters come to 53: 10
        // from the head, 1, 8 compact, 3, 9 return, 7, 10 drop and 5. The small lists between the
        // runs hold what the short-sale details lack or place elsewhere, such as the fare columns.
        // After the first seven names the joined list is alphabetical, so a new column has one
        // natural place; if that place falls inside a shared run, the run has to be split.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginFinDebitDetailsQuery", 112, 720,
            setterRuns<P>({{{&P::setEnDebitType, "en_debit_type"},
                            {&P::setEndDate, "end_date"},
                            {&P::setQueryMode, "query_mode"},
                            {&P::setQueryType, "query_type"}},
                           debitListSetters<P>()}),
            getterRuns<P>({debitRowHead<P>(),
                           {{&P::getBusinessFare, "business_fare"}},
                           debitDetailCompact<P>(),
                           {{&P::getDebitBalanceExplicit, "debit_balance_explicit"},
                            {&P::getDebitBalanceSell, "debit_balance_sell"},
                            {&P::getDebitInterest, "debit_interest"}},
                           debitDetailReturn<P>(),
                           {{&P::getFareDebitBalance, "fare_debit_balance"},
                            {&P::getFareDebitInterest, "fare_debit_interest"},
                            {&P::getFareRealDropBalance, "fare_real_drop_balance"},
                            {&P::getFareRealDropInterest, "fare_real_drop_interest"},
                            {&P::getFareRealDropStatus, "fare_real_drop_status"},
                            {&P::getFinanceMarketValue, "finance_market_value"},
                            {&P::getFinancePenalty, "finance_penalty"}},
                           debitDetailDrop<P>(),
                           {{&P::getRealDropStatus, "real_drop_status"},
                            {&P::getReportNo, "report_no"},
                            {&P::getReturnPenalty, "return_penalty"},
                            {&P::getStockName, "stock_name"},
                            {&P::getUsedBailBalance, "used_bail_balance"}}}));
    }
    {
        using P = ZkMarginSloDebitDetailsQuery;
        // The getters come to 47: 10 from the head, 8 compact, 2, 9 return, 10 drop and 8. No list
        // is needed between the head and the compact run, as this table has no business_fare, nor
        // between the return and drop runs. Because debitDetailReturn is taken whole,
        // ent_debit_amount stands before debit_rate, the one place where alphabetical order gives
        // way to sharing. The closing list has return_interest, which the financing details do
        // not.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginSloDebitDetailsQuery", 112, 706, sloDebitListSetters<P>(),
            getterRuns<P>({debitRowHead<P>(),
                           debitDetailCompact<P>(),
                           {{&P::getDebitInterest, "debit_interest"},
                            {&P::getEntDebitAmount, "ent_debit_amount"}},
                           debitDetailReturn<P>(),
                           debitDetailDrop<P>(),
                           {{&P::getReportNo, "report_no"},
                            {&P::getReturnInterest, "return_interest"},
                            {&P::getReturnPenalty, "return_penalty"},
                            {&P::getShortsellInterest, "shortsell_interest"},
                            {&P::getShortsellMarketValue, "shortsell_market_value"},
                            {&P::getShortsellPenalty, "shortsell_penalty"},
                            {&P::getStockName, "stock_name"},
                            {&P::getUsedBailBalance, "used_bail_balance"}}}));
    }
    {
        using P = ZkMarginSloDebitQuery;
        // Shares only the row head and writes out the other 58 getters, 68 in all, because its
        // columns interleave with those of the detail runs. It has no last_date and none of the
        // real_drop columns. Several families differ by one word: debit_current_amount and
        // debit_ent_current_amount, or the buy, sell and post variants. Note also
        // debit_buy_amount_return, where the word return comes last, unlike debit_return_amount.
        // Since the methods in a table fit the same slot, a swapped pair would still compile.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginSloDebitQuery", 112, 722, sloDebitListSetters<P>(),
            getterRuns<P>({debitRowHead<P>(),
                           {{&P::getBusinessFare, "business_fare"},
                            {&P::getBusinessPrice, "business_price"},
                            {&P::getCompactStatus, "compact_status"},
                            {&P::getCompactType, "compact_type"},
                            {&P::getCostPrice, "cost_price"},
                            {&P::getCrdtRatio, "crdt_ratio"},
                            {&P::getCurrentAmount, "current_amount"},
                            {&P::getDateClear, "date_clear"},
                            {&P::getDebitAmount, "debit_amount"},
                            {&P::getDebitBalance, "debit_balance"},
                            {&P::getDebitBeginAmount, "debit_begin_amount"},
                            {&P::getDebitBeginBalance, "debit_begin_balance"},
                            {&P::getDebitBuyAmountReturn, "debit_buy_amount_return"},
                            {&P::getDebitBuyBalance, "debit_buy_balance"},
                            {&P::getDebitCurrentAmount, "debit_current_amount"},
                            {&P::getDebitCurrentBalance, "debit_current_balance"},
                            {&P::getDebitEntBuyAmount, "debit_ent_buy_amount"},
                            {&P::getDebitEntBuyBalance, "debit_ent_buy_balance"},
                            {&P::getDebitEntCurrentAmount, "debit_ent_current_amount"},
                            {&P::getDebitEntCurrentBalance, "debit_ent_current_balance"},
                            {&P::getDebitEntSellAmount, "debit_ent_sell_amount"},
                            {&P::getDebitEntSellBalance, "debit_ent_sell_balance"},
                            {&P::getDebitInterest, "debit_interest"},
                            {&P::getDebitPostAmount, "debit_post_amount"},
                            {&P::getDebitPostBalance, "debit_post_balance"},
                            {&P::getDebitRate, "debit_rate"},
                            {&P::getDebitReturnAmount, "debit_return_amount"},
                            {&P::getDebitReturnBalance, "debit_return_balance"},
                            {&P::getDebitReturnInterest, "debit_return_interest"},
                            {&P::getDebitSellAmount, "debit_sell_amount"},
                            {&P::getDebitSellBalance, "debit_sell_balance"},
                            {&P::getEnableAmount, "enable_amount"},
                            {&P::getEnableReturnAmount, "enable_return_amount"},
                            {&P::getEntrustAmount, "entrust_amount"},
                            {&P::getEntrustNo, "entrust_no"},
                            {&P::getEntrustPrice, "entrust_price"},
                            {&P::getErrorNo, "error_no"},
                            {&P::getExchangeName, "exchange_name"},
                            {&P::getIncomeBalance, "income_balance"},
                            {&P::getIncomeRate, "income_rate"},
                            {&P::getInitDate, "init_date"},
                            {&P::getLastPrice, "last_price"},
                            {&P::getMarketValue, "market_value"},
                            {&P::getMoneyType, "money_type"},
                            {&P::getOpenDate, "open_date"},
                            {&P::getPaybackReturnAmount, "payback_return_amount"},
                            {&P::getRealCompactAmount, "real_compact_amount"},
                            {&P::getRealCompactBalance, "real_compact_balance"},
                            {&P::getRealCompactFare, "real_compact_fare"},
                            {&P::getRealCompactInterest, "real_compact_interest"},
                            {&P::getShortsellProfit, "shortsell_profit"},
                            {&P::getStockName, "stock_name"},
                            {&P::getTodayBuyAmount, "today_buy_amount"},
                            {&P::getTodayBuyBalance, "today_buy_balance"},
                            {&P::getTodaySellAmount, "today_sell_amount"},
                            {&P::getTodaySellBalance, "today_sell_balance"},
                            {&P::getTransferReturnAmount, "transfer_return_amount"},
                            {&P::getUsedBailBalance, "used_bail_balance"}}}));
    }
}

}  // namespace
