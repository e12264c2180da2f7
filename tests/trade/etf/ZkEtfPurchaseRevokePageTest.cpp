/*
 * Places ETF subscriptions straight through the network layer, then opens the revoke table for
 * them and cancels rows as a user would. Each cancel is followed from the tapped row to the
 * request sent, the notice shown, the refreshed rows and the amounts the simulated counter still
 * holds frozen. The fixture keeps the displayed table in one member that the row helpers read, so
 * a table has to be opened before they are called. Row 0 of the grid is the header, so records
 * start at row 1. The last test feeds prepared rows to a page without any query.
 */
#include "trade/etf/ZkEtfPurchaseRevokePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "support/MessageRecorder.h"
#include "support/NetRecorder.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/packets/ZkEtfPackets.h"

namespace {

using namespace zketftest;

constexpr const char* kOffer = "510881";

class EtfPurchaseRevokePageTest : public EtfPageFixture {
protected:
    // The page hears that it has disappeared and is released while the base fixture still stands.
    // The null check covers tests that opened no table or have already released it.
    void TearDown() override {
        if (revoke) revoke->componentDidDisappear();
        revoke.reset();
        EtfPageFixture::TearDown();
    }
    // Sends a subscription as the subscription page does; its entrust number.
    template <class Packet, class Fill>
    std::string subscribe(Fill fill) {
        // Fields common to both modes are set first and fill runs last, so a mode can add its own
        // columns. An empty result means no answer arrived in time or the answer carried no
        // number; a refusal is recorded as a failure but does not stop the test.
        auto packet = Packet::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        packet->setStockCode(std::string(kOffer));
        packet->setExchangeType(std::string("1"));
        packet->setStockAccount(std::string(kShanghaiAccount));
        packet->setEtfcodeType(std::string("3"));
        fill(*packet);
        auto listener = std::make_shared<zktest::NetRecorder>();
        ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()),
                                                  listener);
        if (!pumpUntil([&] { return !listener->events.empty(); })) return "";
        auto answer = Packet::initWithEvent(*listener->events[0]);
        EXPECT_FALSE(answer->isFailure()) << answer->getErrorInfo();
        return answer->getEntrustNo().value_or("");
    }
    std::string subscribeCash(const std::string& amount) {
        return subscribe<ZkEtfCashPurchasePacket>(
            [&](ZkEtfCashPurchasePacket& p) { p.setEntrustAmount(amount); });
    }
    // The subscriber pays with shares of 600000, so the test that uses this puts them into the
    // account first.
    std::string subscribeShares(const std::string& amount) {
        return subscribe<ZkEtfSharePurchasePacket>([&](ZkEtfSharePurchasePacket& p) {
            p.setEntrustAmount(amount);
            p.setComponentCode(std::string("600000"));
            p.setComponentExchangeType(std::string("1"));
            p.setComponentStockAccount(std::string(kShanghaiAccount));
        });
    }
    // The revoke table of the menu entry (214 by shares, 215 by cash), with its rows.
    std::shared_ptr<ZkEtfPurchaseRevokePage> revokePage(int32_t entity, size_t rows) {
        // The row count includes the header: one open record is 2 rows. On a time-out the caller
        // gets null, yet the member stays set, so TearDown still closes the page.
        offer(entity == 214 ? "1-21-13-2-7" : "1-21-13-2-8", "ETF认购撤单");
        auto made = ZkTradeMainFuncQueryTableEntity::entityByType(entity);
        if (!made) return nullptr;
        revoke = show<ZkEtfPurchaseRevokePage>(made->createComponent());
        if (revoke && !pumpUntil([&] { return gridRows().size() == rows; })) return nullptr;
        return revoke;
    }
    // Reads through the member without a check, so a table must be open. The rows are replaced by
    // a refresh, which is why callers fetch them again after waiting.
    const ZkTradeTableRows& gridRows() { return revoke->tableViewEx()->dataArray(); }
    // The operation cell's title of a grid row: "撤单" for a button, "" for none.
    std::string operationOf(size_t row) {
        // The operation is the last cell of the row. The row index is not checked, so callers
        // first make sure that the row is there.
        const auto& cells = gridRows()[row];
        const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&cells.back());
        if (!cell || !*cell || (*cell)->type() != ZkTradeTableCellData::kTypeButton) return "";
        return (*cell)->title();
    }
    // Taps the row's "撤单" and confirms; the notice then shown.
    std::string cancelRow(int row) {
        // Calls the page's button callback directly with a fresh button; the row passed is the
        // grid row, with the header as 0. Without the expected question the returned text matches
        // no notice, so the caller's check fails.
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        revoke->tradeTableView_button_clickedWithRow_andColumn(*revoke->tableViewEx(), *button, row,
                                                               0);
        auto confirm = alertShown();
        if (!confirm || confirm->message() != ZkEtfPurchaseRevokePage::kConfirmText)
            return "(no confirmation)";
        tapAlert(0);
        return nextMessage();
    }

    std::shared_ptr<ZkEtfPurchaseRevokePage> revoke;
};

TEST_F(EtfPurchaseRevokePageTest, EachSubscriptionIsRevokedFromItsTableAndReleasesItsFreeze) {
    hold("600000", {{kOwnSeat, 300}});
    const std::string cash = subscribeCash("10000.00");
    const std::string shares = subscribeShares("300");
    ASSERT_FALSE(cash.empty());
    ASSERT_FALSE(shares.empty());
    // The counter keeps money in thousandths: 10000.00 is 10000 * 1000 = 10000000.
    EXPECT_EQ(moneyOfTheCounter(true), 10000 * 1000);
    // The pair is the quantity held and the part of it that is frozen; here all 300 shares are
    // tied up.
    EXPECT_EQ(heldOf("600000").second, 300);

    struct Case {
        int32_t entity;
        std::string entrustNo;
        const char* cancel;
        bool withComponent;
    };
    // Both subscriptions are open, yet each table is expected to have 2 rows, the header and the
    // single record of its own mode.
    const Case cases[] = {{215, cash, "103/28430", false}, {214, shares, "103/28431", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(revokePage(c.entity, 2));
        EXPECT_EQ(revoke->type(), c.entity == 215 ? 1 : 0);
        EXPECT_EQ(operationOf(1), "撤单");
        // Created before the cancel so that the message the cancel posts is counted.
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        // The cancels take the next two numbers after the two subscriptions.
        EXPECT_EQ(cancelRow(1),
                  "撤单已提交，委托编号:" + std::to_string(std::stoll(c.entrustNo) + 2));
        EXPECT_EQ(revoke->chosenRow().at("entrust_no"), c.entrustNo);
        auto sent = requestsOf(c.cancel);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find("entrust_no=" + c.entrustNo), std::string::npos) << sent[0];
        // The component column belongs in the share cancel and must be absent from the cash one;
        // comparing two booleans checks both directions.
        EXPECT_EQ(sent[0].find("component_code=600000") != std::string::npos, c.withComponent)
            << sent[0];
        EXPECT_EQ(frames.count(), 1u) << "the trade frames told: the freeze is released";
        // The refresh leaves the revoked row out.
        ASSERT_TRUE(pumpUntil([&] { return gridRows().size() == 1; }));
        // The now empty table raises a notice of its own. Taking it here keeps it from being
        // mistaken for the confirmation in the next round.
        EXPECT_EQ(nextMessage(), "没有记录！");
        revoke->componentDidDisappear();
        revoke->removeFromSuperview();
        revoke.reset();
    }
    EXPECT_EQ(moneyOfTheCounter(true), 0) << "the cash is free again";
    EXPECT_EQ(heldOf("600000"), std::make_pair(int64_t{300}, int64_t{0}));
}

TEST_F(EtfPurchaseRevokePageTest, AfterAFilteredRefreshARowsButtonCancelsThatRowsOwnRecord) {
    const std::string first = subscribeCash("1000.00");
    const std::string second = subscribeCash("2000.00");
    const std::string third = subscribeCash("3000.00");
    // Four rows are the header and three records, in the order they were placed.
    ASSERT_TRUE(revokePage(215, 4));
    EXPECT_NE(cancelRow(2).find("撤单已提交"), std::string::npos);
    EXPECT_EQ(revoke->chosenRow().at("entrust_no"), second);
    // The second record is gone from the shown rows, still third in the answer.
    ASSERT_TRUE(pumpUntil([&] { return gridRows().size() == 3; }));
    EXPECT_EQ(operationOf(1), "撤单");
    EXPECT_EQ(operationOf(2), "撤单") << "the third record is still open";
    // Row 2 was the second record before the refresh and is the third now. A lookup by shown row
    // in the unfiltered answer would pick the revoked record again.
    EXPECT_NE(cancelRow(2).find("撤单已提交"), std::string::npos);
    EXPECT_EQ(revoke->chosenRow().at("entrust_no"), third);
    EXPECT_EQ(revoke->chosenRow().at("entrust_amount"), "3000.00");
    ASSERT_TRUE(pumpUntil([&] { return gridRows().size() == 2; }));
    // Of 1000 + 2000 + 3000 frozen, cancelling the second and third leaves 1000.
    EXPECT_EQ(moneyOfTheCounter(true), 1000 * 1000) << "only the first is still frozen";
    EXPECT_FALSE(first.empty());
}

TEST_F(EtfPurchaseRevokePageTest, ACounterRefusalShowsItsTextAndStillRefreshes) {
    const std::string no = subscribeCash("1000.00");
    ASSERT_TRUE(revokePage(215, 2));
    // Installed after the table has loaded; it answers the cash cancel function with a refusal
    // that carries this text.
    server->registry().on(103, 28430, [this](const sim::Request& r) {
        return server->counters().refuse(r, 5, "认购撤单暂停");
    });
    // Opening the table has already sent this query, so the refresh is recognised by the count
    // growing, not by a request being present.
    const size_t queries = requestsOf("103/9836").size();
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    EXPECT_EQ(cancelRow(1), "认购撤单暂停");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/9836").size() > queries; }));
    EXPECT_EQ(frames.count(), 0u) << "a refused cancel changed nothing";
    EXPECT_EQ(moneyOfTheCounter(true), 1000 * 1000);
    EXPECT_FALSE(no.empty());
}

TEST_F(EtfPurchaseRevokePageTest, FiftyOneRecordsShowFiftyAndTheMoreButtonAndAnEmptyFlagNoButton) {
    // This page is not displayed; answers are handed to its callback below, so no counter is
    // involved.
    auto page = ZkEtfPurchaseRevokePage::initPageWithParams_params(
        {0, 0, 744, 603}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                                {"functionId", pf::Value(int64_t{9836})},
                                                {"showDateFlag", pf::Value(int64_t{0})}});
    // Builds the header plus one row per record, each with a single cell.
    auto rowsOf = [](size_t records) {
        ZkTradeTableRows rows(1 + records);
        for (auto& row : rows) row.emplace_back(ZkTradeTableCellData::withType_title(0, "x"));
        return rows;
    };
    struct Case {
        size_t records;
        size_t shown;
        bool more;
    };
    // At most 50 records are shown, plus the header: 51 records give 51 rows and the button, 50
    // give 51 rows without it. The same page takes all three answers, so the button must also be
    // hidden again after the first.
    for (const Case& c : {Case{51, 51, true}, Case{50, 51, false}, Case{3, 4, false}}) {
        SCOPED_TRACE(c.records);
        ZkTableKeyValues values;
        values[1]["cancel_flag"] = std::vector<std::string>(c.records, "1");
        // The flags have no header entry: index 0 belongs to grid row 1, which therefore loses its
        // button while row 2 keeps one. Each case needs at least two records for this.
        values[1]["cancel_flag"][0] = "";
        page->arrayDataCallBack_keyValues(rowsOf(c.records), values);
        const auto& shown = page->tableViewEx()->dataArray();
        ASSERT_EQ(shown.size(), c.shown);
        EXPECT_EQ(page->pageBtn()->isHidden(), !c.more);
        auto operation = [&](size_t row) {
            const auto* cell =
                std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&shown[row].back());
            return cell && *cell ? (*cell)->type() : -1;
        };
        EXPECT_EQ(operation(0), ZkTradeTableCellData::kTypeHeader);
        EXPECT_EQ(operation(1), ZkTradeTableCellData::kTypeCustomView) << "an empty flag";
        EXPECT_EQ(operation(2), ZkTradeTableCellData::kTypeButton);
    }
}

}  // namespace
