/*
 * Checks how a collateral transfer is turned into request columns and how the engine moves through
 * freeze, transfer and release. The column tests call free functions on one sample order and
 * compare names, values and order together. The engine tests drive a state machine by hand: start
 * sends a request through a callback, the test answers it by event id, and that answer may cause
 * the next request or a report to the user. The fixture's lists of sent requests and reports are
 * the shared state, so a loop over several cases clears them before it counts anything.
 */
#include "trade/collateral/ZkCollateralTransfer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zkcollateral;

// Builds the sample order for these tests. The credit and ordinary sides differ in account,
// password and session, so a column filled from the wrong side shows up as a wrong value. The
// ordinary login has branch 1 but the ordinary holder has branch 2, which tells the two sources
// apart: Plain expects branch_no_comm=1, GoldSecu expects branch_no_df=2.
TransferOrder order(Direction direction, Shape shape) {
    TransferOrder o;
    o.direction = direction;
    o.shape = shape;
    o.entrustWay = "7";
    o.credit = {"310001002", "cpw", "1", "10001", "s-c"};
    o.ordinary = {"310001001", "opw", "1", "10001", "s-o"};
    o.creditHolder = {"E900000001", "210009", "310001002", "1"};
    o.ordinaryHolder = {"E123456781", "210001", "310001001", "2"};
    o.typedHolderShown = true;
    o.typedStockAccount = "0123456789";
    o.typedSeatNo = "077001";
    o.exchangeType = "2";
    o.stockCode = "000001";
    o.amount = "200";
    o.tradingDate = "20261215";
    return o;
}

// Flattens the columns to "name=value" strings in their given order. Comparing the vectors
// therefore checks order, missing columns and extra columns as well as values, and a failure
// prints readable text.
std::vector<std::string> names(const Columns& columns) {
    std::vector<std::string> out;
    for (const auto& [name, value] : columns) out.push_back(name + "=" + value);
    return out;
}

// Each back-end's transfer carries its own columns, in its own order.
TEST(CollateralTransferColumns, EachShapeAndDirectionHasItsColumns) {
    using V = std::vector<std::string>;
    // These three columns close each expected transfer, right after gh_type, whatever the shape or
    // direction.
    const V tail = {"exchange_type=2", "stock_code=000001", "occur_amount=200"};
    // Completes an expected list by adding gh_type and the tail. The head is taken by value, so
    // the shared lists it is built from stay unchanged between cases. gh_type is "1" for In and
    // "2" for Out.
    auto with = [&](V head, const char* gh) {
        head.push_back(std::string("gh_type=") + gh);
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The credit side's columns, shared by the Plain and SPXSecu cases. The password is the credit
    // login's, cpw; the ordinary password opw appears in none of the expected transfers, only in
    // the freeze and the release.
    const V credit = {"op_entrust_way=7",    "stock_account_crdt=E900000001",
                      "seat_no_crdt=210009", "fund_account_crdt=310001002",
                      "branch_no_crdt=1",    "password=cpw",
                      "client_id_crdt=10001"};
    // Joins two lists into a new one. For a Plain transfer after a freeze, the nested calls put
    // serial_no=88 between the credit and the ordinary columns, whereas GoldSecu has it after
    // branch_no_df.
    auto plus = [](V a, const V& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const V plainOrdinary = {"stock_account_comm=E123456781", "seat_no_comm=210001",
                             "fund_account_comm=310001001", "branch_no_comm=1",
                             "client_id_comm=10001"};
    // The serial is an input, not a promise that it is sent: Plain Out is given "88" and must
    // still leave serial_no out. SPXSecu sends the typed holder 0123456789 and seat 077001, but
    // takes fund_account_comm from the credit account, 310001002. Its last three columns also
    // change order between In and Out.
    const struct {
        const char* name;
        Direction direction;
        Shape shape;
        std::optional<std::string> serial;
        V expected;
    } cases[] = {
        {"plain in after a freeze", Direction::In, Shape::Plain, "88",
         with(plus(plus(credit, {"serial_no=88"}), plainOrdinary), "1")},
        {"plain in without one", Direction::In, Shape::Plain, std::nullopt,
         with(plus(credit, plainOrdinary), "1")},
        {"plain out never names a freeze", Direction::Out, Shape::Plain, "88",
         with(plus(credit, plainOrdinary), "2")},
        {"GoldSecu", Direction::In, Shape::GoldSecu, std::nullopt,
         with({"op_entrust_way=7", "stock_account=E900000001", "seat_no=210009",
               "fund_account=310001002", "branch_no=1", "password=cpw", "client_id=10001",
               "stock_account_df=E123456781", "seat_no_df=210001", "fund_account_df=310001001",
               "branch_no_df=2"},
              "1")},
        {"GoldSecu in after a freeze names it", Direction::In, Shape::GoldSecu, "88",
         with({"op_entrust_way=7", "stock_account=E900000001", "seat_no=210009",
               "fund_account=310001002", "branch_no=1", "password=cpw", "client_id=10001",
               "stock_account_df=E123456781", "seat_no_df=210001", "fund_account_df=310001001",
               "branch_no_df=2", "serial_no=88"},
              "1")},
        {"SPXSecu in", Direction::In, Shape::SPXSecu, std::nullopt,
         with(plus(credit, {"fund_account_comm=310001002", "stock_account_comm=0123456789",
                            "seat_no_comm=077001"}),
              "1")},
        {"SPXSecu out", Direction::Out, Shape::SPXSecu, std::nullopt,
         with(plus(credit, {"seat_no_comm=077001", "stock_account_comm=0123456789",
                            "fund_account_comm=310001002"}),
              "2")},
        {"DingDian", Direction::Out, Shape::DingDian, std::nullopt,
         with(
             {"op_entrust_way=7", "stock_account_crdt=E900000001", "stock_account_comm=E123456781"},
             "2")},
    };
    // The case name is added to the failure text, because the compared lists alone don't say which
    // row of the table failed.
    for (const auto& c : cases)
        EXPECT_EQ(names(transferColumns(order(c.direction, c.shape), c.serial)), c.expected)
            << c.name;

    // The SPXSecu ordinary account goes empty while the form does not show it.
    auto hidden = order(Direction::In, Shape::SPXSecu);
    // Only the flag changes; the typed account and seat keep their values in the order. The empty
    // columns below therefore come from the flag and not from missing input.
    hidden.typedHolderShown = false;
    const V columns = names(transferColumns(hidden, std::nullopt));
    // The search matches whole strings, so "stock_account_comm=" is found only if the column is
    // present with an empty value. A dropped column or one still carrying 0123456789 would both
    // fail.
    EXPECT_NE(std::find(columns.begin(), columns.end(), "stock_account_comm="), columns.end());
    EXPECT_NE(std::find(columns.begin(), columns.end(), "seat_no_comm="), columns.end());
}

// Pins the mode numbers to their behaviour. Modes 0 and 4 share the Plain shape and differ only in
// the freeze: mode 0 freezes before a transfer in, mode 4 does not. Numbers just outside the
// range, 5 and -1, give no shape and no freeze, so a caller has to handle an empty result.
TEST(CollateralTransferColumns, ModesChooseTheShapeAndTheFreeze) {
    const struct {
        int mode;
        std::optional<Shape> shape;
        bool freezeIn;
    } cases[] = {{0, Shape::Plain, true},    {1, Shape::GoldSecu, false},
                 {2, Shape::SPXSecu, false}, {3, Shape::DingDian, false},
                 {4, Shape::Plain, false},   {5, std::nullopt, false},
                 {-1, std::nullopt, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(shapeOfMode(c.mode), c.shape) << c.mode;
        EXPECT_EQ(freezesFirst(c.mode, Direction::In), c.freezeIn) << c.mode;
        // A freeze belongs to transfers in alone; for Out the answer is false in each mode tried,
        // mode 0 included.
        EXPECT_FALSE(freezesFirst(c.mode, Direction::Out)) << c.mode;
    }
    const auto o = order(Direction::In, Shape::Plain);
    // The freeze is placed on the ordinary account, so it uses that login's password and session,
    // opw and s-o, together with the ordinary holder's stock account. valid_date is the order's
    // trading date.
    EXPECT_EQ(names(freezeColumns(o)),
              (std::vector<std::string>{
                  "op_entrust_way=7", "fund_account=310001001", "password=opw", "branch_no=1",
                  "stock_account=E123456781", "exchange_type=2", "stock_code=000001",
                  "occur_amount=200", "valid_date=20261215", "client_id=10001", "SessionNo=s-o"}));
    // The release identifies the freeze by serial number and date and gives the amount as
    // cancel_amount. It names neither stock nor holder, so a lost serial number would leave
    // nothing here to find the freeze by.
    EXPECT_EQ(
        names(releaseColumns(o, "88", "200")),
        (std::vector<std::string>{"op_entrust_way=7", "fund_account=310001001", "password=opw",
                                  "branch_no=1", "cancel_amount=200", "serial_no=88",
                                  "occur_date=20261215", "client_id=10001", "SessionNo=s-o"}));
}

// The engine against a scripted counter: every request is logged, and the test answers it.
class CollateralTransferEngineTest : public ::testing::Test {
protected:
    // One logged request. The columns are copied, since the callback receives them only by
    // reference, and the event id is what an answer must quote to be matched with this request.
    struct Sent {
        TransferEngine::Request request;
        Columns columns;
        int32_t eventId;
    };
    // The first callback sends and returns the request's event id, or nothing if it could not go;
    // the second receives the report to the user. Both capture the fixture and use members
    // declared below the engine, which are constructed after it, so neither may run before the
    // fixture is complete.
    TransferEngine engine{
        [this](TransferEngine::Request r, const Columns& c) -> std::optional<int32_t> {
            // Returns before logging, so a refused request neither appears in the sent list nor
            // uses up an event id.
            if (refuseSending) return std::nullopt;
            sent.push_back({r, c, ++lastId});
            return lastId;
        },
        [this](bool accepted, const std::string& text) {
            reports.push_back({accepted, text});
        }};
    std::vector<Sent> sent;
    std::vector<std::pair<bool, std::string>> reports;
    // Ids are raised before use, so the first request of each test gets 101 and 100 is never
    // issued.
    int32_t lastId = 100;
    bool refuseSending = false;

    // An answer whose body is a row with the given columns. An empty map still sets a row, one
    // that lacks the serial or entrust number the engine looks for.
    static Answer row(std::map<std::string, std::string> columns) {
        Answer a;
        a.row = std::move(columns);
        return a;
    }
    // Answers the newest request, so at least one must have been sent. Because an answer can
    // itself cause a request, repeated calls walk the chain: the first answers the freeze, the
    // second the transfer, the third the release.
    void answerLast(const Answer& a) { engine.answer(sent.back().eventId, a); }
    // Returns a marker instead of an empty string for an absent column, so that a column sent
    // empty can be told from one not sent at all.
    static std::string column(const Sent& s, const std::string& name) {
        for (const auto& [n, v] : s.columns)
            if (n == name) return v;
        return "<none>";
    }
};

// Every way a transfer after a freeze is known to have failed ends with the release of that
// freeze, by its serial number and the amount frozen, and the user is told.
TEST_F(CollateralTransferEngineTest, EveryFailedTransferAfterAFreezeIsReleased) {
    // Three shapes of a definite failure: an error in the envelope, an error number inside the
    // row, and a row without an entrust number. The first two show the counter's own words; the
    // last has none to show and falls back to kFailed.
    const struct {
        const char* name;
        Answer transferAnswer;
        const char* shown;
    } cases[] = {
        {"envelope error", Answer::failure(-1, "柜台忙"), "柜台忙"},
        {"refused in the body", row({{"error_no", "-9"}, {"error_info", "维持担保比例不足"}}),
         "维持担保比例不足"},
        {"no entrust number", row({}), TransferEngine::kFailed},
    };
    for (const auto& c : cases) {
        sent.clear();
        reports.clear();
        auto o = order(Direction::In, Shape::Plain);
        ASSERT_TRUE(engine.start(o, true)) << c.name;
        ASSERT_EQ(sent.back().request, TransferEngine::Request::Freeze);
        answerLast(row({{"serial_no", "4711"}}));
        ASSERT_EQ(sent.back().request, TransferEngine::Request::Transfer) << c.name;
        EXPECT_EQ(column(sent.back(), "serial_no"), "4711");
        answerLast(c.transferAnswer);
        // Freeze, transfer and release make exactly three requests. The serial 4711 from the
        // freeze's answer must be carried through both later ones.
        ASSERT_EQ(sent.size(), 3u) << c.name;
        ASSERT_EQ(sent.back().request, TransferEngine::Request::Release) << c.name;
        EXPECT_EQ(column(sent.back(), "serial_no"), "4711");
        EXPECT_EQ(column(sent.back(), "cancel_amount"), "200");
        EXPECT_TRUE(reports.empty()) << "told once the release is answered";
        // An empty row is enough for the release to count as done: the report that follows holds
        // only the transfer's failure text, with no word of a failed release.
        answerLast(row({}));
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_FALSE(reports[0].first);
        EXPECT_EQ(reports[0].second, c.shown) << c.name;
        EXPECT_FALSE(engine.busy());
    }
}

// A transfer whose outcome is unknown (no answer, a spoilt one, the server's own time-out, the
// connection lost) may have taken the frozen shares: nothing is released, the end says the
// outcome is unknown and names the freeze kept, and the engine is free for the next transfer. A
// freeze whose outcome is unknown sends no transfer.
TEST_F(CollateralTransferEngineTest, AnUnknownTransferReleasesNothing) {
    // The error number does not decide the outcome: -1 is a definite failure in the test above and
    // an unknown end here. What counts is how the answer was built, failure or unknownEnd. Only
    // the rows with a freeze add the kept serial 4711 to the text.
    const struct {
        const char* name;
        bool freezeFirst;
        Answer transferAnswer;
        std::string shown;
    } cases[] = {
        {"time-out after a freeze", true, Answer::unknownEnd(-102, "请求超时"),
         std::string(TransferEngine::kUnknown) + "\n" + TransferEngine::kFrozenKept + "4711"},
        {"server time-out after a freeze", true, Answer::unknownEnd(-1, "网络超时"),
         std::string(TransferEngine::kUnknown) + "\n" + TransferEngine::kFrozenKept + "4711"},
        {"time-out without a freeze", false, Answer::unknownEnd(-102, "请求超时"),
         TransferEngine::kUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        reports.clear();
        ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), c.freezeFirst));
        if (c.freezeFirst) answerLast(row({{"serial_no", "4711"}}));
        ASSERT_EQ(sent.back().request, TransferEngine::Request::Transfer);
        // Taken just before the transfer is answered, 2 with a freeze and 1 without, so that one
        // comparison covers both kinds of row.
        const size_t requests = sent.size();
        answerLast(c.transferAnswer);
        EXPECT_EQ(sent.size(), requests) << "no release";
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].first);
        EXPECT_EQ(reports[0].second, c.shown);
        EXPECT_TRUE(engine.outcomeUnknown());
        EXPECT_EQ(engine.leftFrozen(), c.freezeFirst);
        EXPECT_FALSE(engine.busy());
    }

    sent.clear();
    reports.clear();
    ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
    // Here it is the freeze itself that ends unknown. No serial number came back, so the text is
    // kFreezeUnknown alone and there is nothing to release by.
    answerLast(Answer::unknownEnd(-102, "请求超时"));
    EXPECT_EQ(sent.size(), 1u) << "no transfer after a freeze of unknown outcome";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, TransferEngine::kFreezeUnknown);

    // The next transfer starts afresh and is known again.
    ASSERT_TRUE(engine.start(order(Direction::Out, Shape::Plain), false));
    answerLast(row({{"entrust_no", "12"}}));
    EXPECT_FALSE(engine.outcomeUnknown());
    EXPECT_EQ(reports.back(), std::make_pair(true, std::string(TransferEngine::kAccepted)));
}

// An accepted transfer releases nothing; a freeze that fails or names no serial sends no
// transfer; a failed release is reported.
TEST_F(CollateralTransferEngineTest, OnlyAFreezeThatHeldIsFollowedAndAFailedReleaseIsTold) {
    ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
    answerLast(row({{"serial_no", "1"}}));
    answerLast(row({{"entrust_no", "9"}}));
    // The freeze and the transfer, and no third request: once the entrust number arrives the
    // freeze has served its purpose.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(reports.back(), std::make_pair(true, std::string(TransferEngine::kAccepted)));

    // Two ways of holding no freeze: a row without a serial number and a plain failure. The
    // reports are not cleared in this loop, so only the newest one is examined.
    for (const Answer& freeze : {row({}), Answer::failure(-102, "请求超时")}) {
        sent.clear();
        ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
        answerLast(freeze);
        EXPECT_EQ(sent.size(), 1u) << "no transfer without a held freeze";
        EXPECT_FALSE(reports.back().first);
    }

    sent.clear();
    ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
    answerLast(row({{"serial_no", "2"}}));
    answerLast(Answer::failure(-1, "柜台忙"));
    // Answers the release, the third request of this run. The report must then contain both the
    // fixed release-failed text and the counter's own reason.
    answerLast(Answer::failure(-1, "解冻失败"));
    EXPECT_NE(reports.back().second.find(TransferEngine::kReleaseFailed), std::string::npos)
        << reports.back().second;
    EXPECT_NE(reports.back().second.find("解冻失败"), std::string::npos);
}

// One transfer at a time; answers to anything but the awaited request are ignored; a freeze
// answered after the page went away is released without a transfer.
TEST_F(CollateralTransferEngineTest, OneAtATimeStaleAnswersIgnoredAndAbandonedFreezesReleased) {
    ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
    EXPECT_FALSE(engine.start(order(Direction::In, Shape::Plain), true));
    EXPECT_EQ(sent.size(), 1u) << "nothing sent twice";
    // The only request so far has id 101, so this answer quotes 100. It carries a usable serial
    // number, which shows that the id alone makes the engine ignore it.
    engine.answer(sent.back().eventId - 1, row({{"serial_no", "3"}}));
    EXPECT_EQ(sent.size(), 1u) << "a stale answer moves nothing";
    // Called while the freeze is still out. The engine has to stay busy until that answer comes,
    // because only the answer brings the serial number needed for the release.
    engine.abandon();
    answerLast(row({{"serial_no", "3"}}));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().request, TransferEngine::Request::Release);
    answerLast(row({}));
    EXPECT_FALSE(engine.busy());

    // A release that cannot go is told at once.
    sent.clear();
    ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), true));
    answerLast(row({{"serial_no", "5"}}));
    // Set after the freeze has been answered and before the transfer fails, so the request refused
    // is the release that the failure calls for.
    refuseSending = true;
    answerLast(Answer::failure(-1, "柜台忙"));
    EXPECT_NE(reports.back().second.find(TransferEngine::kReleaseFailed), std::string::npos);
    EXPECT_FALSE(engine.busy());
    EXPECT_FALSE(engine.start(order(Direction::Out, Shape::Plain), false))
        << "a send refused leaves nothing under way";
    EXPECT_FALSE(engine.busy());
}

// The trade session ended with shares frozen: the release would go over that session, where it
// cannot succeed, so none is sent; the release is kept, with the freeze's serial number, its
// amount and its order, for the next login, and the user hears that the shares stay frozen until
// then. Refused for the ended session before anything was frozen, nothing is kept.
TEST_F(CollateralTransferEngineTest, AnEndedSessionKeepsTheReleaseForTheNextLogin) {
    // The request count shows where the session ended: 2 is freeze and transfer, 3 adds a release
    // that was itself refused for the session, 1 is a transfer alone. In the second row the
    // counter's words come first and the promise to release at login follows on a new line.
    const struct {
        const char* name;
        bool freezeFirst;
        Answer transferAnswer;
        // The answer of the release that follows a transfer refused in the counter's words.
        std::optional<Answer> releaseAnswer;
        size_t requests;
        std::string shown;
        bool kept;
    } cases[] = {
        {"the transfer after a freeze", true, Answer::sessionEnd(-20121012, "登录已失效"),
         std::nullopt, 2, TransferEngine::kReleaseAtLogin, true},
        {"the release of a refused transfer", true, Answer::failure(-1, "柜台忙"),
         Answer::sessionEnd(-20121012, "登录已失效"), 3,
         std::string("柜台忙\n") + TransferEngine::kReleaseAtLogin, true},
        {"a transfer without a freeze", false, Answer::sessionEnd(-20121012, "登录已失效"),
         std::nullopt, 1, "登录已失效", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        reports.clear();
        ASSERT_TRUE(engine.start(order(Direction::In, Shape::Plain), c.freezeFirst));
        if (c.freezeFirst) answerLast(row({{"serial_no", "4711"}}));
        answerLast(c.transferAnswer);
        if (c.releaseAnswer) {
            ASSERT_EQ(sent.back().request, TransferEngine::Request::Release);
            answerLast(*c.releaseAnswer);
        }
        EXPECT_EQ(sent.size(), c.requests) << "nothing more over the ended session";
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::make_pair(false, c.shown));
        EXPECT_FALSE(engine.busy());
        EXPECT_FALSE(engine.outcomeUnknown());
        EXPECT_EQ(engine.leftFrozen(), c.kept);
        // Taking the kept release empties the engine's copy, so the second call returns nothing
        // and the same freeze can't be released twice from it.
        auto kept = engine.takeKeptRelease();
        ASSERT_EQ(kept.has_value(), c.kept);
        EXPECT_FALSE(engine.takeKeptRelease()) << "handed over once";
        // The remaining checks read through the optional, which is not allowed when it is empty,
        // as in the row without a freeze.
        if (!kept) continue;
        EXPECT_EQ(kept->serialNo, "4711");
        EXPECT_EQ(kept->frozenAmount, "200");
        EXPECT_EQ(kept->order.ordinary.fundAccount, "310001001");
        EXPECT_EQ(kept->order.tradingDate, "20261215");
    }
}

// A kept release goes with the login it is given: the freeze's serial number and amount, the
// new session's columns, the freeze's date. Its end is its own: released, refused (told, the
// shares left frozen), met by yet another ended session (kept again) or unable to go (told).
TEST_F(CollateralTransferEngineTest, AKeptReleaseGoesWithTheNewLoginAndTellsItsEnd) {
    KeptRelease kept{order(Direction::In, Shape::Plain), "4711", "200"};
    // Stands for the next login: the same account with a new password and session. The trading
    // date in the order stays as it was, since the release must quote the freeze's date and not
    // the day of the login.
    kept.order.ordinary = {"310001001", "npw", "1", "10001", "s-new"};
    const struct {
        const char* name;
        Answer answer;
        std::string shown;
        bool leftFrozen;
        bool keptAgain;
    } cases[] = {
        {"released", row({{"serial_no", "4711"}}), TransferEngine::kReleased, false, false},
        {"refused", Answer::failure(-1, "解冻失败"),
         std::string(TransferEngine::kReleaseFailed) + "解冻失败", true, false},
        {"the session ended again", Answer::sessionEnd(-20121012, "登录已失效"),
         TransferEngine::kReleaseAtLogin, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        reports.clear();
        ASSERT_TRUE(engine.startRelease(kept));
        // With the release out, neither a transfer nor a second release may start. The single
        // entry in the sent list confirms that the refused calls sent nothing.
        EXPECT_FALSE(engine.start(order(Direction::In, Shape::Plain), true)) << "one at a time";
        EXPECT_FALSE(engine.startRelease(kept));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(names(sent[0].columns),
                  (std::vector<std::string>{"op_entrust_way=7", "fund_account=310001001",
                                            "password=npw", "branch_no=1", "cancel_amount=200",
                                            "serial_no=4711", "occur_date=20261215",
                                            "client_id=10001", "SessionNo=s-new"}));
        answerLast(c.answer);
        ASSERT_EQ(reports.size(), 1u);
        // The flag is false even for a completed release; in these tests it is true only for an
        // accepted transfer. The text has to tell a release that worked from one that did not.
        EXPECT_EQ(reports[0], std::make_pair(false, c.shown));
        EXPECT_EQ(engine.leftFrozen(), c.leftFrozen);
        EXPECT_EQ(engine.takeKeptRelease().has_value(), c.keptAgain);
        EXPECT_FALSE(engine.busy());
    }

    reports.clear();
    // No reset is needed afterwards, as GoogleTest builds a new fixture for each test.
    refuseSending = true;
    // A false return here still comes with one report, so a caller that adds its own message would
    // tell the user twice. Line by line the state matches: the shares remain frozen, yet the
    // engine is idle and can be started again.
    EXPECT_FALSE(engine.startRelease(kept));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, std::string(TransferEngine::kReleaseFailed) + "请求未能发出");
    EXPECT_TRUE(engine.leftFrozen());
    EXPECT_FALSE(engine.busy());
}

}  // namespace
