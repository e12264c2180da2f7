/*
 * Builds category answers from site codes and service numbers, passes them through packing and
 * reading back, and checks the tree made from them. A code one letter longer than another that it
 * begins with becomes its child, so ABC hangs under AB and ABDE under ABD. The call returns the
 * top nodes and writes the longest and shortest code lengths through its two pointers.
 */
#include "info/ZkInfoCategoryModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/ZkInfoPackets.h"

namespace {

// A category answer of (site, number) rows, read back as the client reads one.
std::shared_ptr<ZkInfoCategory> answerOf(
    const std::vector<std::pair<std::string, std::string>>& rows) {
    ZkBusinessTable table(100, 20018);
    table.addStringColumn("vc_service_site");
    table.addStringColumn("l_service_no");
    table.addStringColumn("vc_service_name");
    for (const auto& [site, number] : rows) {
        table.appendRow();
        table.setStringValue_String("vc_service_site", site);
        table.setStringValue_String("l_service_no", number);
        table.setStringValue_String("vc_service_name", "名" + site);
    }
    return ZkInfoCategory::initWithStream(table.pack());
}

// Reduces a list of nodes to its codes, in list order, so one level of the tree can be compared
// with plain strings.
std::vector<std::string> sitesOf(const ZkInfoCategoryModel::List& list) {
    std::vector<std::string> out;
    for (const auto& n : list) out.push_back(n->serviceSite());
    return out;
}

TEST(ZkInfoCategoryModelTest, TheTreeFollowsTheSiteCodes) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        std::vector<std::string> top;
        std::vector<int32_t> levels;
        int32_t longest;
        int32_t shortest;
    };
    // A top node's level counts the code lengths from its own to the longest below it: AB with
    // ABDE gives 4 - 2 + 1 = 3, and AC alone gives 1. With no rows at all the lengths come back as
    // 0 and 10000.
    const Case cases[] = {
        {{{"AB", "1"}, {"ABC", "2"}, {"ABD", "3"}, {"ABDE", "4"}, {"AC", "5"}},
         {"AB", "AC"},
         {3, 1},
         4,
         2},
        // A child listed before its parent is still its child.
        {{{"ABC", "2"}, {"AB", "1"}}, {"AB"}, {2}, 3, 2},
        // A row without a site or a number counts for nothing.
        {{{"AB", "1"}, {"", "9"}, {"ABCDEF", ""}}, {"AB"}, {1}, 2, 2},
        // A grandchild without its parent is dropped but still deepens the top.
        {{{"AB", "1"}, {"ABEF", "7"}}, {"AB"}, {3}, 4, 2},
        {{}, {}, {}, 0, 10000},
    };
    for (const auto& c : cases) {
        auto answer = answerOf(c.rows);
        // Neither -1 is an expected result, so a length that the call leaves unwritten fails the
        // checks, even for the empty answer.
        int32_t longest = -1, shortest = -1;
        auto top = ZkInfoCategoryModel::getDataFromPacket_maxSubLength_seviceSiteLen(
            *answer, &longest, &shortest);
        EXPECT_EQ(sitesOf(top), c.top);
        std::vector<int32_t> levels;
        for (const auto& n : top) levels.push_back(n->level());
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(longest, c.longest);
        EXPECT_EQ(shortest, c.shortest);
    }
    auto answer = answerOf(cases[0].rows);
    int32_t a = 0, b = 0;
    auto top = ZkInfoCategoryModel::getDataFromPacket_maxSubLength_seviceSiteLen(*answer, &a, &b);
    // The table of cases checks only the top nodes. This goes down the first one: two children in
    // row order, then the grandchild under the second child.
    EXPECT_EQ(sitesOf(top[0]->subCategory()), (std::vector<std::string>{"ABC", "ABD"}));
    EXPECT_EQ(sitesOf(top[0]->subCategory()[1]->subCategory()), (std::vector<std::string>{"ABDE"}));
}

}  // namespace
