// The simulator's world indexes (100/20296) as a client sees them on the wire: pages by position
// and count, and a refusal naming what is wrong for a request it cannot read.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WireServer.h"
#include "net/ZkBusinessTable.h"
#include "sim/fixture/World.h"

namespace {

// Asks for pages of world indexes over the wire and compares them with the list generated directly
// from the same seed. Both tests go through one helper that sends count and position as text, so
// malformed values can be sent as easily as good ones.
class SimWorldInfoTest : public simtest::WireServerTest {
protected:
    std::optional<ZkBusinessTable> ask(const std::string& count, const std::string& position) {
        return askTable(100, 20296, {{"l_request_num", count}, {"vc_position_str", position}});
    }
};

TEST_F(SimWorldInfoTest, PagesByPositionAndCountAndStopAtTheEnd) {
    const auto all = sim::worldIndexes(42);
    struct Case {
        const char* count;
        const char* position;
        size_t first;
        size_t rows;
    };
    // Positions count from zero. From 16, fewer than 17 entries are expected, so the page is cut
    // at the end; 99 lies past the end and gives no rows; an empty count returns everything from
    // the position on.
    const Case cases[] = {{"17", "0", 0, 17},
                          {"17", "16", 16, all.size() - 16},
                          {"17", "99", 0, 0},
                          {"", "3", 3, all.size() - 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "@" << c.position);
        auto table = ask(c.count, c.position);
        ASSERT_TRUE(table);
        // Row 0 is the column row.
        EXPECT_EQ(table->getRowCount() - 1, static_cast<int32_t>(c.rows));
        // An empty page has only its column row, so there is no first entry to compare.
        if (c.rows == 0) continue;
        table->locateRow(1);
        EXPECT_EQ(table->getString("vc_position_str"), std::to_string(c.first));
        EXPECT_EQ(table->getString("vc_simple_name"), all[c.first].simpleName);
        EXPECT_EQ(table->getString("l_total_count"), std::to_string(all.size()));
    }
}

TEST_F(SimWorldInfoTest, APositionThatIsNoNumberIsRefused) {
    // The last value is all digits but too large for 32 bits.
    for (const char* position : {"abc", "-1", "1234567890123"}) {
        SCOPED_TRACE(position);
        auto table = ask("17", position);
        ASSERT_TRUE(table);
        table->locateRow(1);
        EXPECT_EQ(table->getLong("error_no"), 1301);
        EXPECT_FALSE(table->getString("error_info").empty());
    }
}

}  // namespace
