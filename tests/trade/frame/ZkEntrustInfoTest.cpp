// The order request record that the quote pages hand to the trade side.
#include "trade/frame/ZkEntrustInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "quote/ZkCodeInfo.h"

namespace {

// Pins the defaults that callers see before any setter runs: type 0 counts as a buy in the table
// of the last test, the price is an empty string rather than "0", and the code is null, so a
// reader must check it before use.
TEST(ZkEntrustInfo, ANewRecordIsABuyWithAnEmptyPriceAndNoCode) {
    auto info = ZkEntrustInfo::init();
    EXPECT_EQ(info->type(), 0);
    EXPECT_EQ(info->price(), "");
    EXPECT_EQ(info->code(), nullptr);
}

TEST(ZkEntrustInfo, ACopyHasTheSameValuesAndKeepsThemWhenTheOriginalsCodeChanges) {
    auto info = ZkEntrustInfo::init();
    info->setCode(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    info->setPrice("10.25");
    info->setType(1);

    auto copy = info->copyWithZone();
    // Compares the two pointers, not their contents: a copy that handed back the same object would
    // pass every value check below.
    ASSERT_NE(copy, info);
    ASSERT_NE(copy->code(), nullptr);
    EXPECT_EQ(copy->code()->getCode(), "600000");
    EXPECT_EQ(copy->code()->getCodeType(), 0x1101);
    EXPECT_EQ(copy->price(), "10.25");
    EXPECT_EQ(copy->type(), 1);

    // The copy owns a code object of its own: the original's code object changing afterwards
    // (and the original's other values) leave the copy as it was handed over.
    info->code()->setCode("000001");
    info->code()->setCodeType(0x1201);
    info->setPrice("8.00");
    info->setType(0);
    EXPECT_EQ(copy->code()->getCode(), "600000");
    EXPECT_EQ(copy->code()->getCodeType(), 0x1101);
    EXPECT_EQ(copy->price(), "10.25");
    EXPECT_EQ(copy->type(), 1);

    // copy() is the same copy.
    auto again = copy->copy();
    // Here the copy's code is changed and the second copy is read, so a copy() that shared the
    // code object would show "600036".
    copy->code()->setCode("600036");
    EXPECT_EQ(again->code()->getCode(), "600000");
}

TEST(ZkEntrustInfo, SetCodeKeepsACopyOfTheCallersCode) {
    auto code = ZkCodeInfo::initWithCode_AndType("600000", 0x1101);
    auto info = ZkEntrustInfo::init();
    info->setCode(code);
    code->setCode("000002");
    code->setCodeType(0x1201);
    EXPECT_EQ(info->code()->getCode(), "600000");
    EXPECT_EQ(info->code()->getCodeType(), 0x1101);

    // Null clears a code that was set before, and copying a record without a code must give a null
    // code instead of reading through it.
    info->setCode(nullptr);
    EXPECT_EQ(info->code(), nullptr);
    EXPECT_EQ(info->copyWithZone()->code(), nullptr);
}

TEST(ZkEntrustInfo, KindsOfOrder) {
    // Types 0 and 2 are buys, 1 and 3 are sells, 11 to 13 are fund orders. The values 4, 10 and -1
    // lie just outside those ranges and must belong to no kind.
    struct Case {
        int32_t type;
        bool buy, sell, fund;
    } cases[] = {
        {0, true, false, false},   {1, false, true, false},  {2, true, false, false},
        {3, false, true, false},   {11, false, false, true}, {12, false, false, true},
        {13, false, false, true},  {4, false, false, false}, {10, false, false, false},
        {-1, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkEntrustInfo::isBuyType(c.type), c.buy) << c.type;
        EXPECT_EQ(ZkEntrustInfo::isSellType(c.type), c.sell) << c.type;
        EXPECT_EQ(ZkEntrustInfo::isFundType(c.type), c.fund) << c.type;
    }
}

}  // namespace
