/*
 * Checks the ETF packets in both directions: what a filled request sends, and what the getters
 * return for a given answer. A request case builds a packet in a lambda and states the two numbers
 * and the exact columns expected; an answer case makes a body from column names and rows, parses
 * it with initWithStream and lists the values read. Columns are expected in the order in which
 * they were first set, so the place of the stamp among the setter calls is part of each case.
 */
#include "trade/packets/ZkEtfPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::textAnswer;
using zktest::textColumns;

// Tells at compile time whether a packet class has getInitDate. The check has to be a template:
// with P as a parameter a missing method makes the value false, where a concrete class would make
// it a compile error.
template <class P>
constexpr bool kAnswersInitDate = requires(P p) {
    // This call is never run; it just has to be well formed.
    p.getInitDate();
};
// The purchase class must keep getInitDate, because an answer case below calls it.
static_assert(kAnswersInitDate<ZkShEtfPurchasePacket>);
// The redemption class must not offer the getter; adding one there stops the build here.
static_assert(!kAnswersInitDate<ZkShEtfRedemptionPacket>);

class ZkEtfPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkEtfPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"subscription with shares",
         [&] {
             // stamped returns a packet that already carries the stamp, so stampColumns() leads
             // the expected list and the setters' columns follow in call order.
             auto p = stamped<ZkEtfSharePurchasePacket>();
             p->setStockCode("510053");
             p->setExchangeType("1");
             p->setStockAccount("A1");
             p->setEtfcodeType("3");
             p->setEntrustAmount("1000");
             p->setComponentCode("600000");
             p->setComponentExchangeType("1");
             p->setComponentStockAccount("A1");
             return p;
         },
         103, 9837,
         stampColumns() + textColumns({{"stock_code", "510053"},
                                       {"exchange_type", "1"},
                                       {"stock_account", "A1"},
                                       {"etfcode_type", "3"},
                                       {"entrust_amount", "1000"},
                                       {"component_code", "600000"},
                                       {"component_exchange_type", "1"},
                                       {"component_stock_account", "A1"}})},
        {"subscription with cash",
         [&] {
             auto p = stamped<ZkEtfCashPurchasePacket>();
             p->setStockCode("510053");
             p->setExchangeType("1");
             p->setStockAccount("A1");
             p->setEtfcodeType("3");
             // The same column as in the shares case, but here it holds 50000 with no component
             // columns beside it.
             p->setEntrustAmount("50000");
             return p;
         },
         103, 9835,
         stampColumns() + textColumns({{"stock_code", "510053"},
                                       {"exchange_type", "1"},
                                       {"stock_account", "A1"},
                                       {"etfcode_type", "3"},
                                       {"entrust_amount", "50000"}})},
        {"cancel of a subscription with shares: a row without a component code",
         [&] {
             // Despite Cash in its name, this class serves the cancel of a subscription with
             // shares, under 28431; the cash cancel below uses 28430.
             auto p = stamped<ZkEtfCashPurchaseCancelQuery>();
             p->setEntrustNo("e1");
             p->setEntrustDate("20261215");
             // Setting empty text is not the same as leaving the setter out: component_code still
             // travels, with an empty value.
             p->setComponentCode("");
             return p;
         },
         103, 28431,
         stampColumns() +
             textColumns(
                 {{"entrust_no", "e1"}, {"entrust_date", "20261215"}, {"component_code", ""}})},
        {"cancel of a subscription with cash",
         [&] {
             auto p = stamped<ZkEtfCashPurchaseCancelPacket>();
             p->setEntrustNo("e2");
             p->setEntrustDate("20261215");
             return p;
         },
         103, 28430,
         stampColumns() + textColumns({{"entrust_no", "e2"}, {"entrust_date", "20261215"}})},
        {"purchase: entrust_balance set before the stamp comes first",
         [&] {
             // init gives a packet without the stamp, which leaves room to put a column ahead of
             // it.
             auto p = ZkShEtfPurchasePacket::init();
             p->setEntrustBalance("100");
             // Moving this call above setEntrustBalance would put entrust_balance behind the
             // stamp's columns and break the expected order.
             stamp(*p);
             p->setStockCode("510050");
             p->setExchangeType("1");
             p->setStockAccount("A1");
             p->setEntrustAmount("100");
             return p;
         },
         103, 7709,
         textColumns({{"entrust_balance", "100"}}) + stampColumns() +
             textColumns({{"stock_code", "510050"},
                          {"exchange_type", "1"},
                          {"stock_account", "A1"},
                          {"entrust_amount", "100"}})},
        {"redemption",
         [&] {
             auto p = stamped<ZkShEtfRedemptionPacket>();
             p->setStockCode("510050");
             p->setEntrustAmount("100");
             return p;
         },
         103, 7710,
         stampColumns() + textColumns({{"stock_code", "510050"}, {"entrust_amount", "100"}})},
        {"cancel of a purchase: the row's columns first",
         [&] {
             auto p = ZkShEtfInternalCancellationPacket::init();
             p->setExchangeType("1");
             p->setEntrustNo("e3");
             p->setStockCode("510050");
             p->setEtfcodeType("1");
             // Stamped last, so the four columns of the row come first and the stamp closes the
             // list.
             stamp(*p);
             return p;
         },
         103, 7711,
         textColumns({{"exchange_type", "1"},
                      {"entrust_no", "e3"},
                      {"stock_code", "510050"},
                      {"etfcode_type", "1"}}) +
             stampColumns()},
        {"information by subscription code: one column, no login",
         [] {
             // Never stamped, so the request is this single column. The setter's trailing 3
             // becomes a separate word in stock_code_3, and the next case sends stock_code under
             // the same function.
             auto p = ZkEtfCodeInfoQuery::init();
             p->setStockCode3("510053");
             return p;
         },
         103, 6304, textColumns({{"stock_code_3", "510053"}})},
        {"information by code",
         [] {
             auto p = ZkEtfCodeInfoQuery::init();
             p->setStockCode("510050");
             return p;
         },
         103, 6304, textColumns({{"stock_code", "510050"}})},
    });

    checkAnswers({
        {"subscription accepted",
         textAnswer({"entrust_no", "error_no", "error_info"}, {{"9001", "0", ""}}),
         [](auto body) {
             auto a = ZkEtfSharePurchasePacket::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getErrorNo()};
         },
         {"9001", "0"}},
        {"a redemption read through the purchase class",
         textAnswer({"entrust_no", "error_no"}, {{"9002", "0"}}),
         [](auto body) {
             auto a = ZkShEtfPurchasePacket::initWithStream(body);
             // The answer has no init_date column, so the getter gives nullopt and not empty text.
             return std::vector<ZkText>{a->getEntrustNo(), a->getInitDate()};
         },
         {"9002", std::nullopt}},
        {"information: walked row by row, the last row wins",
         textAnswer({"stock_name", "stock_code", "exchange_type", "cash_max", "cash_min",
                     "priv_component_num"},
                    {{"上证50ETF", "510050", "1", "1000000.00", "1000.00", "50"},
                     {"深100ETF", "159901", "2", "500000.50", "500.00", "100"}}),
         [](auto body) {
             // No locateRow comes before the walk. With two rows the result is the same whether
             // the first nextRow lands on row one or row two.
             auto a = ZkEtfCodeInfoQuery::initWithStream(body);
             std::vector<ZkText> last;
             // last is overwritten on each pass, so the values of 159901 replace any earlier ones;
             // if nextRow were false at once, last would stay empty.
             while (a->nextRow())
                 last = {a->getStockName(), a->getStockCode(), a->getExchangeType(),
                         a->getCashMax(),   a->getCashMin(),   a->getPrivComponentNum()};
             return last;
         },
         {"深100ETF", "159901", "2", "500000.50", "500.00", "100"}},
    });
}

}  // namespace
