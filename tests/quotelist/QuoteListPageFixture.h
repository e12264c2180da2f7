// A quote list page the way the frame runs it: made by name from the shipped component registry,
// shown on the root controller's left page stack in a window, asking the simulator on loopback
// through the network controller, on the manual clock. The messages the page posts to the root
// controller are kept instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkTabBar.h"
#include "frame/ZkViewController.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"
#include "support/FrameWindow.h"
#include "support/MessageRecorder.h"

namespace zktest {

class QuoteListPageFixture : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ZkAutoPushManager::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        ControllerFixture::SetUp();
        openFrame(root, window, driver);
        if (HasFatalFailure()) return;
        // The root controller would show the quote page; the tests look at the message instead.
        ZkMessageCenter::setDefaultReceiver(messages);
    }
    void TearDown() override {
        closeFrame(root, window, driver);
        ControllerFixture::TearDown();
        ZkAutoPushManager::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }

    // Created by component name and shown on the left page stack.
    template <class Page>
    std::shared_ptr<Page> showPage(const std::string& name, const pf::Value& params = {}) {
        auto page = std::dynamic_pointer_cast<Page>(
            ZkComponentFactory::createAndRegComponent_withParam(name, params));
        if (!page) return nullptr;
        root->addPageToTop(page);
        window->layoutIfNeeded();
        return page;
    }
    bool pumpUntil(const std::function<bool()>& done) {
        return zktest::pumpMainLoop([&] {
            driver->runUntilIdle();
            return done();
        });
    }
    // The market metadata of these markets from the simulator, as the splash asks for it.
    void resolveMarkets(std::initializer_list<int16_t> markets) {
        auto packet = ZkQuoteSimpleInitPacket::init();
        for (int16_t market : markets) packet->addMarketType(market);
        auto listener = std::make_shared<zknettest::Recorder>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
            ZkNetEvent::initWithPacketObject(packet.get()), listener));
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        auto answer =
            ZkQuoteSimpleInitPacket::initWithStream(listener->events[0]->getMessageBody());
        ZkStockInfoDataImpl::sharedManager()->resolveMarkets(*answer);
    }
    // Hidden, the page's refresh timer stops and no request goes out for `seconds`; shown again,
    // it runs and asks at once.
    template <class Page>
    void hideForAndShowAgain(const std::shared_ptr<Page>& page, double seconds) {
        const int32_t before = page->generalSortNetID();
        root->addPageToTop(nullptr);
        EXPECT_FALSE(page->timerRunning());
        settle();
        driver->advance(seconds);
        EXPECT_EQ(page->generalSortNetID(), before);
        root->addPageToTop(page);
        EXPECT_TRUE(page->timerRunning());
        EXPECT_NE(page->generalSortNetID(), before);
    }
    // Once the page follows pushes, a push of the prices now; back once a row took it.
    void pushToTheRows(const ZkQuoteListPage& page) {
        ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
        // A push that puts a ranking out of order has it asked for again, and that answer's rows
        // would replace those the push marked: it waits until the push is seen in the rows.
        server->faults().setForAll(sim::Fault::hold());
        server->pushNow();
        const bool took = pumpUntil([&] {
            for (const auto& row : page.tableDataSource())
                if (row->animated()) return true;
            return false;
        });
        server->faults().clearForAll();
        server->releaseHeld();
        ASSERT_TRUE(took);
    }
    // Once the page follows pushes, a push of new prices reaches the rows it names: they take the
    // new latest price and are marked to flash.
    void expectAPushMovesItsRows(const ZkQuoteListPage& page) {
        ASSERT_NO_FATAL_FAILURE(pushToTheRows(page));
        for (const auto& row : page.tableDataSource()) {
            if (!row->animated()) continue;
            auto s =
                server->market().find(row->codeInfo()->getCodeType(), row->codeInfo()->getCode());
            EXPECT_EQ(row->newPrice(), s->quote.latest) << row->codeInfo()->getCode();
        }
    }
    // A list ordered by a pushed figure stays in order: round after round the market moves and
    // pushes; a round that puts the rows shown out of the server's order (`ranking`, every code
    // in order) brings them again, in order. At least one round must have done so. `reorder`,
    // when given, moves prices further after each round's steps, for a list of a few rows whose
    // figures seldom pass each other within the rounds.
    void expectPushRoundsKeepTheOrder(const ZkQuoteListPage& page,
                                      const std::function<std::vector<std::string>()>& ranking,
                                      const std::function<void()>& reorder = {}) {
        auto inOrder = [&](const std::vector<std::string>& codes) {
            const auto all = ranking();
            std::map<std::string, size_t> at;
            for (size_t i = 0; i < all.size(); ++i) at[all[i]] = i;
            for (size_t i = 1; i < codes.size(); ++i)
                if (at.at(codes[i - 1]) > at.at(codes[i])) return false;
            return true;
        };
        size_t moved = 0;
        for (int round = 0; round < 12 && moved < 3; ++round) {
            SCOPED_TRACE(round);
            server->market().advance(20);
            if (reorder) reorder();
            const auto before = codesOf(page);
            const bool outOfOrder = !inOrder(before);
            ASSERT_NO_FATAL_FAILURE(pushToTheRows(page));
            if (!outOfOrder) continue;
            ++moved;
            EXPECT_TRUE(pumpUntil([&] {
                const auto now = codesOf(page);
                return now != before && inOrder(now);
            })) << "the rows are asked for again and come in order";
            EXPECT_TRUE(followsItsRows(page));
        }
        EXPECT_GT(moved, 0u) << "no push moved a row past its neighbour";
    }
    // The real-time push subscription of every connection, as the server took it, sorted.
    std::vector<std::string> subscribedCodes() {
        std::vector<std::string> codes;
        for (const auto& [connection, subscription] : server->pushSubscriptions())
            codes.insert(codes.end(), subscription.realtime.begin(), subscription.realtime.end());
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    // The subscription texts of the page's rows, sorted.
    static std::vector<std::string> pushCodesOf(const ZkQuoteListPage& page) {
        std::vector<std::string> codes;
        for (const auto& row : page.tableDataSource())
            codes.push_back(ZkAutoPushManager::subscriptionCode(*row->codeInfo()));
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    // Waits until the server pushes the page exactly the rows it shows.
    bool followsItsRows(const ZkQuoteListPage& page) {
        return pumpUntil([&] {
            return !page.tableDataSource().empty() && subscribedCodes() == pushCodesOf(page);
        });
    }
    // The codes of the page's rows, in order.
    static std::vector<std::string> codesOf(const ZkQuoteListPage& page) {
        std::vector<std::string> codes;
        for (const auto& row : page.tableDataSource()) codes.push_back(row->codeInfo()->getCode());
        return codes;
    }
    // The "basicInfo" records of the 2015 messages received so far.
    std::vector<std::shared_ptr<ZkStockBasicInfo>> shownStocks() {
        std::vector<std::shared_ptr<ZkStockBasicInfo>> out;
        for (const auto& m : messages->messages) {
            if (m->number != 2015) continue;
            auto it = m->params().find("basicInfo");
            out.push_back(it == m->params().end() ? nullptr
                                                  : it->second.asObjectOf<ZkStockBasicInfo>());
        }
        return out;
    }

    // The main screen's tab of this tag; none when the main screen has no such tab.
    std::shared_ptr<ZkTabBarItem> tabOf(int tag) const {
        for (const auto& item : root->tabArray())
            if (item->tag() == tag) return item;
        return nullptr;
    }
    // A tap on the main screen's tab of this tag, as the user makes it; false when there is none.
    bool tapTab(int tag) {
        auto item = tabOf(tag);
        if (!item) {
            ADD_FAILURE() << "no tab " << tag;
            return false;
        }
        driver->tap(item);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return true;
    }
    // The main screen as the splash leaves it, then a tap on the market tab, as a user goes;
    // false when the main screen is not taken or has no market tab.
    bool openMarketTab() {
        if (!root->handleMessage(ZkMessage::create(2002))) return false;
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return tabOf(1) && tapTab(1);
    }
    // The market menu's item `id`, tapped when it is on screen and chosen through the menu bar
    // when it is scrolled away; false when the menu has no such item.
    bool tapMarketMenu(uint32_t id) {
        for (const auto& item : root->menuBar()->leftMenuBar()->menuItems()) {
            if (item->menuID() != id) continue;
            if (item->isHidden() || !item->superview()) {
                root->menuBar_clickedWithMenuItem(nullptr, *item);
            } else {
                driver->tap(item);
            }
            driver->runUntilIdle();
            return true;
        }
        return false;
    }

    std::shared_ptr<MessageRecorder> messages = std::make_shared<MessageRecorder>();
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
    std::unique_ptr<pf::UiDriver> driver;
};

// The same with the system settings (my stocks, the browsed list, the blocks) reset around each
// test.
class SysConfigListPageFixture : public QuoteListPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        QuoteListPageFixture::SetUp();
    }
    void TearDown() override {
        QuoteListPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
};

}  // namespace zktest
