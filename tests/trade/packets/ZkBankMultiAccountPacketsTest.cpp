/*
 * Checks three packet classes against hand-written column tables. Each block hands checkClass a
 * class, its name as text, two numbers and two lists that pair a setter or a getter with the
 * column it must touch. The accessors are member pointers, so renaming one in the class stops the
 * build, while the column names are plain text and can only fail when the test runs. The blocks
 * share no state and the alias P is local to each, so one block can change without the others.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkBankMultiAccountPackets.h"

namespace {

using namespace zktest;

TEST(ZkBankMultiAccountPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkBankMultiAccountBankNoQuery;
        // bank_no and money_type stand in both lists: they are set on the request and read from
        // the answer, and each direction needs its own entry.
        checkClass<P, kLogin>("ZkBankMultiAccountBankNoQuery", 103, 9601,
                              {{&P::setActionIn, "action_in"},
                               {&P::setZkLicense, "zk_license"},
                               {&P::setBankNo, "bank_no"},
                               {&P::setMoneyType, "money_type"}},
                              {{&P::getBankNo, "bank_no"},
                               {&P::getFundAccount, "fund_account"},
                               {&P::getMoneyType, "money_type"},
                               {&P::getBankAccount, "bank_account"},
                               {&P::getBankName, "bank_name"},
                               {&P::getBankPasswordRequire, "bank_password_require"},
                               {&P::getBkaccountRegflag, "bkaccount_regflag"},
                               {&P::getBkaccountRights, "bkaccount_rights"},
                               {&P::getBkaccountStatus, "bkaccount_status"},
                               {&P::getShowpassword, "showpassword"}});
    }
    {
        using P = ZkBankMultiAccountFundInfoQuery;
        // Only money_type goes both ways here. bank_no is read from the answer but has no setter
        // entry, unlike in the block above.
        checkClass<P, kLogin>("ZkBankMultiAccountFundInfoQuery", 103, 9602,
                              {{&P::setActionIn, "action_in"},
                               {&P::setZkLicense, "zk_license"},
                               {&P::setMoneyType, "money_type"}},
                              {{&P::getFundAccount, "fund_account"},
                               {&P::getMoneyType, "money_type"},
                               {&P::getBankName, "bank_name"},
                               {&P::getBankNo, "bank_no"},
                               {&P::getCollectBalance, "collect_balance"},
                               {&P::getCurrentBalance, "current_balance"},
                               {&P::getEnableBalance, "enable_balance"},
                               {&P::getFetchBalance, "fetch_balance"},
                               {&P::getMainFlag, "main_flag"},
                               {&P::getSquareFlag, "square_flag"}});
    }
    {
        using P = ZkBankMultiAccountTransferPacket;
        // fund_account_d and fund_account_s differ in one letter, and so do their setters. Their
        // two entries are what would show the pair being crossed.
        checkClass<P, kLogin>("ZkBankMultiAccountTransferPacket", 103, 9603,
                              {{&P::setActionIn, "action_in"},
                               {&P::setBankNo, "bank_no"},
                               {&P::setFundAccountD, "fund_account_d"},
                               {&P::setFundAccountS, "fund_account_s"},
                               {&P::setZkLicense, "zk_license"},
                               {&P::setMoneyType, "money_type"},
                               {&P::setOccurBalance, "occur_balance"}},
                              {{&P::getErrorNo, "error_no"}, {&P::getSerialNo, "serial_no"}});
    }
}

}  // namespace
