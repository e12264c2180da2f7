/*
 * Holds the expected column table for the credit customer's contract query, one class whose
 * request filters and answer row are both wide. The packet's setters and getters are paired with
 * column names and passed to checkClass, which gets all it needs in that one call. The test keeps
 * no state of its own, so a change to a column name in the packet class has to be matched here and
 * nowhere else in the test body.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginContractPackets.h"

namespace {

using namespace zktest;

// The single block still has its own braces and alias P, the same shape as the tests with several
// classes, so another contract packet can be added as a second block without renaming anything.
TEST(ZkMarginContractPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginCustomerTreatyQuery;
        // Twelve columns can be set and thirty-nine read. The last six setters, compact_type to
        // stock_code, are repeated as the first six getters; the first six, such as the dates and
        // request_num, have no getter here. Watch the near twins: end_date is a request column
        // while ret_end_date is an answer column, and compact_interest and real_compact_interest
        // are two different answers. The call passes kNoRun.
        checkClass<P, kNoRun>("ZkMarginCustomerTreatyQuery", 112, 28501,
                              {{&P::setBeginDate, "begin_date"},
                               {&P::setEndDate, "end_date"},
                               {&P::setQueryMode, "query_mode"},
                               {&P::setQueryType, "query_type"},
                               {&P::setRequestNum, "request_num"},
                               {&P::setSortDirection, "sort_direction"},
                               {&P::setCompactType, "compact_type"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setPositionStr, "position_str"},
                               {&P::setSerialNo, "serial_no"},
                               {&P::setStockAccount, "stock_account"},
                               {&P::setStockCode, "stock_code"}},
                              {{&P::getCompactType, "compact_type"},
                               {&P::getExchangeType, "exchange_type"},
                               {&P::getPositionStr, "position_str"},
                               {&P::getSerialNo, "serial_no"},
                               {&P::getStockAccount, "stock_account"},
                               {&P::getStockCode, "stock_code"},
                               {&P::getBusinessAmount, "business_amount"},
                               {&P::getBusinessBalance, "business_balance"},
                               {&P::getBusinessFare, "business_fare"},
                               {&P::getBusinessPrice, "business_price"},
                               {&P::getClearBalance, "clear_balance"},
                               {&P::getClientId, "client_id"},
                               {&P::getCompactInterest, "compact_interest"},
                               {&P::getCompactStatus, "compact_status"},
                               {&P::getCrdtRatio, "crdt_ratio"},
                               {&P::getDateClear, "date_clear"},
                               {&P::getDayRate, "day_rate"},
                               {&P::getDebitBalance, "debit_balance"},
                               {&P::getEntrustAmount, "entrust_amount"},
                               {&P::getEntrustNo, "entrust_no"},
                               {&P::getEntrustPrice, "entrust_price"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getFareRealDropStatus, "fare_real_drop_status"},
                               {&P::getFundAccount, "fund_account"},
                               {&P::getInitDate, "init_date"},
                               {&P::getMoneyType, "money_type"},
                               {&P::getRealCompactAmount, "real_compact_amount"},
                               {&P::getRealCompactBalance, "real_compact_balance"},
                               {&P::getRealCompactFare, "real_compact_fare"},
                               {&P::getRealCompactInterest, "real_compact_interest"},
                               {&P::getRealDropStatus, "real_drop_status"},
                               {&P::getRepaidAmount, "repaid_amount"},
                               {&P::getRepaidBalance, "repaid_balance"},
                               {&P::getRepaidInterest, "repaid_interest"},
                               {&P::getReportNo, "report_no"},
                               {&P::getRetEndDate, "ret_end_date"},
                               {&P::getStockName, "stock_name"},
                               {&P::getUsedBailBalance, "used_bail_balance"},
                               {&P::getYearRate, "year_rate"}});
    }
}

}  // namespace
