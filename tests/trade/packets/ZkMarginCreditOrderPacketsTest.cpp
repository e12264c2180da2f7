/*
 * Holds the expected column tables for credit orders, for how much may be bought or sold, and for
 * the financing and short-sale security lists. Function templates build the runs of columns that
 * several classes share, and the test joins these with the columns special to one class before
 * calling checkClass. A change to a shared run therefore affects every class that uses it, while a
 * column of one class belongs in the list written inside its block.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"

namespace {

using namespace zktest;

// What may be bought or sold: the amount and balance, and the short-sale debt amount.
template <class P>
CounterGetters<P> enableAmountGetters() {
    // These must be templates because a member pointer belongs to a class: for each P the list
    // names that class's own getters, and a P lacking one of the four does not compile.
    return {{&P::getEnableAmount, "enable_amount"},
            {&P::getEnableBalance, "enable_balance"},
            {&P::getErrorNo, "error_no"},
            {&P::getShortsellDebitAmount, "shortsell_debit_amount"}};
}
// The financing and short-sale security lists ask the same and share runs of their rows.
template <class P>
CounterSetters<P> entrustCodeSetters() {
    // Three of these columns come back in entrustCodeRowHead; entrust_prop is the one that is only
    // set.
    return {{&P::setEntrustProp, "entrust_prop"},
            {&P::setExchangeType, "exchange_type"},
            {&P::setStockAccount, "stock_account"},
            {&P::setStockCode, "stock_code"}};
}
// The first nine columns of both security lists. The runs are cut where the two classes differ:
// after enable_balance the short-sale list has enable_return_amount and the financing list does
// not.
template <class P>
CounterGetters<P> entrustCodeRowHead() {
    return {{&P::getBranchNo, "branch_no"},          {&P::getExchangeType, "exchange_type"},
            {&P::getFundAccount, "fund_account"},    {&P::getStockAccount, "stock_account"},
            {&P::getStockCode, "stock_code"},        {&P::getCostPrice, "cost_price"},
            {&P::getDownPrice, "down_price"},        {&P::getEnableAmount, "enable_amount"},
            {&P::getEnableBalance, "enable_balance"}};
}
// Six columns from hand_flag to notice_no that both lists have in a row. After them the short-sale
// list inserts its own four, so this run cannot be merged with the tail.
template <class P>
CounterGetters<P> entrustCodeNotice() {
    return {{&P::getHandFlag, "hand_flag"},     {&P::getIncomeBalance, "income_balance"},
            {&P::getLastPrice, "last_price"},   {&P::getMoneyType, "money_type"},
            {&P::getNoticeInfo, "notice_info"}, {&P::getNoticeNo, "notice_no"}};
}
// The last five columns of both lists, kept apart from the notice run so that class-specific
// columns can go between them.
template <class P>
CounterGetters<P> entrustCodeTail() {
    return {{&P::getStockInterest, "stock_interest"},
            {&P::getStockName, "stock_name"},
            {&P::getStockType, "stock_type"},
            {&P::getTransmitAmount, "transmit_amount"},
            {&P::getUpPrice, "up_price"}};
}

// The five blocks all pass kLogin | kSafety, two flags combined into one template argument.
TEST(ZkMarginCreditOrderPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginEntrustPacket;
        // Request and answer share no column here. The number to look out for is entrust_no, which
        // is only read, whereas batch_no and serial_no are only set.
        checkClass<P, kLogin | kSafety>("ZkMarginEntrustPacket", 112, 704,
                                        {{&P::setBatchNo, "batch_no"},
                                         {&P::setEntrustAmount, "entrust_amount"},
                                         {&P::setEntrustBs, "entrust_bs"},
                                         {&P::setEntrustPrice, "entrust_price"},
                                         {&P::setEntrustProp, "entrust_prop"},
                                         {&P::setEntrustType, "entrust_type"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setSerialNo, "serial_no"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"}},
                                        {{&P::getEntrustNo, "entrust_no"},
                                         {&P::getErrorNo, "error_no"},
                                         {&P::getInitDate, "init_date"},
                                         {&P::getReportNo, "report_no"}});
    }
    {
        using P = ZkMarginBuyableQuery;
        // Takes entrust_type in addition to the five columns that ZkMarginSloSellableQuery sets;
        // the answer table is the same for both.
        checkClass<P, kLogin | kSafety>("ZkMarginBuyableQuery", 112, 702,
                                        {{&P::setEntrustPrice, "entrust_price"},
                                         {&P::setEntrustProp, "entrust_prop"},
                                         {&P::setEntrustType, "entrust_type"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"}},
                                        enableAmountGetters<P>());
    }
    {
        using P = ZkMarginSloSellableQuery;
        // Has no entrust_type setter in its table, so the setter lists are written out per class
        // although the getters are shared.
        checkClass<P, kLogin | kSafety>("ZkMarginSloSellableQuery", 112, 703,
                                        {{&P::setEntrustPrice, "entrust_price"},
                                         {&P::setEntrustProp, "entrust_prop"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"}},
                                        enableAmountGetters<P>());
    }
    {
        using P = ZkMarginFinEntrustCodePacket;
        // The runs add up to 25 getters: 9 from the head, 5 written here, 6 from the notice run
        // and 5 from the tail.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginFinEntrustCodePacket", 112, 700, entrustCodeSetters<P>(),
            getterRuns<P>({entrustCodeRowHead<P>(),
                           {{&P::getErrorNo, "error_no"},
                            {&P::getExchangeName, "exchange_name"},
                            {&P::getFetchBalance, "fetch_balance"},
                            {&P::getFinanceDebit, "finance_debit"},
                            {&P::getFinanceMaxQuota, "finance_max_quota"}},
                           entrustCodeNotice<P>(),
                           entrustCodeTail<P>()}));
    }
    {
        using P = ZkMarginSloEntrustCodePacket;
        // The runs add up to 28 getters: 9, then 4, 6, 4 and 5. Both lists written here are
        // short-sale variants of the places where the financing list has, or lacks, its own
        // columns.
        checkClass<P, kLogin | kSafety>(
            "ZkMarginSloEntrustCodePacket", 112, 701, entrustCodeSetters<P>(),
            getterRuns<P>({entrustCodeRowHead<P>(),
                           {{&P::getEnableReturnAmount, "enable_return_amount"},
                            {&P::getErrorNo, "error_no"},
                            {&P::getExchangeName, "exchange_name"},
                            {&P::getFetchBalance, "fetch_balance"}},
                           entrustCodeNotice<P>(),
                           {{&P::getShortsellDebit, "shortsell_debit"},
                            {&P::getShortsellDebitAmount, "shortsell_debit_amount"},
                            {&P::getShortsellEnbuybackBalance, "shortsell_enbuyback_balance"},
                            {&P::getShortsellMaxQuota, "shortsell_max_quota"}},
                           entrustCodeTail<P>()}));
    }
}

}  // namespace
