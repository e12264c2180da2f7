// The broker's advert and announcement pages on the simulator's HTTP port, and the start-up's
// server parameters that name them where they really are served.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimWire.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kHost = "127.0.0.1";

struct Reply {
    int status = 0;
    std::string headers;  // lower case
    std::string body;
};

// A raw HTTP exchange on a closing connection, so that the whole reply is what came; over TLS
// trusting the authority in caPath when one is given.
Reply exchange(uint16_t port, const std::string& method, const std::string& path,
               const std::string& caPath = {}) {
    Reply reply;
    sim::ProbeClient c;
    if (!(caPath.empty() ? c.connect(kHost, port) : c.connectTls(kHost, port, caPath)))
        return reply;
    c.send(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" +
           "Connection: close\r\n\r\n");
    c.waitClosed(30);
    const std::string raw = c.receive(1);
    if (raw.rfind("HTTP/1.1 ", 0) != 0) return reply;
    reply.status = std::stoi(raw.substr(9, 3));
    const auto end = raw.find("\r\n\r\n");
    reply.headers = raw.substr(0, end);
    for (char& ch : reply.headers)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (end != std::string::npos) reply.body = raw.substr(end + 4);
    return reply;
}

// "host:port/path" or "http://host:port/path" split into its port and path.
std::optional<std::pair<uint16_t, std::string>> portAndPath(std::string address) {
    if (address.rfind("http://", 0) == 0) address.erase(0, 7);
    if (address.rfind(std::string(kHost) + ":", 0) != 0) return std::nullopt;
    address.erase(0, std::string(kHost).size() + 1);
    const auto slash = address.find('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    return std::pair{static_cast<uint16_t>(std::stoi(address.substr(0, slash))),
                     address.substr(slash)};
}

using BrokerPagesTest = simtest::ServerParamsTest;

// The addresses the client is given lead to the pages on the port the server really took, and
// the announcement is of the server's day, so that the client's pop-up shows it that day.
TEST_F(BrokerPagesTest, TheServerParametersNameThePagesWhereTheHttpPortServesThem) {
    start();
    const std::string origin = std::string(kHost) + ":" + std::to_string(server->ports().http);
    auto params = serverParams();
    ASSERT_EQ(params["advertisement"].size(), 1u);
    ASSERT_EQ(params["homeaffiche"].size(), 1u);
    const std::string advert = params["advertisement"][0];
    const std::string affiche = params["homeaffiche"][0];
    EXPECT_EQ(advert, "2," + origin + "/advert,活动详情");
    // The market's fixed day of an in-process server; not forced, index 1.
    EXPECT_EQ(affiche, "2026-12-14,N,1,http://" + origin + "/affiche");

    struct Case {
        std::string address;
        std::vector<std::string> texts;
    } cases[] = {
        {advert.substr(2, advert.rfind(',') - 2),
         {"新客开户 佣金优惠", "行情快人一步", "每日要闻早知道", "风险提示"}},
        {affiche.substr(affiche.find(",http://") + 1),
         {"关于交易系统升级维护的公告", "2026年12月14日", "href=\"/advert\""}},
    };
    for (const Case& c : cases) {
        auto where = portAndPath(c.address);
        ASSERT_TRUE(where) << c.address;
        Reply page = exchange(where->first, "GET", where->second);
        EXPECT_EQ(page.status, 200) << c.address;
        EXPECT_NE(page.headers.find("content-type: text/html; charset=utf-8"), std::string::npos)
            << page.headers;
        for (const auto& text : c.texts) EXPECT_NE(page.body.find(text), std::string::npos) << text;
        // Ours alone: nothing runs and nothing is fetched from anywhere.
        for (const char* outside : {"<script", "src=", "http:", "https:", "@import", "url("})
            EXPECT_EQ(page.body.find(outside), std::string::npos) << c.address << ": " << outside;
    }
    EXPECT_TRUE(log.waitFor("http GET /affiche"));
}

// The signing page's document lists name, for every fund code put into their links, documents
// that the HTTP port serves with that code.
TEST_F(BrokerPagesTest, TheContractDocumentListsLeadToEachFundsDocuments) {
    start();
    const std::string origin = std::string(kHost) + ":" + std::to_string(server->ports().http);
    auto params = serverParams();
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> documents;  // name, page's title
    } cases[] = {
        {"trade_electronic_contract", {{"基金合同", "基金合同"}, {"风险揭示书", "风险揭示书"}}},
        {"trade_cash_financial_contract",
         {{"现金理财产品合同", "现金理财产品合同"}, {"风险揭示书", "风险揭示书"}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(params[c.key].size(), 1u) << c.key;
        std::vector<std::string> entries;
        std::string list = params[c.key][0];
        for (size_t at; (at = list.find(';')) != std::string::npos; list.erase(0, at + 1))
            entries.push_back(list.substr(0, at));
        entries.push_back(list);
        ASSERT_EQ(entries.size(), c.documents.size()) << params[c.key][0];
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t bar = entries[i].find('|');
            ASSERT_NE(bar, std::string::npos) << entries[i];
            EXPECT_EQ(entries[i].substr(0, bar), c.documents[i].first);
            std::string link = entries[i].substr(bar + 1);
            ASSERT_EQ(link.rfind("http://" + origin + "/", 0), 0u) << link;
            link.replace(link.find("xxxx"), 4, "160706");
            auto where = portAndPath(link);
            ASSERT_TRUE(where) << link;
            Reply page = exchange(where->first, "GET", where->second);
            EXPECT_EQ(page.status, 200) << link;
            EXPECT_NE(page.body.find("<title>" + c.documents[i].second + "</title>"),
                      std::string::npos)
                << link;
            EXPECT_NE(page.body.find("160706"), std::string::npos) << link;
            for (const char* outside : {"<script", "src=", "http:", "https:", "@import", "url("})
                EXPECT_EQ(page.body.find(outside), std::string::npos) << link << ": " << outside;
        }
    }
}

TEST_F(BrokerPagesTest, OtherMethodsAndPathsAreRefusedAndTheHttpsPortServesThePagesToo) {
    start();
    const uint16_t http = server->ports().http;
    struct Case {
        std::string method;
        std::string path;
        int status;
    } cases[] = {
        {"HEAD", "/advert", 200},
        {"POST", "/advert", 405},
        {"PUT", "/affiche", 405},
        {"GET", "/advert/", 404},
        {"GET", "/Advert", 404},
        {"GET", "/affiche.html", 404},
        {"GET", "/", 404},
        {"GET", "/orvo", 405},
        {"GET", "/econtract/160706/risk", 200},
        {"POST", "/econtract/160706/risk", 405},
        {"GET", "/econtract/160706/other", 404},
        {"GET", "/econtract/160706/risk/", 404},
        {"GET", "/econtract//risk", 404},
        {"GET", "/econtract/16%2706/risk", 404},
        {"GET", "/econtract/1234567890123/risk", 404},
        {"GET", "/econtract/160706", 404},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange(http, c.method, c.path).status, c.status) << c.method << " " << c.path;
    EXPECT_NE(exchange(http, "POST", "/advert").headers.find("allow: get, head"),
              std::string::npos);
    Reply overTls = exchange(server->ports().https, "GET", "/advert", server->caPath());
    EXPECT_EQ(overTls.status, 200);
    EXPECT_NE(overTls.body.find("新客开户"), std::string::npos);
}

// A setting of the simulator's own replaces the advert's row; the announcement stays.
TEST_F(BrokerPagesTest, AServerParameterSettingReplacesThePagesRow) {
    start({{"advertisement", "2,127.0.0.1:1/other,别的活动"}});
    auto params = serverParams();
    EXPECT_EQ(params["advertisement"], std::vector<std::string>{"2,127.0.0.1:1/other,别的活动"});
    ASSERT_EQ(params["homeaffiche"].size(), 1u);
    EXPECT_NE(
        params["homeaffiche"][0].find(":" + std::to_string(server->ports().http) + "/affiche"),
        std::string::npos);
    EXPECT_EQ(params["version"], std::vector<std::string>{"1"});
}

}  // namespace
