/*
 * Holds two packet classes to tables that pair each listed setter with its request column and each
 * listed getter with its answer column.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkCreditFreezePackets.h"

namespace {

using namespace zktest;

TEST(ZkCreditFreezePacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkSecuCreditFreezePacket;
        // The flags name the shared column runs this class has, so the table gives just the
        // columns of its own.
        checkClass<P, kLogin | kSafety>(
            "ZkSecuCreditFreezePacket", 103, 711,
            {{&P::setExchangeType, "exchange_type"},
             {&P::setOccurAmount, "occur_amount"},
             {&P::setRemark, "remark"},
             {&P::setStockAccount, "stock_account"},
             {&P::setStockCode, "stock_code"},
             {&P::setValidDate, "valid_date"}},
            {{&P::getErrorNo, "error_no"}, {&P::getSerialNo, "serial_no"}});
    }
    {
        using P = ZkSecuCreditUnfreezePacket;
        // serial_no goes both ways here: it is set on the request and read from the answer,
        // whereas the freeze table has it on the answer side alone.
        checkClass<P, kLogin | kSafety>("ZkSecuCreditUnfreezePacket", 103, 718,
                                        {{&P::setCancelAmount, "cancel_amount"},
                                         {&P::setOccurDate, "occur_date"},
                                         {&P::setRemark, "remark"},
                                         {&P::setSerialNo, "serial_no"}},
                                        {{&P::getSerialNo, "serial_no"},
                                         {&P::getCurrentAmount, "current_amount"},
                                         {&P::getEnableAmount, "enable_amount"},
                                         {&P::getErrorNo, "error_no"}});
    }
}

}  // namespace
