/*
 * Checks four margin packet classes against their column tables through checkClass, one
 * independent block for each. Tables that several classes have in common come from helpers such as
 * entrustNoGetters and pagedCodeSetters, while the columns of a single class are spelled out in
 * its block. All four classes carry kSafety; three join it to kLogin and one to kLoginButParams.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"

namespace {

using namespace zktest;

// A new class gets its own braces and its own alias P. Choose a helper table only if the class has
// exactly the helper's columns; otherwise write the rows out, as the first block does for its
// getters.
TEST(ZkMarginRepaymentPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginFinReturnPacket;
        // occur_balance and serial_no go both ways, so they end the setter table and start the
        // getter table. The getters add entrust_no and error_no after them, in place of a shared
        // helper table.
        checkClass<P, kLogin | kSafety>("ZkMarginFinReturnPacket", 112, 707,
                                        {{&P::setExchangeType, "exchange_type"},
                                         {&P::setInitDate, "init_date"},
                                         {&P::setMoneyType, "money_type"},
                                         {&P::setPayType, "pay_type"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setOccurBalance, "occur_balance"},
                                         {&P::setSerialNo, "serial_no"}},
                                        {{&P::getOccurBalance, "occur_balance"},
                                         {&P::getSerialNo, "serial_no"},
                                         {&P::getEntrustNo, "entrust_no"},
                                         {&P::getErrorNo, "error_no"}});
    }
    {
        using P = ZkMarginSloReturnPacket;
        // The quantity column is occur_amount here, where the block above has occur_balance, so
        // rows cannot be copied between the two without changing both the member and the string.
        checkClass<P, kLogin | kSafety>("ZkMarginSloReturnPacket", 112, 708,
                                        {{&P::setExchangeType, "exchange_type"},
                                         {&P::setOccurAmount, "occur_amount"},
                                         {&P::setSeatNo, "seat_no"},
                                         {&P::setSerialNo, "serial_no"},
                                         {&P::setStockAccount, "stock_account"},
                                         {&P::setStockCode, "stock_code"},
                                         {&P::setWithdrawFlag, "withdraw_flag"}},
                                        entrustNoGetters<P>());
    }
    {
        using P = ZkMarginSecuCreditSubmitPacket;
        // Five columns come in three variants ending in _comm, _crdt and _df: branch_no,
        // client_id, fund_account, seat_no and stock_account. That makes 15 rows, and seven
        // columns without a suffix bring the table to 22. seat_no and stock_account also exist
        // without a suffix, so a row that lost its suffix would still name a real column. The flag
        // is kLoginButParams, unlike the other three classes.
        checkClass<P, kLoginButParams | kSafety>("ZkMarginSecuCreditSubmitPacket", 112, 712,
                                                 {{&P::setBranchNoComm, "branch_no_comm"},
                                                  {&P::setBranchNoCrdt, "branch_no_crdt"},
                                                  {&P::setBranchNoDf, "branch_no_df"},
                                                  {&P::setClientIdComm, "client_id_comm"},
                                                  {&P::setClientIdCrdt, "client_id_crdt"},
                                                  {&P::setClientIdDf, "client_id_df"},
                                                  {&P::setExchangeType, "exchange_type"},
                                                  {&P::setFundAccountComm, "fund_account_comm"},
                                                  {&P::setFundAccountCrdt, "fund_account_crdt"},
                                                  {&P::setFundAccountDf, "fund_account_df"},
                                                  {&P::setGhType, "gh_type"},
                                                  {&P::setOccurAmount, "occur_amount"},
                                                  {&P::setSeatNo, "seat_no"},
                                                  {&P::setSeatNoComm, "seat_no_comm"},
                                                  {&P::setSeatNoCrdt, "seat_no_crdt"},
                                                  {&P::setSeatNoDf, "seat_no_df"},
                                                  {&P::setSerialNo, "serial_no"},
                                                  {&P::setStockAccount, "stock_account"},
                                                  {&P::setStockAccountComm, "stock_account_comm"},
                                                  {&P::setStockAccountCrdt, "stock_account_crdt"},
                                                  {&P::setStockAccountDf, "stock_account_df"},
                                                  {&P::setStockCode, "stock_code"}},
                                                 entrustNoGetters<P>());
    }
    {
        using P = ZkMarginSecuAssureInfoQuery;
        // getterRuns takes the getter table in two parts, first the shared pagedCodeGetters and
        // then the ten columns of this class. A column that the helper already supplies should not
        // be repeated in the second part.
        checkClass<P, kLogin | kSafety>("ZkMarginSecuAssureInfoQuery", 112, 714,
                                        pagedCodeSetters<P>(),
                                        getterRuns<P>({pagedCodeGetters<P>(),
                                                       {{&P::getAssureRatio, "assure_ratio"},
                                                        {&P::getAssureRatioStd, "assure_ratio_std"},
                                                        {&P::getAssureStatus, "assure_status"},
                                                        {&P::getEndDate, "end_date"},
                                                        {&P::getErrorNo, "error_no"},
                                                        {&P::getFloatRatio, "float_ratio"},
                                                        {&P::getModDate, "mod_date"},
                                                        {&P::getRemark, "remark"},
                                                        {&P::getStockName, "stock_name"},
                                                        {&P::getStockType, "stock_type"}}}));
    }
}

}  // namespace
