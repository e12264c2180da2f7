/*
 * Holds the expected column tables for the credit account's balance, holdings, stock account and
 * bank packets. Each block aliases one packet class as P and hands checkClass its name, two
 * numbers, the setters paired with request columns and the getters paired with answer columns. The
 * tables are plain data, so nothing passes from one block to the next and their order is free. The
 * compiler proves that a listed method exists on P, but not that the string beside it is the right
 * column, so the strings need care when edited.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkMarginAccountPackets.h"

namespace {

using namespace zktest;

// Braces around each block keep its alias P local, which lets the five blocks reuse the same short
// name for different classes. A new class needs its own block here, with the alias and the quoted
// class name changed together, since the string is written separately from the type.
TEST(ZkMarginAccountPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkMarginBalanceQuery;
        // The request side has a single setter, and money_type is also the first answer column, so
        // the name appears in both tables with a different method each time. The other ten getters
        // read columns that this request cannot set. The first number is 112 in all five calls of
        // this test, while the second differs per class, 405 here.
        checkClass<P, kLogin>("ZkMarginBalanceQuery", 112, 405, {{&P::setMoneyType, "money_type"}},
                              {{&P::getMoneyType, "money_type"},
                               {&P::getAssetBalance, "asset_balance"},
                               {&P::getCurrentBalance, "current_balance"},
                               {&P::getEnableBalance, "enable_balance"},
                               {&P::getFetchBalance, "fetch_balance"},
                               {&P::getFetchCash, "fetch_cash"},
                               {&P::getFundBalance, "fund_balance"},
                               {&P::getInterest, "interest"},
                               {&P::getMarketValue, "market_value"},
                               {&P::getOpfundMarketValue, "opfund_market_value"},
                               {&P::getPreInterest, "pre_interest"}});
    }
    {
        using P = ZkMarginStockQuery;
        // This is the one call in this test that passes kNoRun where the others pass kLogin, so
        // keep that when copying a block. The last four setters, from exchange_type to stock_code,
        // name columns that come back as the first four getters; the three before them are set but
        // not read. The remaining getters follow in alphabetical order of column, which makes a
        // missing or doubled entry easy to spot.
        checkClass<P, kNoRun>("ZkMarginStockQuery", 112, 403,
                              {{&P::setQueryDirection, "query_direction"},
                               {&P::setQueryMode, "query_mode"},
                               {&P::setRequestNum, "request_num"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setPositionStr, "position_str"},
                               {&P::setStockAccount, "stock_account"},
                               {&P::setStockCode, "stock_code"}},
                              {{&P::getExchangeType, "exchange_type"},
                               {&P::getPositionStr, "position_str"},
                               {&P::getStockAccount, "stock_account"},
                               {&P::getStockCode, "stock_code"},
                               {&P::getAvBuyPrice, "av_buy_price"},
                               {&P::getAvIncomeBalance, "av_income_balance"},
                               {&P::getAvPositionPrice, "av_position_price"},
                               {&P::getCorrectAmount, "correct_amount"},
                               {&P::getCostBalance, "cost_balance"},
                               {&P::getCostPrice, "cost_price"},
                               {&P::getCurrentAmount, "current_amount"},
                               {&P::getDilutedCostPrice, "diluted_cost_price"},
                               {&P::getDilutedIncomeBalance, "diluted_income_balance"},
                               {&P::getDilutedKeepCostPrice, "diluted_keep_cost_price"},
                               {&P::getEnableAmount, "enable_amount"},
                               {&P::getEnableSellAmount, "enable_sell_amount"},
                               {&P::getEnrouteAmount, "enroute_amount"},
                               {&P::getEntrustSellAmount, "entrust_sell_amount"},
                               {&P::getExchangeName, "exchange_name"},
                               {&P::getFloatingIncomeBalance, "floating_income_balance"},
                               {&P::getFrozenAmount, "frozen_amount"},
                               {&P::getFundAccount, "fund_account"},
                               {&P::getHandFlag, "hand_flag"},
                               {&P::getHoldAmount, "hold_amount"},
                               {&P::getIncomeBalance, "income_balance"},
                               {&P::getIncomeBalanceNofare, "income_balance_nofare"},
                               {&P::getIncomeBalanceRatio, "income_balance_ratio"},
                               {&P::getKeepCostPrice, "keep_cost_price"},
                               {&P::getLastPrice, "last_price"},
                               {&P::getMarketValue, "market_value"},
                               {&P::getMarketValueShb, "market_value_shb"},
                               {&P::getMarketValueSzb, "market_value_szb"},
                               {&P::getMoneyType, "money_type"},
                               {&P::getRealBuyAmount, "real_buy_amount"},
                               {&P::getRealBuyBalance, "real_buy_balance"},
                               {&P::getRealSellAmount, "real_sell_amount"},
                               {&P::getRealSellBalance, "real_sell_balance"},
                               {&P::getRzrqEnableAmount, "rzrq_enable_amount"},
                               {&P::getSeat, "seat"},
                               {&P::getSsenableAmount, "ssenable_amount"},
                               {&P::getStockName, "stock_name"},
                               {&P::getSumBuyAmount, "sum_buy_amount"},
                               {&P::getSumBuyBalance, "sum_buy_balance"},
                               {&P::getSumIncomeBalance, "sum_income_balance"},
                               {&P::getSumSellAmount, "sum_sell_amount"},
                               {&P::getSumSellBalance, "sum_sell_balance"},
                               {&P::getTodayBuyBalance, "today_buy_balance"},
                               {&P::getTodaySellBalance, "today_sell_balance"},
                               {&P::getUncomeBuyAmount, "uncome_buy_amount"},
                               {&P::getUncomeSellAmount, "uncome_sell_amount"}});
    }
    {
        using P = ZkMarginStockAccountQuery;
        // Only exchange_type and position_str stand in both tables. Here stock_code can be set but
        // has no getter listed, while stock_account is the reverse, unlike ZkMarginStockQuery,
        // where both names are on both sides. The columns seat and seat_no are separate answers
        // with their own getters, so the longer name must not be cut down to the shorter one.
        checkClass<P, kLogin>("ZkMarginStockAccountQuery", 112, 407,
                              {{&P::setQueryDirection, "query_direction"},
                               {&P::setRequestNum, "request_num"},
                               {&P::setStockCode, "stock_code"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setPositionStr, "position_str"}},
                              {{&P::getExchangeType, "exchange_type"},
                               {&P::getFundAccount, "fund_account"},
                               {&P::getPositionStr, "position_str"},
                               {&P::getClientName, "client_name"},
                               {&P::getDelistAgreementStatus, "delist_agreement_status"},
                               {&P::getEnableAmount, "enable_amount"},
                               {&P::getExchangeName, "exchange_name"},
                               {&P::getHolderKind, "holder_kind"},
                               {&P::getHolderRights, "holder_rights"},
                               {&P::getHolderStatus, "holder_status"},
                               {&P::getMainFlag, "main_flag"},
                               {&P::getRegister, "register"},
                               {&P::getRiskAgreementStatus, "risk_agreement_status"},
                               {&P::getSeat, "seat"},
                               {&P::getSeatNo, "seat_no"},
                               {&P::getStockAccount, "stock_account"}});
    }
    {
        using P = ZkMarginBankTransferPacket;
        // Six request columns are listed by hand, but the answer table comes from
        // entrustNoGetters, a template instantiated for this class. Because the helper is shared
        // code, a getter that only this packet gains belongs in a list written here, not in the
        // helper, where it would apply to its other users too.
        checkClass<P, kLogin>("ZkMarginBankTransferPacket", 112, 500,
                              {{&P::setBankNo, "bank_no"},
                               {&P::setBankPassword, "bank_password"},
                               {&P::setFundPassword, "fund_password"},
                               {&P::setMoneyType, "money_type"},
                               {&P::setOccurBalance, "occur_balance"},
                               {&P::setTransferDirection, "transfer_direction"}},
                              entrustNoGetters<P>());
    }
    {
        using P = ZkMarginAccountBalanceQuery;
        // No column is on both sides: the five that can be set do not return among the four that
        // are read. The answer column bankbalance is one word with no underscore, and its getter
        // is getBankbalance with a small b to match, unlike bank_name and getBankName. Spell both
        // exactly so when editing.
        checkClass<P, kLogin>("ZkMarginAccountBalanceQuery", 112, 502,
                              {{&P::setBankAccount, "bank_account"},
                               {&P::setBankNo, "bank_no"},
                               {&P::setBankPassword, "bank_password"},
                               {&P::setFundPassword, "fund_password"},
                               {&P::setMoneyType, "money_type"}},
                              {{&P::getBankName, "bank_name"},
                               {&P::getBankbalance, "bankbalance"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getSerialNo, "serial_no"}});
    }
}

}  // namespace
