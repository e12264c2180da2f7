// A trade tab frame after a login through the login page, against the simulator's counters.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPage.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/session/TradeLoginFixture.h"
#include "widgets/ZkTradeListTable.h"

namespace zktest {

// Frame: the frame class the login lands on; the test gives its login and its fund account.
template <class Frame>
class TradeFrameFixture : public zktradelogintest::TradeLoginFixture {
protected:
    explicit TradeFrameFixture(std::string fundAccount) : fundAccount_(std::move(fundAccount)) {}

    virtual void logIn() = 0;

    // The trade tab's page, whatever it is.
    std::shared_ptr<ZkComponent> tradeHome() const {
        auto found = root->componentsDic().find("tradehome");
        return found == root->componentsDic().end() ? nullptr : found->second;
    }
    std::shared_ptr<Frame> frame() const { return std::dynamic_pointer_cast<Frame>(tradeHome()); }
    // The frame after the login, with the first balance answer in.
    std::shared_ptr<Frame> loggedInFrame() {
        logIn();
        auto page = frame();
        EXPECT_TRUE(page) << "the trade tab holds the frame of the login";
        if (page) {
            EXPECT_TRUE(balanceAnswered(*page));
        }
        return page;
    }
    bool balanceAnswered(Frame& page) {
        return pumpUntil([&] { return page.fundStatusCtrlView()->pendingQueries().empty(); });
    }
    sim::FundAccount capital() {
        std::lock_guard lock(server->counters().mutex());
        return *server->counters().state().byFundAccount(fundAccount_).second;
    }
    void changeBalance(int64_t current) {
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount(fundAccount_).second->currentBalance = current;
    }
    size_t linesOf(const std::string& prefix) {
        size_t n = 0;
        for (const auto& line : requests.all())
            if (line.find(prefix) != std::string::npos) ++n;
        return n;
    }
    // The menu of the frame's left bar with the title, as the user taps it.
    void tapMenu(Frame& page, const std::string& title) {
        for (const auto& item : page.menuBar()->leftMenuBar()->menuItems()) {
            if (item->title() == title) {
                driver->tap(item);
                driver->runUntilIdle();
                return;
            }
        }
        FAIL() << "no menu " << title;
    }
    // Every ordered pair of the frame's menus that list functions, shown as a tap on the bar
    // shows them: the first scrolled to its end, the second shows its first rows and its chosen
    // row in sight.
    void expectEveryMenuShowsItsFirstRows(Frame& page) {
        std::vector<std::shared_ptr<ZkMenuItemInfoEx>> menus;
        for (const auto& tab : page.mainMenuArray()) {
            auto list = page.mainPageMenuFuncDic().find(tab->menuID());
            if (list != page.mainPageMenuFuncDic().end() && !list->second.empty())
                menus.push_back(tab);
        }
        ASSERT_GE(menus.size(), 2u);
        auto show = [&](const ZkMenuItemInfoEx& menu) {
            auto item = ZkMenuItem::initWithFrame({});
            item->setMenuID(menu.menuID());
            item->setTag(menu.type());
            item->setTitle(menu.title());
            page.menuBar_clickedWithMenuItem(page.menuBar().get(), *item);
            if (auto alert = pf::AlertView::visibleAlert())
                alert->dismissWithClickedButtonIndex_animated(0, false);
            driver->runUntilIdle();
        };
        auto& list = *page.tradeMainFuncListView();
        auto& table = *list.tableView();
        size_t scrolled = 0;
        for (const auto& first : menus) {
            for (const auto& second : menus) {
                if (first == second) continue;
                SCOPED_TRACE(first->title() + " then " + second->title());
                show(*first);
                table.setContentOffset(table.maximumContentOffset());
                if (table.contentOffset().y > table.minimumContentOffset().y) ++scrolled;
                show(*second);
                const double top = table.contentOffset().y;
                const double height = table.bounds().height();
                auto selected = table.indexPathForSelectedRow();
                if (selected && table.rectForRowAtIndexPath(*selected).maxY() > height) {
                    const pf::Rect row = table.rectForRowAtIndexPath(*selected);
                    EXPECT_GE(row.minY(), top) << "the chosen row in sight";
                    EXPECT_LE(row.maxY(), top + height) << "the chosen row in sight";
                } else {
                    EXPECT_EQ(top, table.minimumContentOffset().y) << "the first rows shown";
                }
                ASSERT_FALSE(list.objectArray().empty());
                EXPECT_LT(
                    table.rectForRowAtIndexPath(pf::IndexPath::indexPathForRow_inSection(0, 0))
                        .minY(),
                    top + height)
                    << "rows in sight";
            }
        }
        EXPECT_GT(scrolled, 0u) << "a menu longer than its list";
    }
    static int32_t selectedType(Frame& page) {
        auto item = page.tradeMainFuncListView()->selectedItem();
        return item ? item->type() : -1;
    }
    static std::vector<int32_t> typesOf(const typename Frame::EntityList& list) {
        std::vector<int32_t> types;
        for (const auto& entity : list) types.push_back(entity->type());
        return types;
    }
    // Money in thousandths as the balance bar shows it.
    static std::string shown(int64_t thousandths) {
        char out[64];
        std::snprintf(out, sizeof out, "%.2f", static_cast<double>(thousandths) / 1000);
        return out;
    }
    // Message 4005 while the frame is shown: the balance query (the request line's prefix) goes
    // out once more, and the balance bar shows the balance the counter now holds.
    void expectMessage4005RefreshesTheBalance(Frame& page, const std::string& balanceQuery) {
        const auto before = capital();
        const size_t asked = linesOf(balanceQuery);
        changeBalance(before.currentBalance + 123450);
        ZkMessageCenter::notifyMessage_withSender_parameters(4005, {}, {});
        EXPECT_FALSE(page.fundStatusCtrlView()->pendingQueries().empty());
        ASSERT_TRUE(balanceAnswered(page));
        EXPECT_EQ(linesOf(balanceQuery), asked + 1);
        EXPECT_EQ(page.fundStatusCtrlView()->fundStatusView()->balanceLabel()->text(),
                  shown(before.currentBalance + 123450));
    }
    // Once the frame is gone from screen, message 4005 no longer reaches it.
    void expectMessage4005UnheardOnceGone(Frame& page, const std::string& balanceQuery) {
        const size_t asked = linesOf(balanceQuery);
        page.componentDidDisappear();
        ZkMessageCenter::notifyMessage_withSender_parameters(4005, {}, {});
        EXPECT_TRUE(page.fundStatusCtrlView()->pendingQueries().empty());
        settle();
        EXPECT_EQ(linesOf(balanceQuery), asked);
    }
    // The logout menu's question answered with the button: the alert goes, and the account is
    // logged out (key: the session's account key) only on "确定".
    void answerLogout(Frame& page, const std::string& button, const std::string& key) {
        tapMenu(page, "注销账户");
        auto alert = pf::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "确认注销?");
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
        const bool loggedOut = button == "确定";
        driver->tap(alert->buttons()[loggedOut ? 0 : 1]);
        driver->runUntilIdle();
        EXPECT_FALSE(pf::AlertView::visibleAlert());
        EXPECT_EQ(session()->currentAccount() == key, !loggedOut);
        EXPECT_EQ(ZkTradeConfigration::loginstatus(), !loggedOut);
    }
    static void setSwitch(const std::string& id, bool on) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)},
             {"name", pf::Value("")},
             {"enable", pf::Value(on ? "true" : "false")}});
    }

private:
    std::string fundAccount_;
};

}  // namespace zktest
