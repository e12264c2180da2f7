// The simulator's message-centre notices: pages of a user's notices by position (101/52808) and
// a notice's text (101/52811), given only to the user it belongs to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimWire.h"
#include "net/ZkManagementPackets.h"
#include "sim/handlers/notices.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

using simtest::read;
using simtest::request;
using Columns = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kMobile = "13800138000";
constexpr const char* kOther = "13900139111";

// Starts a server on a temporary folder and keeps one connection for the whole test. That matters
// because the right to read a notice's text depends on what was listed on the same connection.
class NoticesTest : public testing::Test {
protected:
    void SetUp() override {
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        server = std::make_unique<sim::Server>(options);
        server->log().setSink(log.sink());
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
        ASSERT_TRUE(client.connect("127.0.0.1", server->ports().tcp));
    }
    // One request on the test's connection: the answer event.
    std::shared_ptr<ZkNetEvent> ask(int32_t functionId, const Columns& columns) {
        // Returns null when no frame arrives, so a caller can tell silence from an answer that
        // carries an error.
        client.send(request({101, functionId, std::nullopt, {}, columns}).frame);
        auto frame = client.receiveFrame(3);
        return frame ? read(*frame) : nullptr;
    }
    struct Page {
        std::vector<std::string> serials;
        std::vector<std::string> positions;
        std::vector<std::string> times;
        int32_t errorNo = 0;
    };
    // An empty mobile leaves the column out of the request instead of sending it empty. The number
    // of rows is passed as text so that a test can also send something that is no number.
    Page list(const std::string& position, const std::string& mobile, const char* num = "9") {
        Columns columns{{"vc_position_str", position}, {"l_request_num", num}};
        if (!mobile.empty()) columns.emplace_back("vc_mobile_tel", mobile);
        Page page;
        auto answer = ask(52808, columns);
        // No answer is marked with -999, so it is not mistaken for an empty page, whose errorNo is
        // 0.
        if (!answer) return {{}, {}, {}, -999};
        page.errorNo = answer->getErrorNO();
        if (page.errorNo) return page;
        ZkPushMessageListQuery rows(answer->getMessageBody());
        while (rows.nextRow()) {
            page.serials.push_back(rows.getSerialNo());
            page.positions.push_back(rows.getPositionStr());
            page.times.push_back(rows.getCreateTime());
        }
        return page;
    }
    std::shared_ptr<ZkNetEvent> text(const std::string& serial) {
        return ask(52811, {{"l_serial_no", serial}});
    }

    // Members are destroyed in reverse order: the client first, then the server, then the log its
    // sink writes to, and the folder last.
    zktest::TempDir dir;
    simtest::LogLines log;
    std::unique_ptr<sim::Server> server;
    sim::ProbeClient client;
};

// Walks the list by giving each page's last position to the next request. A position is the number
// of notices already passed: after 9 the next page starts at all[9], and the pages hold 9, 9 and
// 2. Position 20 is the end and gives an empty page.
TEST_F(NoticesTest, AUsersNoticesComeNineAPageToTheLastByPosition) {
    const auto all = sim::noticesOf(kMobile);
    ASSERT_EQ(all.size(), sim::kNoticesPerUser);
    auto first = list("0", kMobile);
    ASSERT_EQ(first.serials.size(), 9u);
    EXPECT_EQ(first.serials.front(), all[0].serialNo);
    EXPECT_EQ(first.positions.back(), "9");
    auto second = list(first.positions.back(), kMobile);
    ASSERT_EQ(second.serials.size(), 9u);
    EXPECT_EQ(second.serials.front(), all[9].serialNo);
    auto last = list(second.positions.back(), kMobile);
    EXPECT_EQ(last.serials.size(), 2u);
    EXPECT_TRUE(list("20", kMobile).serials.empty());
    // Times before ten o'clock come with a one-digit hour.
    EXPECT_EQ(first.times[0].size(), 14u);
    // The third notice's time is one character shorter than the first's, so a reader cannot rely
    // on a fixed width.
    EXPECT_EQ(first.times[2].size(), 13u);
    // Another user has notices of their own.
    auto other = list("0", kOther);
    ASSERT_FALSE(other.serials.empty());
    EXPECT_NE(other.serials.front(), first.serials.front());
}

// A missing or unknown number is answered with an empty list and no error, while a malformed
// position or row count is refused. Position 21 is refused because it lies beyond the 20 notices,
// though 20 itself is accepted as the end.
TEST_F(NoticesTest, BadPagesAreRefusedAndNoNumberListsNothing) {
    EXPECT_TRUE(list("0", "").serials.empty());
    EXPECT_EQ(list("0", "").errorNo, 0);
    EXPECT_TRUE(list("0", "unknown").serials.empty());
    EXPECT_EQ(list("x", kMobile).errorNo, sim::kNoticeBadRequest);
    EXPECT_EQ(list("21", kMobile).errorNo, sim::kNoticeBadRequest);
    EXPECT_EQ(list("0", kMobile, "0").errorNo, sim::kNoticeBadRequest);
    EXPECT_EQ(list("0", kMobile, "abc").errorNo, sim::kNoticeBadRequest);
}

TEST_F(NoticesTest, ANoticesTextIsGivenOnlyToTheUserWhoseListShowedIt) {
    // Taken straight from the simulator's own function, so the test knows serial numbers that the
    // connection has not been shown.
    const auto mine = sim::noticesOf(kMobile);
    const auto theirs = sim::noticesOf(kOther);
    // Not listed on this connection yet.
    auto early = text(mine[0].serialNo);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->getErrorNO(), sim::kNoticeNotYours);

    // Called for its effect only: it shows the first nine notices, 0 to 8, on this connection,
    // which opens their texts.
    list("0", kMobile);
    auto answer = text(mine[0].serialNo);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->getErrorNO(), 0);
    ZkPushMessageContentQuery content(answer->getMessageBody());
    EXPECT_EQ(content.getContent(), mine[0].content);
    // Another user's notice, and one of mine not listed yet, are refused.
    EXPECT_EQ(text(theirs[0].serialNo)->getErrorNO(), sim::kNoticeNotYours);
    // Notice 15 would come on the second page, which this connection never asked for, so owning it
    // is not enough.
    EXPECT_EQ(text(mine[15].serialNo)->getErrorNO(), sim::kNoticeNotYours);
}

}  // namespace
