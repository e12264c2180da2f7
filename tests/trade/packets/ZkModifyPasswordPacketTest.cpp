/*
 * Checks the password change packet in both directions: the columns and bytes of a request, and
 * how an answer's rows become error lists and one overall result. wire turns a request into a list
 * of columns that can be compared, and answer builds the reply that initWithStream parses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkModifyPasswordPacket.h"

namespace {

using zkcol::T;
using zktest::answer;
using zktest::Col;
using zktest::wire;

// The eight columns exist as soon as init returns, and only version has a value.
TEST(ZkModifyPasswordPacketTest, TheRequestCarriesItsEightColumns) {
    auto fresh = ZkTradeModifyPwdPacket::init();
    EXPECT_EQ(fresh->getSubSystemNo(), 103);
    EXPECT_EQ(fresh->getFunctionId(), 201);
    EXPECT_EQ(wire(*fresh), (std::vector<Col>{{"password_type", T, ""},
                                              {"old_password", T, ""},
                                              {"new_password", T, ""},
                                              {"new_password_check", T, ""},
                                              {"branch_no", T, ""},
                                              {"version", T, "1.0"},
                                              {"fund_account", T, ""},
                                              {"password", T, ""}}));
    // Byte for byte what the table makes of the same columns: 178 bytes.
    ZkBusinessTable same(103, 201);
    // The order of this list matters, because the packed bytes are compared as a whole.
    for (const char* name : {"password_type", "old_password", "new_password", "new_password_check",
                             "branch_no", "version", "fund_account", "password"})
        same.addStringColumn(name);
    // The row must exist before version can be written into it; the other seven cells stay unset.
    same.appendRow();
    same.setStringValue_String("version", "1.0");
    auto bytes = fresh->pack();
    // ASSERT ends the test on a null result, before the lines below dereference it.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->getDatalen(), 178);
    EXPECT_EQ(bytes->view(), same.pack()->view());

    // What the password page fills: the current password in password, old_password empty.
    auto request = ZkTradeModifyPwdPacket::init();
    // The setters run in a different order from the columns, yet the expected list keeps the order
    // laid down by init.
    request->setPasswordType("2");
    request->setNewPassword("654321");
    request->setNewPasswordCheck("654321");
    request->setBranchNo("1001");
    request->setFundAccount("880001");
    request->setPassword("123456");
    // A nullopt leaves the column in the request with empty text instead of removing it.
    request->setOldPassword(std::nullopt);
    EXPECT_EQ(wire(*request), (std::vector<Col>{{"password_type", T, "2"},
                                                {"old_password", T, ""},
                                                {"new_password", T, "654321"},
                                                {"new_password_check", T, "654321"},
                                                {"branch_no", T, "1001"},
                                                {"version", T, "1.0"},
                                                {"fund_account", T, "880001"},
                                                {"password", T, "123456"}}));
}

TEST(ZkModifyPasswordPacketTest, TheAnswerCollectsEveryRowsError) {
    auto twoRows = ZkTradeModifyPwdPacket::initWithStream(
        answer({{"error_no", T}, {"error_info", T}}, {{"0", "已受理"}, {"0", "已修改"}}));
    // One entry for each row, in row order, with the text "0" turned into the number 0.
    EXPECT_EQ(twoRows->errorNo(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(twoRows->errorInfo(), (std::vector<std::string>{"已受理", "已修改"}));
    EXPECT_EQ(twoRows->getCurrentRow(), 2);
    EXPECT_EQ(twoRows->getErrorNO(), 0);
    // With no failed row, the overall text is that of the last row.
    EXPECT_EQ(twoRows->getErrorInfo(), "已修改");

    auto none = ZkTradeModifyPwdPacket::initWithStream(answer({{"error_no", T}}, {}));
    // Without rows both lists are empty and the overall number is still 0.
    EXPECT_TRUE(none->errorNo().empty());
    EXPECT_TRUE(none->errorInfo().empty());
    EXPECT_EQ(none->getErrorNO(), 0);

    // A failed row is a failed answer, though the parsing stands on a later row that passed.
    auto firstFailed = ZkTradeModifyPwdPacket::initWithStream(
        answer({{"error_no", T}, {"error_info", T}}, {{"-51", "原密码错误"}, {"0", ""}}));
    EXPECT_EQ(firstFailed->getCurrentRow(), 2);
    // Reading the last row would give 0 and an empty text; both values come from the failed first
    // row.
    EXPECT_EQ(firstFailed->getErrorNO(), -51);
    EXPECT_EQ(firstFailed->getErrorInfo(), "原密码错误");
}

}  // namespace
