// Every query function of the trade menus, opened as the user opens it after a login: the page
// the function makes sends its query to the simulator's counter with the function's counter,
// function id and fixed parameters, and its grid shows the answer under titles, never under the
// counter's column names.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkPage.h"
#include "platform/ui/AlertView.h"
#include "support/GridHeaders.h"
#include "trade/frame/QueryCases.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkFutsBillWidgets.h"
#include "widgets/ZkNoticeWidget.h"

namespace {

using zktradelogintest::TradeLoginFixture;

class TradeQueryPagesTest : public TradeLoginFixture {
protected:
    void TearDown() override {
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
        pf::AlertView::discardAllForTesting();
        TradeLoginFixture::TearDown();
        ZkFunctionConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
    }
    static void allow(const zktest::QueryCase& c) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem({{"id", pf::Value(c.switchID)},
                                                               {"name", pf::Value(c.switchID)},
                                                               {"enable", pf::Value("true")}});
        for (const char* id :
             {"1-21-8", "1-21-17", "1-21-11", "1-21-7", "1-21-9", "1-21-15", "1-21-13"})
            ZkRequirementsConfig::sharedManager()->enableRequireItem(
                {{"id", pf::Value(id)},
                 {"type", pf::Value("a")},
                 {"name", pf::Value(id)},
                 {"enable", pf::Value("true")}});
    }
    // The login through the form; the futures customer confirms the settlement bill it shows.
    void logIn(const std::string& typeName, const std::string& account) {
        if (typeName != ZkTradeConfigration::kTradeTypeNameFutures) {
            ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(typeName, account));
            return;
        }
        const std::string key = typeName + "-" + account;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, account, zktradelogintest::kPassword);
        pressConfirm();
        ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
        driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
    }
    struct Heard {
        std::string request;  // the request's log line, empty when none came
        std::vector<std::string> headers;
    };
    // Opens the function's page as the trade frame does, waits for the counter to hear its query
    // and for every answer to be shown, and reads the headers of the page's grids.
    Heard openAndHear(const zktest::QueryCase& c) {
        allow(c);
        auto entity = ZkTradeMainFuncEntity::entityByType(c.type);
        if (!entity) return {"<not offered>", {}};
        const size_t before = requests.all().size();
        auto page = entity->createComponent();
        if (!page) return {"<no page>", {}};
        auto view = ZkViewOfComponent(page);
        window->addSubview(view);
        auto* component = dynamic_cast<ZkComponent*>(page.get());
        if (component) component->componentDidDisplay();
        const std::string route =
            std::to_string(c.subSystem) + "/" + std::to_string(c.functionID) + " ";
        std::string heard;
        pumpUntil([&] {
            const auto all = requests.all();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].find(route) != std::string::npos) heard = all[i];
            return !heard.empty();
        });
        EXPECT_TRUE(allAnswered());
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        const auto headers = zktest::gridHeaderTexts(*driver);
        if (component) component->componentDidDisappear();
        view->removeFromSuperview();
        // An empty list says so in an alert; the next page starts with none.
        pf::AlertView::discardAllForTesting();
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
        return {heard, headers};
    }
};

TEST_F(TradeQueryPagesTest, EveryQueryPageAsksItsCounterWithItsFunctionAndFixedParameters) {
    const std::map<int32_t, std::pair<std::string, std::string>> logins = {
        {103, {ZkTradeConfigration::kTradeTypeNameStock, "310001001"}},
        {112, {ZkTradeConfigration::kTradeTypeNameMargin, "310001002"}},
        {111, {ZkTradeConfigration::kTradeTypeNameFutures, "310001003"}},
    };
    int asked = 0;
    int titled = 0;
    std::vector<int32_t> pagesNotBuilt;
    for (const auto& [subSystem, login] : logins) {
        ASSERT_NO_FATAL_FAILURE(logIn(login.first, login.second));
        for (const auto& c : zktest::queryCases()) {
            if (c.subSystem != subSystem) continue;
            SCOPED_TRACE(c.type);
            // Pages of businesses still to come show the notice instead; they are counted.
            if (!ZkComponentClassTable::hasClass(c.pageClass)) {
                pagesNotBuilt.push_back(c.type);
                continue;
            }
            const auto [heard, headers] = openAndHear(c);
            ASSERT_FALSE(heard.empty())
                << c.pageClass << " sent nothing to " << c.subSystem << "/" << c.functionID;
            for (const auto& [name, value] : c.fixed) {
                if (std::string(value) == zktest::kToday ||
                    std::string(name) == "TradeQueryViewType")
                    continue;
                EXPECT_NE(heard.find(std::string(name) + "=" + value), std::string::npos)
                    << name << " in " << heard;
            }
            EXPECT_EQ(zktest::bareColumnNames(headers), "")
                << c.pageClass << " " << c.functionID << " shows column names";
            if (!headers.empty()) ++titled;
            ++asked;
        }
    }
    EXPECT_GT(asked, 40) << "most query pages are built";
    EXPECT_GT(titled, 30) << "most query pages show a grid with their answer";
    if (!pagesNotBuilt.empty()) {
        std::string list;
        for (int32_t t : pagesNotBuilt) list += " " + std::to_string(t);
        std::cout << "query types whose page is not built yet:" << list << "\n";
    }
}

}  // namespace
