#pragma once
// What the cancel tables' tests share: a table shown as the trade frame shows it, and an order
// that rests on the simulator's counter, placed there directly, for a table to offer and cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "frame/ZkComponentFactory.h"
#include "platform/base/Value.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkTradeWithdrawTableView.h"

namespace zktest {

// A cancel table of the class for the list function, made as the trade frame makes it (with the
// further parameters given), put where the frame puts its tables and told it is shown; none when
// the class makes no cancel table.
inline std::shared_ptr<ZkWithdrawTableView> showCancelTable(const std::string& tableClass,
                                                            int64_t subSystem, int64_t listFunction,
                                                            pf::Value::Dictionary params,
                                                            pf::View& into, pf::Window& window) {
    const ZkComponentCreator* creator =
        ZkComponentClassTable::creatorOf(tableClass, "initPageWithParams:params:");
    EXPECT_TRUE(creator) << tableClass;
    if (!creator) return nullptr;
    params["subSysNo"] = pf::Value(subSystem);
    params["functionId"] = pf::Value(listFunction);
    params["showDateFlag"] = pf::Value(int64_t{0});
    params["TradeQueryViewType"] = pf::Value(std::string("withdraw"));
    auto table = std::dynamic_pointer_cast<ZkWithdrawTableView>((*creator)(pf::Value(params)));
    EXPECT_TRUE(table) << tableClass;
    if (!table) return nullptr;
    table->setFrame({280, 36, 744, 603});
    into.addSubview(table);
    window.layoutIfNeeded();
    table->componentDidDisplay();
    return table;
}

struct RestingBuy {
    int64_t entrustNo = 0;  // 0: it was not placed
    std::string stockAccount;
    std::string code;
};

// A buy of 100 shares of 600000 at the day's lower limit, on the fund account's Shanghai
// shareholder account: it rests, since nobody sells that low.
inline RestingBuy placeRestingBuy(sim::CounterService& counters, const std::string& fundAccount) {
    auto sec = counters.market().findCode("600000");
    EXPECT_TRUE(sec);
    if (!sec) return {};
    std::lock_guard lock(counters.mutex());
    auto [customer, account] = counters.state().byFundAccount(fundAccount);
    sim::OrderTicket t;
    t.exchangeType = "1";
    t.stockAccount = account->shareholder("1")->stockAccount;
    t.code = sec->code;
    t.bs = "1";
    t.price = sim::priceText(sec->quote.limitDown);
    t.amount = "100";
    auto placed = counters.placeOrder(*account, t);
    EXPECT_TRUE(placed.order) << placed.errorInfo;
    if (!placed.order) return {};
    return {placed.order->entrustNo, t.stockAccount, t.code};
}

}  // namespace zktest
