#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade/frame/TradeFuncFixture.h"

namespace {

class ZkTradeMainFuncEntrustEntityTest : public zktest::TradeFuncFixture {
protected:
    // Returns a new object on each call, with code, price and direction set so that a test can
    // tell whether a copy carries all three.
    static std::shared_ptr<ZkEntrustInfo> sellRequest() {
        auto info = ZkEntrustInfo::init();
        info->setCode(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
        info->setPrice("10.50");
        info->setType(ZkEntrustInfo::kSell);
        return info;
    }
};

// The order waits in the entity's params under kKeyEntrustInfo. The first createComponent passes
// it on after the entrust type and removes the key, so the second page receives the entrust type
// alone.
TEST_F(ZkTradeMainFuncEntrustEntityTest, WaitingOrderGoesToTheFirstPageOnlyAndAsACopy) {
    registerStandIn("ZkStockEntrustPage", ZkTradeFuncPageMaker::kInitSelector);
    setSwitch("1-21-4-2", true);
    auto entity = ZkTradeMainFuncEntity::entityByType(3);
    ASSERT_TRUE(entity);
    auto request = sellRequest();
    entity->setWaitingEntrustInfo(request);

    auto first = std::dynamic_pointer_cast<zktest::RecordingFuncPage>(entity->createComponent());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"entrustType 1", "entrustInfo"}));
    ASSERT_TRUE(first->entrustInfo);
    // A different object with equal contents: the page must not share the caller's request.
    EXPECT_NE(first->entrustInfo, request);
    EXPECT_EQ(first->entrustInfo->code()->getCode(), "600000");
    EXPECT_EQ(first->entrustInfo->price(), "10.50");
    EXPECT_EQ(first->entrustInfo->type(), ZkEntrustInfo::kSell);
    EXPECT_EQ(first->frame(), ZkTradeFuncPageMaker::detailFrame());
    EXPECT_FALSE(entity->params().contains(ZkTradeMainFuncEntity::kKeyEntrustInfo));

    // The second choice of the entry opens an empty form.
    auto second = std::dynamic_pointer_cast<zktest::RecordingFuncPage>(entity->createComponent());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"entrustType 1"}));
    EXPECT_EQ(shownNoticeText(), "");
}

// Types 204 and 208 send the same calls to the page and differ in the etfcode_type of their search
// parameters, 1 against 3, so both outputs have to be checked.
TEST_F(ZkTradeMainFuncEntrustEntityTest, EtfOrderPageGetsItsEntrustTypeMarketFlagAndCodeType) {
    registerStandIn("ZkEtfEntrustPage", ZkTradeFuncPageMaker::kInitSelector);
    struct Case {
        int32_t type;
        const char* switchID;
        const char* entrustType;
        const char* codeType;
    } cases[] = {{204, "1-21-13-1-2", "entrustType 0", "1"},
                 {208, "1-21-13-2-1", "entrustType 0", "3"},
                 {219, "1-21-13-4-1", "entrustType 1", "4"}};
    for (const Case& c : cases) {
        setSwitch(c.switchID, true);
        auto entity = ZkTradeMainFuncEntity::entityByType(c.type);
        ASSERT_TRUE(entity) << c.type;
        EXPECT_EQ(entity->searchPageParam(),
                  (pf::Value::Dictionary{{"etfcode_type", pf::Value(c.codeType)}}));
        auto page = std::dynamic_pointer_cast<zktest::RecordingFuncPage>(entity->createComponent());
        ASSERT_TRUE(page) << c.type;
        EXPECT_EQ(page->calls, (std::vector<std::string>{c.entrustType, "inMarket 0"})) << c.type;
    }
}

// The waiting order leaves params only when a page has taken it, so after a failed createComponent
// the key must still be there.
TEST_F(ZkTradeMainFuncEntrustEntityTest, UnregisteredPageShowsTheNoticeAndKeepsTheWaitingOrder) {
    setSwitch("2-6-3", true);
    unregisterClass("ZkFutureEntrustPage");
    auto entity = ZkTradeMainFuncEntity::entityByType(173);
    ASSERT_TRUE(entity);
    entity->setWaitingEntrustInfo(sellRequest());
    EXPECT_FALSE(entity->createComponent());
    EXPECT_EQ(shownNoticeText(), ZkTradeFuncPageMaker::noticeTextFor(nameOf("2-6-3")));
    EXPECT_TRUE(entity->params().contains(ZkTradeMainFuncEntity::kKeyEntrustInfo));
}

// No class is unregistered here: type 193 is offered, yet leads to no page, and the user gets the
// same notice as for a missing class.
TEST_F(ZkTradeMainFuncEntrustEntityTest, OfferedTypeWithoutPageShowsTheNotice) {
    setSwitch("1-21-15-2", true);
    auto entity = ZkTradeMainFuncEntity::entityByType(193);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->createComponent());
    EXPECT_EQ(shownNoticeText(), ZkTradeFuncPageMaker::noticeTextFor(nameOf("1-21-15-2")));
}

TEST_F(ZkTradeMainFuncEntrustEntityTest, FundRiskPageFollowsTheConfiguredType) {
    struct Case {
        const char* type;
        const char* pageClass;
    } cases[] = {{"1", "ZkFundEvalueteTableView"},
                 {"0", "ZkWebPageDetailPage"},
                 {"", "ZkWebPageDetailPage"}};
    for (const Case& c : cases) {
        ZkConfigration::writeRtMemoryWithKey_WithValue("fund_riskevaluation_type", c.type);
        // Asks for the class name directly, so no switch has to be on and no page is created.
        EXPECT_EQ(ZkTradeMainFuncEntrustEntity::pageClassOfType(17), c.pageClass) << c.type;
    }
}

TEST_F(ZkTradeMainFuncEntrustEntityTest, OrderEntryKindRefusesTheRegistrysOwnAndUnknownTypes) {
    // Types 173, 192 and 212 have their switches on, so their refusal comes from this kind itself,
    // although the registry offers them. Type 2 at the end shows that the kind does accept a type
    // of its own.
    for (const char* id : {"2-6-3", "1-21-15-1", "1-21-13-2-5", "1-21-4-1"}) setSwitch(id, true);
    for (int32_t type : {4, 5, 20, 173, 192, 212, 18, 0, 300}) {
        EXPECT_FALSE(ZkTradeMainFuncEntrustEntity::entityByType(type)) << type;
    }
    EXPECT_TRUE(ZkTradeMainFuncEntrustEntity::entityByType(2));
}

}  // namespace
