/*
 * Pins down which settings a server may write into the client's configuration, by way of
 * ZkServerParams::problemWith: an empty optional accepts the key and value, a text gives the
 * reason for refusing them. One test walks a table of pairs with the verdict expected, another
 * offers keys that must be refused on account of the key, a third checks the rule table against
 * itself and against ZkConfigration, and the last covers the escaping used when a key is shown.
 * The tests call static functions and share no fixture, so they can run in any order.
 */
#include "config/ZkServerParams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/ZkConfigration.h"

namespace {

// One key and value as a server would send them, with the verdict expected: stored is true when
// problemWith must find nothing wrong. The value is a std::string so that a row can hold a text
// built on the spot, such as the run of kMaxTextBytes letters.
struct Case {
    const char* key;
    std::string value;
    bool stored;
};

// What a server may set, key by key and form by form: a few good values of every form and what
// lies just beside them.
TEST(ZkServerParamsTest, OnlyTheBrokersKeysWithValuesOfTheirFormMayBeSet) {
    // One byte over the bound. The row with exactly kMaxTextBytes bytes is accepted, so the two
    // together fix the limit as inclusive.
    const std::string longText(ZkServerParams::kMaxTextBytes + 1, 'x');
    // Most number rows sit on either side of a bound: network_timeout takes 1 and 300 but neither
    // 0 nor 301, and 2147483648 is one more than a signed 32-bit integer can hold. The date
    // 20261331 has the right eight digits but a month 13, so counting digits is not enough. The
    // same text can pass for one key and fail for another: 1.5 is good for refresh_time, while
    // trade_timeinterval refuses the empty text that apple_id takes.
    const Case cases[] = {
        // Text: anything readable, up to its bound.
        {"disclaimer", "投资有风险\\n入市需谨慎", true},
        {"c_update_str", "第一行\n第二行", true},
        {"about", std::string(ZkServerParams::kMaxTextBytes, 'x'), true},
        {"about", longText, false},
        {"about", std::string("a\x01b"), false},
        {"about", std::string("\xff\xfe"), false},
        // Flag.
        {"reg_support_show", "false", true},
        {"show_type_home", "1", true},
        {"trade_more_seat", "YES", true},
        {"reg_support_show", "False ", false},
        {"reg_support_show", "2", false},
        // Integer within its bounds.
        {"network_timeout", "1", true},
        {"network_timeout", "300", true},
        {"network_timeout", "0", false},
        {"network_timeout", "301", false},
        {"network_timeout", "12s", false},
        {"network_timeout", " 12", false},
        {"network_timeout", "", false},
        {"trade_timeinterval", "600", true},
        {"trade_timeinterval", "59", false},
        {"entrust_way_secu", "-3", false},
        {"version", "2147483647", true},
        {"version", "2147483648", false},
        {"apple_id", "99999999999999999999", false},
        // Seconds.
        {"refresh_time", "0.5", false},
        {"refresh_time", "1.5", true},
        {"refresh_time", "600", true},
        {"refresh_time", "1e9", false},
        {"refresh_time", "inf", false},
        {"splash_out_time", "1.5", true},
        {"splash_out_time", "1e39", false},
        {"splash_out_time", "61", false},
        // Versions and days.
        {"c_update_force_ver", "5.3.4.17", true},
        {"version_req", "3", true},
        {"c_update_force_ver", "5.3.4.17-beta", false},
        {"bjhg_entrust_date", "0", true},
        {"bjhg_entrust_date", "20261231", true},
        {"bjhg_entrust_date", "20261331", false},
        {"bjhg_entrust_date", "2026123", false},
        // Colour.
        {"splash_text_color", "FFFFFF", true},
        {"splash_text_color", "#336699CC", true},
        {"splash_text_color", "white", true},
        {"splash_text_color", "#FFF", false},
        // Sites: six fields, the ports numbers.
        {"site_cm", "127.0.0.1:8080:8000:8443:8001:本机移动", true},
        {"site_ct", "quotes.example:1:2:3:4:A, 10.0.0.2:5:6:7:8:B", true},
        {"site_un", "127.0.0.1:8080:8000:8443:8001", false},
        {"site_cm", "127.0.0.1:8080:x:8443:8001:A", false},
        {"site_cm", "127.0.0.1:8080:8000:8443:70000:A", false},
        {"site_cm", "127.0.0.1:8080:8000:8443:8001:", false},
        {"site_cm", "999.0.0.1:8080:8000:8443:8001:A", false},
        {"site_cm", "", false},
        // Addresses.
        {"message_center_server", "127.0.0.1:8080", true},
        {"message_center_server", "http://127.0.0.1:8080", false},
        {"desktop_weburl", "https://broker.example/desk?x=1", true},
        {"desktop_weburl", "file:///etc/passwd", false},
        {"desktop_weburl", "javascript:alert(1)", false},
        {"desktop_weburl", "http://a b/", false},
        {"fund_riskevaluation_url", "http://127.0.0.1:1/risk", true},
        // Pages of the web folder and files of the bundle.
        {"web_url_trader_pad", "./html/trader/trader_a.html?id=1001&modelId=10", true},
        {"web_url_trader_pad", "../../etc/passwd", false},
        {"web_url_trader_pad", "/etc/passwd", false},
        {"web_url_trader_pad", "http://elsewhere.example/page.html", false},
        {"help_shortcut", "help/shortcut.xml", true},
        {"help_shortcut", "help/../../secret.xml", false},
        // The descriptors.
        {"marquee", "101-5", true},
        {"marquee", "101-0", false},
        {"marquee", "101-5-6", false},
        {"advertisement", "2,127.0.0.1:8080/advert,活动详情", true},
        {"advertisement", "2,https://broker.example/a,活动", true},
        {"advertisement", "2,file:///etc/passwd,活动", false},
        {"advertisement", "1,127.0.0.1:8080/advert,活动详情", false},
        {"homeaffiche", "2026-12-27,N,7,http://127.0.0.1:8080/affiche?a=1,b=2", true},
        {"homeaffiche", "2026-12-27,N,7,zkpage://home", false},
        {"homeaffiche", "27.12.2026,N,7,http://127.0.0.1:8080/affiche", false},
        {"trade_electronic_contract",
         "基金合同|http://127.0.0.1:8080/econtract/xxxx/contract;"
         "风险揭示书|http://127.0.0.1:8080/econtract/xxxx/risk",
         true},
        {"trade_electronic_contract", "基金合同|file:///etc/passwd", false},
        {"trade_electronic_contract", "|http://127.0.0.1:8080/x", false},
        // The empty text where its readers take it for none, and only there.
        {"homeaffiche", "", true},
        {"apple_id", "", true},
        {"c_update_force_ver", "", true},
        {"reg_support_show", "", true},
        {"disclaimer", "", true},
        {"trade_timeinterval", "", false},
        {"splash_out_time", "", false},
        {"splash_text_color", "", false},
    };
    for (const Case& c : cases) {
        // Names the row when a check fails. The value is cut to 80 bytes to keep long rows from
        // flooding the output; the cut may split a Chinese character, which touches only the
        // message.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.substr(0, 80));
        // The whole optional is kept, since the second check below compares it with the result for
        // the encoded key: both spellings must give the same reason text, not just the same
        // verdict.
        const auto problem = ZkServerParams::problemWith(c.key, c.value);
        // No problem means the pair may be stored, hence the negation. For a row that should have
        // passed, value_or prints the reason it was refused.
        EXPECT_EQ(!problem.has_value(), c.stored) << problem.value_or("");
        // Either spelling of a key is the same key.
        EXPECT_EQ(problem, ZkServerParams::problemWith(ZkConfigration::encodeKey(c.key), c.value));
    }
}

// The client's own keys and the user's are no server's, whatever the value; so is anything that
// only looks like a broker's key.
TEST(ZkServerParamsTest, TheClientsAndTheUsersKeysAndLookAlikesAreNoServers) {
    // The look-alikes at the end show that a key is matched exactly apart from its two spellings:
    // Network_Timeout differs in case and "network_timeout " in a trailing blank, and both are
    // refused although network_timeout itself may be set. Folding case or trimming in the lookup
    // would let them through.
    const char* const refused[] = {
        // Trust, the site in use and the site last reached.
        "ssl_trust_file", "ssl_cert_password", "site_current", "last_server", "site_type",
        // The settings migration and the bundle's encoding.
        "systemp_readv2config", "systemp_v2cert", "sys_curhost", "sys_hostset_lastchoice",
        "var_mobile_no", "var_cert", "bus_stockcode", "sysfile_encode", "sys_productkey",
        "sys_config", "hybrid_data_key", "notify_center_pushkey",
        // The keep-alive, tokens and session state.
        "network_keepalive", "Trade_Token_Key", "sys-zk-accountLogining", "mark_id",
        "sys-tcp-connectTried", "isUserLogin", "user_no",
        // Registration and the traffic count.
        "user_telephone", "reg_certificate", "traffic_history", "deviceId",
        // The user's own.
        "my_stocks", "last_browse", "shoutcutKey", "remember_account", "account_select",
        "trade_account_secu", "trade_select_safety", "etc_agreement_rights", "sys_showAffiche",
        "site_show", "localRequireParam", "localSystemParam",
        // Look-alikes of broker keys and of kept ones.
        " site_current", "SITE-CURRENT", "site_current\n", "Network_Timeout", "network_timeout ",
        "network\ttimeout", "zk_note", ""};
    for (const char* key : refused) {
        // Some of these keys hold a line break or a tab, which printable turns into visible
        // escapes.
        SCOPED_TRACE(ZkServerParams::printable(key));
        // The value 1 is one that network_timeout accepts, so its look-alikes cannot be refused
        // for a badly formed value.
        const auto problem = ZkServerParams::problemWith(key, "1");
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, "not a setting a server may make");
    }
}

TEST(ZkServerParamsTest, EveryRuleIsOneKeyWithBoundsThatHold) {
    // Holds the encoded spelling, so that two rules whose keys differ only in spelling still count
    // as one key listed twice.
    std::set<std::string> seen;
    for (const auto& rule : ZkServerParams::rules()) {
        SCOPED_TRACE(rule.key);
        // insert gives false in second when the key is already in the set.
        EXPECT_TRUE(seen.insert(ZkConfigration::encodeKey(rule.key)).second) << "listed twice";
        // Ties the rules to the other table of keys: one that ZkConfigration assigns to a holder
        // other than Anyone must not have a rule here.
        EXPECT_EQ(ZkConfigration::holderOf(rule.key), ZkConfigration::Holder::Anyone);
        // Bounds belong to the two numeric forms. For those, least may equal most, which allows a
        // single value; for every other form both must be 0, so a bound written beside the wrong
        // form shows up here.
        const bool numeric = rule.form == ZkServerParams::Form::Integer ||
                             rule.form == ZkServerParams::Form::Seconds;
        if (numeric) {
            EXPECT_LE(rule.least, rule.most);
        } else {
            EXPECT_EQ(rule.least, 0);
            EXPECT_EQ(rule.most, 0);
        }
    }
}

// A line break becomes the four characters \x0A, and each byte of a multi-byte character is
// escaped by itself. The backslash is doubled so that a key that really contains the text \x0A is
// not shown like one with a line break.
TEST(ZkServerParamsTest, KeysAreShownOnOneLine) {
    EXPECT_EQ(ZkServerParams::printable("site_current"), "site_current");
    EXPECT_EQ(ZkServerParams::printable("a\nb\\c"), "a\\x0Ab\\\\c");
    EXPECT_EQ(ZkServerParams::printable("\xe7\xab\x99"), "\\xE7\\xAB\\x99");
}

}  // namespace
