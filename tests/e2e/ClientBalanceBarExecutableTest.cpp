// The trade frame's balance bar on the real client follows a business that moves money: a cash
// product registered from its menu sweeps the idle cash into the product, and the bar's 可用
// figure turns to what the simulator's counter has left, without the user asking for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientRun.h"

namespace {

using namespace zktest;

class ClientBalanceBarExecutableTest : public ClientRun {};

// The texts of a dump line (texts=["a", "b"]), in order.
std::vector<std::string> textsOf(const std::string& line) {
    std::vector<std::string> texts;
    size_t at = line.find("texts=[");
    if (at == std::string::npos) return texts;
    at += 7;
    while (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        texts.push_back(line.substr(at + 1, end - at - 1));
        at = line.find_first_not_of(", ", end + 1);
        if (at == std::string::npos) break;
    }
    return texts;
}

// The balance bar's 可用 figure in each dump of the output, in order: the label that follows the
// bar's "可用:" caption.
std::vector<std::string> availableFigures(const std::string& out) {
    std::vector<std::string> figures;
    bool next = false;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const auto texts = textsOf(out.substr(start, end - start));
        if (next && !texts.empty()) {
            figures.push_back(texts.front());
            next = false;
        } else if (texts.size() == 1 && texts.front() == "    可用:") {
            next = true;
        }
        start = end + 1;
    }
    return figures;
}

// The money a figure shows, in fen; -1 for a text that is no amount.
long long fenOf(const std::string& figure) {
    const size_t point = figure.find('.');
    if (figure.empty() || point == std::string::npos || figure.size() != point + 3) return -1;
    for (size_t i = 0; i < figure.size(); ++i) {
        if (i != point && (figure[i] < '0' || figure[i] > '9')) return -1;
    }
    return std::stoll(figure.substr(0, point)) * 100 + std::stoll(figure.substr(point + 1));
}

TEST_F(ClientBalanceBarExecutableTest, ACashProductRegisteredLeavesTheBarWithTheRetainedCash) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade,
        kStockLogin + "wait 2\ndump\n" +
            "tap 现金理财\nexpect 970001\ntap 产品登记\n"
            "tap-id cashProductCode\ntype 970001\nexpect 天天现金宝\nexpect 正常开放\n"
            "tap-id cashRetainAmount\ntype 1000\ntap-id cashConfirm\nexpect 提示\nwait 1\n"
            // The alert's "确定" lies over the form's own: tapped by place.
            "tap-at 447 445\nexpect 设置成功!\ntap 确认\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran)) << ran.err;
    const auto figures = availableFigures(ran.out);
    ASSERT_EQ(figures.size(), 2u) << ran.out;
    // The product keeps 1000 of the cash and takes the rest: the counter has 1000.00 available.
    EXPECT_GT(fenOf(figures[0]), 100000) << "before: " << figures[0];
    EXPECT_EQ(figures[1], "1000.00") << "before: " << figures[0];

    // The bar asked the counter again once the registration was answered.
    const std::string log = sim->child.err();
    const auto registered = requestLines(log, "103/7475");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(fieldOf(registered[0], "ofcash_balance"), "1000");
    const size_t at = log.find(registered[0]);
    ASSERT_NE(at, std::string::npos);
    EXPECT_FALSE(requestLines(log.substr(at), "103/405").empty()) << log;
}

}  // namespace
