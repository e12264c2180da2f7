/*
 * Checks seven packet classes against column tables, one block per class, with 103 and a number
 * from 7700 to 7706 that no other block uses. Each block pairs setters and getters with the column
 * each must touch and passes the lists to checkClass. Lists that several classes have in common
 * come from helper templates, which are given P so that they take the accessors of the class under
 * test. The blocks share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkBondRepurchasePackets.h"

namespace {

using namespace zktest;

// The accessors are member pointers taken through P, so a block copied for a new class follows its
// alias. The name in quotes, the number and the column names are plain text and have to be changed
// by hand.
TEST(ZkBondRepurchasePacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkBjhgCodeQuery;
        // This class takes its whole setter list and the first part of its getters from the
        // paged-code helpers; getterRuns puts those getters and the ones below into one list. Only
        // the columns beyond the shared ones belong here, and a change to a helper reaches every
        // class that uses it. P is spelled out because a nested brace list has no type from which
        // it could be deduced.
        checkClass<P, kLogin | kSafety>(
            "ZkBjhgCodeQuery", 103, 7700, pagedCodeSetters<P>(),
            getterRuns<P>({pagedCodeGetters<P>(),
                           {{&P::getApptermDateFlag, "appterm_date_flag"},
                            {&P::getApptermDay, "appterm_day"},
                            {&P::getBondAvlAmt, "bond_avl_amt"},
                            {&P::getBondBrkUnfrz, "bond_brk_unfrz"},
                            {&P::getBondDayAmt, "bond_day_amt"},
                            {&P::getBondTerm, "bond_term"},
                            {&P::getBuyFlag, "buy_flag"},
                            {&P::getBuyUnit, "buy_unit"},
                            {&P::getCodePostponeFlag, "code_postpone_flag"},
                            {&P::getEnableQuota, "enable_quota"},
                            {&P::getEndDateFlag, "end_date_flag"},
                            {&P::getExpireYearRate, "expire_year_rate"},
                            {&P::getHighBalance, "high_balance"},
                            {&P::getInitDate, "init_date"},
                            {&P::getLastContract, "last_contract"},
                            {&P::getLowBalance, "low_balance"},
                            {&P::getMaxQuota, "max_quota"},
                            {&P::getPostponeName, "postpone_name"},
                            {&P::getPreendYearRate, "preend_year_rate"},
                            {&P::getRemark, "remark"},
                            {&P::getStockName, "stock_name"},
                            {&P::getUsedQuota, "used_quota"}}}));
    }
    {
        using P = ZkBjhgEnableBalanceQuery;
        // enable_quota is read by the code query above as well. Each class has accessors of its
        // own, so the entry is needed in both blocks.
        checkClass<P, kLogin | kSafety>("ZkBjhgEnableBalanceQuery", 103, 7701,
                                        {{&P::setExchangeType, "exchange_type"},
                                         {&P::setMoneyType, "money_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"}},
                                        {{&P::getEnableBalance, "enable_balance"},
                                         {&P::getEnableQuota, "enable_quota"},
                                         {&P::getErrorNo, "error_no"},
                                         {&P::getUnitName, "unit_name"}});
    }
    {
        using P = ZkBjhgCommitPacket;
        // The request columns are particular to this packet, but the answer is checked with
        // entrustNoGetters, the list the cancel and the ahead packet below use too. A getter that
        // only one of the three has cannot go into that helper, since it is instantiated for each
        // of them.
        checkClass<P, kLogin | kSafety>("ZkBjhgCommitPacket", 103, 7702,
                                        {{&P::setEndDate, "end_date"},
                                         {&P::setEntrustAmount, "entrust_amount"},
                                         {&P::setEntrustBalance, "entrust_balance"},
                                         {&P::setEntrustPrice, "entrust_price"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setPostponeFlag, "postpone_flag"},
                                         {&P::setQrpminRate, "qrpmin_rate"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"}},
                                        entrustNoGetters<P>());
    }
    {
        using P = ZkBjhgCancelEntrustPacket;
        // entrust_no is set here to send, while the commit above sets none. The answer list is
        // still the shared one.
        checkClass<P, kLogin | kSafety>("ZkBjhgCancelEntrustPacket", 103, 7703,
                                        {{&P::setExchangeType, "exchange_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setEntrustNo, "entrust_no"}},
                                        entrustNoGetters<P>());
    }
    {
        using P = ZkBjhgAHeadCommitPacket;
        // serial_no and entrust_date are request columns here, without getter entries in this
        // block.
        checkClass<P, kLogin | kSafety>("ZkBjhgAHeadCommitPacket", 103, 7704,
                                        {{&P::setEntrustAmount, "entrust_amount"},
                                         {&P::setEntrustDate, "entrust_date"},
                                         {&P::setEntrustPrice, "entrust_price"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setSerialNo, "serial_no"},
                                         {&P::setStockAccount, "stock_account"}},
                                        entrustNoGetters<P>());
    }
    {
        using P = ZkBjhgReservationAheadCommitPacket;
        // The answer is spelled out instead of using entrustNoGetters: this block reads serial_no
        // and error_no. serial_no also goes out with the request, so it has an entry in both
        // lists.
        checkClass<P, kLogin | kSafety>(
            "ZkBjhgReservationAheadCommitPacket", 103, 7705,
            {{&P::setAddDate, "add_date"},
             {&P::setEntrustDate, "entrust_date"},
             {&P::setExchangeType, "exchange_type"},
             {&P::setPreDate, "pre_date"},
             {&P::setQrpPreType, "qrp_pre_type"},
             {&P::setStockAccount, "stock_account"},
             {&P::setSerialNo, "serial_no"}},
            {{&P::getSerialNo, "serial_no"}, {&P::getErrorNo, "error_no"}});
    }
    {
        using P = ZkBjhgRenewalChangePacket;
        // entrust_no and serial_no go both ways, and a setter and a getter can go wrong
        // separately, so both lists name them. This answer has three entries, written out in full
        // because it reads both numbers next to error_no.
        checkClass<P, kLogin | kSafety>("ZkBjhgRenewalChangePacket", 103, 7706,
                                        {{&P::setEndDate, "end_date"},
                                         {&P::setEntrustDate, "entrust_date"},
                                         {&P::setExchangeType, "exchange_type"},
                                         {&P::setQrpChangeType, "qrp_change_type"},
                                         {&P::setQrpminRate, "qrpmin_rate"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"},
                                         {&P::setEntrustNo, "entrust_no"},
                                         {&P::setSerialNo, "serial_no"}},
                                        {{&P::getEntrustNo, "entrust_no"},
                                         {&P::getSerialNo, "serial_no"},
                                         {&P::getErrorNo, "error_no"}});
    }
}

}  // namespace
