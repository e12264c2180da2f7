// The margin order pages against the simulator's margin counter after a real login to the demo
// margin account, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/ZkConfigration.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/margin/ZkMarginOrderFormPage.h"
#include "trade/session/OrderConfirmation.h"
#include "trade/session/TradeOrderFixture.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkDataPicker.h"

namespace zkmargintest {

inline constexpr const char* kMarginAccount = "310001002";
inline constexpr const char* kShanghaiAccount = "E123456781";
inline constexpr const char* kOwnSeat = "210001";
inline constexpr const char* kCode = "600000";

// The lines of a credit order's confirmation and the columns of its order (704) that carry them:
// the price or the page's price type, and the contract when one is named.
inline std::vector<zkordertest::ShownAs> creditOrderLines(const ZkMarginOrderFormPage& page) {
    using zkordertest::spelled;
    std::vector<std::pair<std::string, std::string>> types;
    for (const auto& option : page.optionArray())
        types.emplace_back(option->title(), option->key());
    return {{"股东账号", "stock_account"},
            {"操作类别", "entrust_bs", spelled({{"买入", "1"}, {"卖出", "2"}})},
            {"证券代码", "stock_code"},
            {"委托价格", "entrust_price", nullptr, false},
            {"委托类型", "entrust_prop", spelled(types), false},
            {"委托数量", "entrust_amount"},
            {"合约编号", "serial_no", nullptr, false}};
}

class MarginOrderTest : public zktradelogintest::TradeOrderFixture {
protected:
    MarginOrderTest() : TradeOrderFixture(kMarginAccount, kShanghaiAccount) {}
    void SetUp() override {
        TradeOrderFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameMargin, kMarginAccount));
    }
    void TearDown() override {
        for (const auto& view : shown) {
            if (auto page = std::dynamic_pointer_cast<ZkViewPage>(view))
                page->componentDidDisappear();
            view->removeFromSuperview();
        }
        shown.clear();
        pf::AlertView::discardAllForTesting();
        TradeOrderFixture::TearDown();
    }
    // The page on the main screen, displayed as the trade frame shows it.
    template <class Page>
    std::shared_ptr<Page> show(std::shared_ptr<Page> page) {
        std::shared_ptr<pf::View> view = page;
        view->setFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(view);
        shown.push_back(view);
        page->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        settle();
        return page;
    }
    // Scrolls the form, as the user does, until the field shows.
    static void scrollTo(const std::shared_ptr<pf::View>& view) {
        auto form = std::dynamic_pointer_cast<pf::ScrollView>(view->superview());
        if (!form) return;
        const double visible = form->frame().size.height;
        const double most = std::max(0.0, form->contentSize().height - visible);
        const pf::Rect at = view->frame();
        double offset = form->contentOffset().y;
        if (at.origin.y < offset) offset = at.origin.y;
        if (at.origin.y + at.size.height > offset + visible)
            offset = at.origin.y + at.size.height - visible;
        form->setContentOffset({0, std::clamp(offset, 0.0, most)});
    }
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        scrollTo(field);
        window->layoutIfNeeded();
        driver->tap(field);
        field->setText("");
        driver->typeText(text);
        settle(0.1);
    }
    // The next alert whose title is the one given; alerts before it are dismissed.
    std::shared_ptr<pf::AlertView> alertTitled(const std::string& title) {
        std::shared_ptr<pf::AlertView> alert;
        pumpUntil([&] {
            alert = pf::AlertView::visibleAlert();
            if (alert && alert->title() != title) {
                tapAlert(0);
                return false;
            }
            return alert != nullptr;
        });
        return alert;
    }
    // Picks the entry of the open picker as the user does: its row, then "确定".
    void choose(ZkDataPicker& picker, size_t position) {
        settle(0.1);
        ASSERT_FALSE(picker.choiceGroupArray().empty());
        const auto& items = picker.choiceGroupArray()[0]->itemArray();
        ASSERT_LT(position, items.size());
        picker.setFocusWithItemArray(ZkDataPicker::Items{items[position]});
        picker.sureButtonPress(nullptr);
        settle(0.1);
    }
    // Whether the logged request carries the column with exactly that value.
    static bool carries(const std::string& line, const std::string& columnValue) {
        return zkordertest::carriesColumn(line, columnValue);
    }
    // The counter's contracts of the demo margin account.
    nlohmann::json contracts() {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kMarginAccount);
        auto it = found.second->extra.find("contracts");
        return it == found.second->extra.end() ? nlohmann::json::array() : *it;
    }
    // The debt still open of a kind ("fin" money in thousandths, "slo" shares).
    int64_t debtOf(const std::string& kind) {
        int64_t sum = 0;
        for (const auto& c : contracts())
            if (c.value("kind", "") == kind) sum += c.value("debt", int64_t{0});
        return sum;
    }

    std::vector<std::shared_ptr<pf::View>> shown;
};

}  // namespace zkmargintest
