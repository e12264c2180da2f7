/*
 * Checks the requests and pages of the table queries, using the rows of QueryCases as the expected
 * values. For each row the fixture turns the function on, entityByType makes the entity, and
 * getSendParams and pagePlan are compared with dictionaries built from the row. Other tests cover
 * configuration keys that choose the dated page, dates fixed at creation, refusal, and the page
 * made by createComponent. Dates depend on the fixture's clock, which a test can move forward.
 */
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "support/MessageRecorder.h"
#include "trade/frame/QueryCases.h"
#include "trade/frame/TradeFuncFixture.h"

namespace {

using Dict = pf::Value::Dictionary;

class ZkTradeMainFuncQueryTableEntityTest : public zktest::TradeFuncFixture {
protected:
    // Turns on both conditions of the row before asking the registry. The result is null if the
    // type is refused or if the entity is not of the query kind.
    static std::shared_ptr<ZkTradeMainFuncQueryTableEntity> entityOf(const zktest::QueryCase& c) {
        setSwitch(c.switchID, true);
        setAdded(zktest::queryAddedID(c.type), true);
        return std::dynamic_pointer_cast<ZkTradeMainFuncQueryTableEntity>(
            ZkTradeMainFuncEntity::entityByType(c.type));
    }
    static std::string today() { return pf::text::formatDate(pf::now(), "yyyyMMdd"); }
};

TEST_F(ZkTradeMainFuncQueryTableEntityTest,
       EveryQueryTypeSendsItsCounterFunctionAndFixedParameters) {
    // Pins the number of rows, so a query lost from the table is noticed; adding one means raising
    // this count.
    ASSERT_EQ(zktest::queryCases().size(), 97u);
    for (const zktest::QueryCase& c : zktest::queryCases()) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto entity = entityOf(c);
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->funcid(), c.functionID);

        Dict send{{"subSysNo", pf::Value(c.subSystem)},
                  {"functionId", pf::Value(c.functionID)},
                  {"showDateFlag", pf::Value(0)}};
        // Rows cannot hold a current date, so the kToday marker is replaced here by the clock's
        // day.
        for (const auto& [key, value] : c.fixed) {
            send[key] = pf::Value(std::string(value) == zktest::kToday ? today() : value);
        }
        // Compares the dictionaries as a whole, so an extra key fails just as a wrong value does.
        EXPECT_EQ(pf::Value(entity->getSendParams()), pf::Value(send));

        // The page gets what the request sends, with two differences: showDateFlag, which is 0 in
        // the request, takes the row's value, and the pageOnly keys are added.
        Dict page = send;
        page["showDateFlag"] = pf::Value(c.showDateFlag);
        for (const auto& [key, value] : c.pageOnly) page[key] = pf::Value(value);
        auto plan = entity->pagePlan();
        EXPECT_EQ(plan.pageClass, c.pageClass);
        EXPECT_EQ(pf::Value(plan.params), pf::Value(page));
    }
}

// The accepted value depends on the key: type 88 needs exactly "true", so "TRUE" keeps the common
// page, while type 123 is switched by "1".
TEST_F(ZkTradeMainFuncQueryTableEntityTest, ConfiguredKeysChooseTheDatedPage) {
    struct Case {
        int32_t type;
        const char* key;
        const char* value;
        bool dated;
    } cases[] = {
        {88, "bjhg_history_query_time_show", "true", true},
        {88, "bjhg_history_query_time_show", "TRUE", false},
        {123, "margin_moneydebit_detail", "1", true},
        {127, "margin_stockdebit_detail", "0", false},
        {134, "margin_credit_debt_ishistory", "false", false},
        {144, "margin_credit_debt_ishistory", "true", true},
        {137, "margin_finish_contract_ishistory", "true", true},
        {138, "margin_finish_contract_ishistory", "", false},
    };
    for (const Case& c : cases) {
        const zktest::QueryCase* query = nullptr;
        for (const auto& q : zktest::queryCases()) {
            if (q.type == c.type) query = &q;
        }
        ASSERT_TRUE(query);
        auto entity = entityOf(*query);
        ASSERT_TRUE(entity);
        // Written after the entity exists, so pagePlan has to read the key when it is called.
        ZkConfigration::writeRtMemoryWithKey_WithValue(c.key, c.value);
        auto plan = entity->pagePlan();
        EXPECT_EQ(plan.pageClass, c.dated ? ZkTradeMainFuncQueryTableEntity::kDatedPage
                                          : ZkTradeMainFuncQueryTableEntity::kCommonPage)
            << c.type << " " << c.value;
        EXPECT_EQ(plan.params.at("showDateFlag"), pf::Value(c.dated ? 1 : 0)) << c.type;
        ZkConfigration::removeRtMemoryWithKey(c.key);
    }
}

// The entity keeps the day on which it was made, while getLasNDate counts back from the current
// day. After two days (86400 seconds each), getLasNDate(2) is therefore the day stored in the
// entity.
TEST_F(ZkTradeMainFuncQueryTableEntityTest, DatesAreThoseOfTheDayTheMenuWasBuilt) {
    const zktest::QueryCase* query = nullptr;
    for (const auto& q : zktest::queryCases()) {
        if (q.type == 143) query = &q;
    }
    ASSERT_TRUE(query);
    auto entity = entityOf(*query);
    ASSERT_TRUE(entity);
    std::string built = today();
    clock->advance(86400 * 2);
    // Makes sure the clock really moved the date; otherwise the comparisons below would prove
    // nothing.
    ASSERT_NE(today(), built);
    auto send = entity->getSendParams();
    EXPECT_EQ(send.at("begin_date"), pf::Value(built));
    EXPECT_EQ(send.at("end_date"), pf::Value(built));
    EXPECT_EQ(ZkTradeMainFuncQueryTableEntity::getLasNDate(0), today());
    EXPECT_EQ(ZkTradeMainFuncQueryTableEntity::getLasNDate(2), built);
}

TEST_F(ZkTradeMainFuncQueryTableEntityTest, SwitchedOffQueryIsNotOffered) {
    for (int32_t type : {24, 183, 221}) {
        for (const auto& q : zktest::queryCases()) {
            if (q.type != type) continue;
            setSwitch(q.switchID, false);
            EXPECT_FALSE(ZkTradeMainFuncQueryTableEntity::entityByType(type)) << type;
        }
    }
    EXPECT_FALSE(ZkTradeMainFuncQueryTableEntity::entityByType(45));
}

TEST_F(ZkTradeMainFuncQueryTableEntityTest, TablePageGetsTheDictionaryAndTheDetailFrame) {
    registerStandIn(ZkTradeMainFuncQueryTableEntity::kCommonPage,
                    ZkTradeFuncPageMaker::kTableSelector);
    auto recorder = std::make_shared<zktest::MessageRecorder>();
    // Registering and cancelling use this same pointer, while recorder keeps access to the
    // recorded numbers.
    std::shared_ptr<ZkMessageHandleDelegate> listener = recorder;
    ZkMessageCenter::registerListener_withEvent(listener, 4005);
    for (int32_t type : {26, 185}) {
        const zktest::QueryCase* query = nullptr;
        for (const auto& q : zktest::queryCases()) {
            if (q.type == type) query = &q;
        }
        auto entity = entityOf(*query);
        ASSERT_TRUE(entity);
        auto page = std::dynamic_pointer_cast<zktest::RecordingFuncPage>(entity->createComponent());
        ASSERT_TRUE(page) << type;
        EXPECT_EQ(page->param, pf::Value(entity->pagePlan().params)) << type;
        EXPECT_EQ(page->frame(), ZkTradeFuncPageMaker::detailFrame());
    }
    // Only the futures funds page (185) tells the frames that the balance may have changed.
    EXPECT_EQ(recorder->numbers, (std::vector<uint32_t>{4005}));
    // Ends the registration made above, so that later messages do not go to this test's recorder.
    ZkMessageCenter::cancelListener_withEvent(listener, 4005);
}

// The class name comes from the row, so the test follows the table if the page of type 201
// changes. The entity is still offered, and the failure appears only in createComponent.
TEST_F(ZkTradeMainFuncQueryTableEntityTest, UnregisteredTablePageShowsTheNotice) {
    const zktest::QueryCase* query = nullptr;
    for (const auto& q : zktest::queryCases()) {
        if (q.type == 201) query = &q;
    }
    ASSERT_TRUE(query);
    unregisterClass(query->pageClass);
    auto entity = entityOf(*query);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->createComponent());
    EXPECT_EQ(shownNoticeText(), ZkTradeFuncPageMaker::noticeTextFor(nameOf(query->switchID)));
}

}  // namespace
