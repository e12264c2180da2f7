/*
 * Checks the text form of a server entry, six fields joined by colons: address, HTTP, socket,
 * HTTPS and SSL port, then name. Parsing yields an entry object even for bad text, and validate
 * tells whether the text was good; lists apply the same rules to members separated by commas.
 */
#include "net/ZkNetworkAddr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Fields {
    std::string addr, httpPort, socketPort, httpsPort, sslPort, serverName;
};

Fields fieldsOf(const ZkNetworkAddr& entry) {
    return {entry.addr(),      entry.httpPort(), entry.socketPort(),
            entry.httpsPort(), entry.sslPort(),  entry.serverName()};
}

// The input goes into each message, because the cases share these lines and a failure would not
// otherwise say which one it was.
void expectFields(const Fields& actual, const Fields& expected, const std::string& input) {
    EXPECT_EQ(actual.addr, expected.addr) << input;
    EXPECT_EQ(actual.httpPort, expected.httpPort) << input;
    EXPECT_EQ(actual.socketPort, expected.socketPort) << input;
    EXPECT_EQ(actual.httpsPort, expected.httpsPort) << input;
    EXPECT_EQ(actual.sslPort, expected.sslPort) << input;
    EXPECT_EQ(actual.serverName, expected.serverName) << input;
}

// Fields are counted by splitting at each colon, so "::1:8080:8000:8443:8002:Main" gives eight
// parts and is rejected like any count but six.
TEST(ZkNetworkAddrTest, SixFieldsParseInOrderAndAnyOtherCountLeavesEveryFieldEmpty) {
    struct Case {
        std::string input;
        Fields expected;
        bool valid;
    } cases[] = {
        {"10.0.0.8:8080:8000:8443:8002:Main",
         {"10.0.0.8", "8080", "8000", "8443", "8002", "Main"},
         true},
        // Empty fields are fields: only the address must be present to be valid.
        {"host.example:::::", {"host.example", "", "", "", "", ""}, true},
        {":8080:8000:8443:8002:Main", {"", "8080", "8000", "8443", "8002", "Main"}, false},
        {"10.0.0.8:8080:8000:8443:8002:Main:extra", {}, false},
        {"10.0.0.8:8080:8000:8443:8002", {}, false},
        {"10.0.0.8", {}, false},
        {"", {}, false},
        // An IPv6 address has colons of its own, so it cannot be written in this form.
        {"::1:8080:8000:8443:8002:Main", {}, false},
    };
    for (const Case& c : cases) {
        auto entry = ZkNetworkAddr::initWithString(c.input);
        // Rejected text still gives an object, one with six empty fields. Callers cannot use null
        // as the sign of bad input.
        ASSERT_NE(entry, nullptr);
        expectFields(fieldsOf(*entry), c.expected, c.input);
        EXPECT_EQ(ZkNetworkAddr::validate(c.input), c.valid) << c.input;
    }
}

TEST(ZkNetworkAddrTest, ToStringJoinsTheFieldsAndEqualityComparesAllSix) {
    const std::string text = "10.0.0.8:8080:8000:8443:8002:Main";
    auto entry = ZkNetworkAddr::initWithString(text);
    EXPECT_EQ(entry->toString(), text);
    // Three parts are rejected as a whole, not kept in part, and six empty fields join to five
    // colons.
    EXPECT_EQ(ZkNetworkAddr::initWithString("a:b:c")->toString(), ":::::");

    EXPECT_TRUE(entry->isEqualTo(*ZkNetworkAddr::initWithString(text)));
    // The variants differ from the entry in the address, in an emptied name and in the HTTP port.
    for (const char* other : {"10.0.0.9:8080:8000:8443:8002:Main", "10.0.0.8:8080:8000:8443:8002:",
                              "10.0.0.8:8081:8000:8443:8002:Main"}) {
        EXPECT_FALSE(entry->isEqualTo(*ZkNetworkAddr::initWithString(other))) << other;
    }
}

// A bad member makes the list invalid but keeps its place as an empty entry, so the entries after
// it do not shift. A trailing comma adds such an entry, and an empty text gives one entry, not
// none.
TEST(ZkNetworkAddrTest, ListsAreValidOnlyWhenNotEmptyAndEveryMemberIsValid) {
    const std::string a = "10.0.0.8:8080:8000:8443:8002:Main";
    const std::string b = "10.0.0.9:8080:8000:8443:8002:Backup";
    struct Case {
        std::string list;
        bool valid;
        std::vector<std::string> entries;  // toString of each entry, in order
    } cases[] = {
        {a, true, {a}},
        {a + "," + b, true, {a, b}},
        {a + ",bad," + b, false, {a, ":::::", b}},
        {a + ",", false, {a, ":::::"}},
        {"", false, {":::::"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZkNetworkAddr::isValidateAddressList(c.list), c.valid) << c.list;
        std::vector<std::string> entries;
        for (const auto& entry : ZkNetworkAddr::serverListWithString(c.list)) {
            entries.push_back(entry->toString());
        }
        EXPECT_EQ(entries, c.entries) << c.list;
    }
}

}  // namespace
