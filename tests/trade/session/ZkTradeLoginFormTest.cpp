/*
 * Tests the trade login page's form without the counters' simulator: what the page shows for given
 * settings, how it checks its fields and which request columns it builds. Most tests write runtime
 * settings first, create the page next and then read its widgets, since the page is built from the
 * settings in force. Others call the page's static text helpers directly or hand it a login answer
 * made in the test. The settings live in shared configuration, so a test that loops over cases or
 * builds a second page has to overwrite what an earlier step left.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoQueryPackets.h"
#include "net/ZkTradePacket.h"
#include "platform/base/StringEncoding.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkLoginFormWidgets.h"
#include "trade/session/ZkTradeLoginPage.h"

namespace {

using zktradelogintest::TradeLoginFixture;
using Strings = std::vector<std::string>;

// Helpers for the form tests. They turn pickers and packets into plain lists of text, so that one
// comparison covers the content, the order and the count at once.
class TradeLoginFormTest : public TradeLoginFixture {
protected:
    // Writes into the shared runtime configuration, not into a page, so it has to run before
    // page() for the new page to start from the value.
    static void setting(const char* key, const pf::Value& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, value);
    }
    // Creates the page from its routing parameters and calls componentDidDisplay by hand, as no
    // navigation shows it here. With no argument the page gets an empty dictionary, that is, no
    // account asked for.
    std::shared_ptr<ZkTradeLoginPage> page(pf::Value::Dictionary params = {}) {
        auto p = ZkTradeLoginPage::createTradeLoginPage(pf::Value(params));
        p->componentDidDisplay();
        return p;
    }
    // Flattens the picker's groups into one list in display order, so a changed order fails a
    // comparison just as a missing choice does. A picker without groups gives an empty list.
    static Strings captions(const ZkDataPicker& picker) {
        Strings out;
        for (const auto& group : picker.choiceGroupArray())
            for (const auto& item : group->itemArray()) out.push_back(item->caption());
        return out;
    }
    // Keeps the columns in wire order with repeats left in, because the login test compares the
    // full sequence and not just the set of names.
    static std::vector<std::string> wireNames(ZkTablePacket& packet) {
        std::vector<std::string> names;
        for (const auto& c : zktest::wire(packet)) names.push_back(c.name);
        return names;
    }
};

TEST_F(TradeLoginFormTest, TheSafetySettingDecidesTheTypeThePickerAndTheRows) {
    struct Case {
        const char* what;
        const char* safety;
        // The choice saved from last time. It counts when it is among the offered parts: with
        // "1|2|3", a last choice of "2" gives type 2, while "0" falls back to the first part, type
        // 1.
        const char* last;
        int32_t type;
        // The picker hides when fewer than two choices remain. For "2|0|3" the list stops at the
        // 0, so just the part 2 is left: type 2, one caption and a hidden picker.
        bool pickerHidden;
        Strings offered;
        int32_t rows;  // with the branch row
    };
    const Case cases[] = {
        {"three parts and a last choice among them",
         "1|2|3",
         "2",
         2,
         false,
         {"验证码", "通讯密码", "动态口令"},
         8},
        {"a last choice outside the parts: the first part",
         "1|2|3",
         "0",
         1,
         false,
         {"验证码", "通讯密码", "动态口令"},
         8},
        {"a 0 among the parts ends the list", "2|0|3", "", 0, true, {"通讯密码"}, 7},
        {"one part of 3", "3", "", 3, true, {}, 8},
        {"no setting", nullptr, "", 1, true, {}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are rewritten on each round, so no case inherits the one before. The null
        // of the last case is written as an empty text.
        setting("trade_secu_safety", pf::Value(c.safety ? c.safety : ""));
        setting("trade_select_safety", pf::Value(c.last));
        auto p = page();
        EXPECT_EQ(p->safetyType(), c.type);
        EXPECT_EQ(p->safetyPickerHidden(), c.pickerHidden);
        EXPECT_EQ(captions(*p->safetyPicker()), c.offered);
        EXPECT_EQ(p->tableRowCount(), c.rows);
    }
}

TEST_F(TradeLoginFormTest, AccountTypesComeFromTheirSettingOrTheDefault) {
    setting("trade_secu_logininputex", pf::Value(""));
    // Entries are split at commas and then at colons. "资金账号:1:0" and "上海:5:1" have three fields
    // and a name and are kept; " 客户号:6 " has two fields and ":5:2" has no name, so two entries
    // remain. The type is the third field, hence "1" for 上海.
    setting("trade_secu_logininput", pf::Value("资金账号:1:0, 客户号:6 ,上海:5:1,:5:2"));
    auto secu = page();
    ASSERT_EQ(secu->accountTypeArray().size(), 2u) << "two-field and empty-name entries skipped";
    EXPECT_EQ(secu->accountTypeArray()[1]->name(), "上海");
    EXPECT_EQ(secu->accountTypeArray()[1]->type(), "1");
    EXPECT_EQ(secu->accountTypeLabel()->text(), "资金账号");

    // The securities setting written above is still in place, yet a page opened for a futures
    // account shows six account types of its own, with contents but empty types.
    auto futs =
        page({{"tradeaccount",
               pf::Value(std::string(ZkTradeConfigration::kTradeTypeNameFutures) + "-F1")}});
    ASSERT_EQ(futs->accountTypeArray().size(), 6u);
    Strings contents;
    for (const auto& t : futs->accountTypeArray()) {
        contents.push_back(t->content());
        EXPECT_EQ(t->type(), "");
    }
    EXPECT_EQ(contents, (Strings{"1", "6", "5", "5", "5", "5"}));
}

// The list is comma-separated text of keys in the form trade type, dash, account. Remembering
// appends a key that is not there yet; forgetting rebuilds the list without it. For
// "普通交易-1001,junk,普通交易-1002" and the account 1002, the removal takes out the last key and also
// drops "junk", which leaves "普通交易-1001".
TEST_F(TradeLoginFormTest, TheSavedAccountListKeepsOneEntryAndForgetsOnRequest) {
    struct Case {
        const char* what;
        std::string list, account;
        bool remember;
        std::string result;
    };
    const std::string a = "普通交易-1001", b = "普通交易-1002";
    const Case cases[] = {
        {"a new account is appended", a, "1002", true, a + "," + b},
        {"to an empty list", "", "1001", true, a},
        {"a known account stays once", a + "," + b, "1001", true, a + "," + b},
        {"forgetting removes only that entry", a + "," + b, "1001", false, b},
        {"forgetting an unknown account changes nothing", a, "9", false, a},
        {"entries that are not keys are dropped on removal", a + ",junk," + b, "1002", false, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZkTradeLoginPage::changeSaveAccountInfo_rember(c.list, "普通交易", c.account,
                                                                 c.remember),
                  c.result);
    }
}

// Seconds and minutes are the last two pairs of digits and the rest is the hour, so "93005"
// becomes 9:30:05 with no zero added. A time of another length is left out, but the date and the
// slash stay; with both values missing the slash alone remains.
TEST_F(TradeLoginFormTest, TheLastLoginTextSplitsFiveAndSixDigitTimes) {
    EXPECT_EQ(ZkTradeLoginPage::_formatTime_AndDate("093005", "20260105"), "20260105/09:30:05");
    EXPECT_EQ(ZkTradeLoginPage::_formatTime_AndDate("93005", "20260105"), "20260105/9:30:05");
    EXPECT_EQ(ZkTradeLoginPage::_formatTime_AndDate("0930", "20260105"), "20260105/");
    EXPECT_EQ(ZkTradeLoginPage::_formatTime_AndDate(std::nullopt, std::nullopt), "/");
}

// The check stops at the first problem, so each step mends one field and expects the next code: -1
// without an account, -2 without a password, -3 without a verification code, -4 for a wrong one
// and 0 when all pass.
TEST_F(TradeLoginFormTest, TheFormChecksInOrderAndAWrongCodeDrawsANewOne) {
    auto p = page();
    EXPECT_EQ(p->_checktextFiledStatus(), -1);
    p->accountField()->setText("1001");
    EXPECT_EQ(p->_checktextFiledStatus(), -2);
    p->passwordField()->setText("135790");
    EXPECT_EQ(p->_checktextFiledStatus(), -3);
    p->validateField()->setText("xxxx");
    EXPECT_EQ(p->_checktextFiledStatus(), -4);
    ASSERT_TRUE(p->validateButton());
    // The code is read from the button after the failed check, so it is the one in force now,
    // whichever was drawn before the wrong entry.
    p->validateField()->setText(p->validateButton()->titleForState(pf::ControlStateNormal));
    EXPECT_EQ(p->_checktextFiledStatus(), 0);
    EXPECT_EQ(ZkTradeLoginPage::_geterrorInfo(-4), "验证码输入错误!");
    // 0 means the form passed, so it has no error text at all rather than an empty one.
    EXPECT_EQ(ZkTradeLoginPage::_geterrorInfo(0), std::nullopt);
}

// The byte examples of the requests the login sends.
TEST_F(TradeLoginFormTest, TheBranchRequestAndTheLoginColumnsAreLaidOutAsTheCountersReadThem) {
    ZkOrvoBranchPacket packet;
    packet.setCompanyId(0);
    packet.setType("stock");
    auto bytes = packet.pack();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 56) << "the branch request";

    // With safety type 2 the text of the validate field travels as the communication password,
    // under both commpassword and comm_pwd, as the values below show.
    setting("trade_secu_safety", pf::Value("2"));
    setting("trade_secu_centertrade", pf::Value("true"));
    setting("entrust_way_secu", pf::Value("5"));
    setting("user_telephone", pf::Value("13800138000"));
    auto p = page();
    p->accountField()->setText("310001001");
    p->passwordField()->setText("135790");
    p->validateField()->setText("888888");
    auto login = p->loginPacketOfForm();
    const Strings expected = {"op_station",    "op_entrust_way", "account_content", "password",
                              "input_content", "content_type",   "entrust_safety",  "commpassword",
                              "comm_pwd",      "branch_no",      "client_ver",      "version",
                              "internal_ip",   "mac_addr"};
    auto names = wireNames(*login);
    // The device id decides whether mac_addr is sent. Adding the name when it is absent lets one
    // expected list serve both kinds of machine, while the order of the other columns is still
    // checked. back() needs a non-empty list, so the packet must have at least one column.
    if (names.back() != "mac_addr") names.push_back("mac_addr");  // only with a device id
    EXPECT_EQ(names, expected);
    const auto cells = zktest::wire(*login);
    auto value = [&](const std::string& name) {
        for (const auto& c : cells)
            if (c.name == name) return c.value;
        return std::string("<none>");
    };
    EXPECT_EQ(value("entrust_safety"), "2");
    EXPECT_EQ(value("commpassword"), "888888");
    EXPECT_EQ(value("comm_pwd"), "888888");
    EXPECT_EQ(value("branch_no"), "1001") << "central trading";
    EXPECT_EQ(value("op_entrust_way"), "5");
    EXPECT_EQ(value("version"), "0");
}

// The parameter "融资融券-2001" is split at the dash into the margin trade type and the account 2001.
// In the second half a remembered account is in the settings, and the add-new-account parameter
// must win over it: the field stays empty and the trade type is the ordinary one.
TEST_F(TradeLoginFormTest, AParameterAccountSetsTheTradeTypeAndAddNewAccountEmptiesTheField) {
    auto margin = page({{"tradeaccount", pf::Value(std::string("融资融券-2001"))}});
    EXPECT_EQ(margin->tradeType(), ZkTradeConfigration::kTradeTypeMargin);
    EXPECT_EQ(margin->accountField()->text(), "2001");
    setting("remember_account", pf::Value("1"));
    setting("account_select", pf::Value("1001"));
    auto add =
        page({{"tradeaccount", pf::Value(std::string(ZkTradeConfigration::kAddNewAccount))}});
    EXPECT_EQ(add->accountField()->text(), "");
    EXPECT_EQ(add->tradeTypeLabel()->text(), ZkTradeConfigration::kTradeTypeNameStock);
}

}  // namespace

namespace {

class TradeLoginAnswerTest : public zktradelogintest::TradeLoginFixture {};

// The tag "j" is looked for among the letters of client_rights: "0ej" contains it and stores "1",
// "0e" does not and stores "0". An answer without that column stores "0" too, and the login
// succeeds in all three cases.
TEST_F(TradeLoginAnswerTest, AnAgreementRightIsHeldOnlyWhenTheAnswerNamesIt) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("etc_agreement_right_tag", pf::Value("j"));
    struct Case {
        const char* what;
        bool withRights;
        const char* rights;
        const char* held;
    };
    const Case cases[] = {
        {"named among the rights", true, "0ej", "1"},
        {"not among them", true, "0e", "0"},
        {"no rights column: none held", false, "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the login of the previous round, so the loginstatus check at the end speaks for
        // this round's answer.
        ZkTradeConfigration::resetForTesting();
        auto page = ZkTradeLoginPage::createTradeLoginPage(pf::Value(pf::Value::Dictionary{}));
        page->accountField()->setText("310001001");
        page->passwordField()->setText("135790");
        std::vector<std::pair<std::string, uint8_t>> columns = {
            {"error_no", zkcol::T}, {"fund_account", zkcol::T}, {"asset_type", zkcol::T}};
        std::vector<std::string> row = {"0", "310001001", "0"};
        // The column and its cell are added together, since the row has to match the column list
        // one to one.
        if (c.withRights) {
            columns.emplace_back("client_rights", zkcol::T);
            row.emplace_back(c.rights);
        }
        auto event = ZkNetEvent::init();
        // The answer goes straight into the page's response handler. The sender id is what marks
        // it as the answer to the login request.
        event->setSenderId(ZkTradeLoginPage::kSenderLogin);
        event->setMessageBody_charSet(zktest::answer(columns, {row}), pf::kEncodingUtf8);
        page->onNetResponse(event);
        // The agreement is held for the customer who logged in.
        EXPECT_EQ(ZkConfigration::readConfigTextWithKey("etc_agreement_rights-310001001"), c.held);
        EXPECT_TRUE(ZkTradeConfigration::loginstatus());
    }
}

}  // namespace

namespace {

class TradeLoginTradeTypesTest : public zktradelogintest::TradeLoginFixture {};

// The trade types offered depend on the trade_type setting. The first page is built without it and
// has no futures; the second is created after the setting is written and lists futures last, as
// the setting does.
TEST_F(TradeLoginTradeTypesTest, ASecuritiesBuildOffersFuturesWhenItsTradeTypesNameThem) {
    auto captionsOf = [](const ZkDataPicker& picker) {
        std::vector<std::string> out;
        for (const auto& group : picker.choiceGroupArray())
            for (const auto& item : group->itemArray()) out.push_back(item->caption());
        return out;
    };
    auto plain = ZkTradeLoginPage::createTradeLoginPage(pf::Value(pf::Value::Dictionary{}));
    const auto before = captionsOf(*plain->tradeTypePicker());
    EXPECT_EQ(std::count(before.begin(), before.end(), ZkTradeConfigration::kTradeTypeNameFutures),
              0);
    ZkConfigration::writeRtMemoryWithKey_WithValue("trade_type",
                                                   pf::Value("普通交易,融资融券,期货"));
    auto withFutures = ZkTradeLoginPage::createTradeLoginPage(pf::Value(pf::Value::Dictionary{}));
    const auto after = captionsOf(*withFutures->tradeTypePicker());
    // back() on an empty list is undefined, so the test has to stop here if the picker offers
    // nothing.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), ZkTradeConfigration::kTradeTypeNameFutures);
}

}  // namespace
