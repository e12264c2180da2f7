/*
 * Runs a real simulator server and looks at it from outside, through raw clients on its TCP, TLS
 * and HTTP ports. Most tests share one server: they set a fault or a switch on it, send a request
 * for 104/302 and compare the bytes, timing or log lines that follow with the request's event id.
 * Because the server outlives each test, faults, switches and the log sink are put back around it.
 * The tests at the end start servers of their own, since they need other options, a stop or a
 * start that fails.
 */
#include "sim/server/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimWire.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "sim/server/CertificateAuthority.h"
#include "sim/server/Dispatcher.h"
#include "sim/server/ProbeClient.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;
using sim::Fault;
using sim::ProbeClient;
using simtest::read;
using simtest::request;
using simtest::RequestSpec;

constexpr const char* kHost = "127.0.0.1";

// Seconds on the steady clock, which does not jump when the system time is set.
double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One server for the suite (making the authority is the slow part); each test starts with no
// faults, answers for unknown functions, and its own log.
class SimServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<sim::Server>();
        std::string why;
        ASSERT_TRUE(server_->start(&why)) << why;
        // An echo of the request's columns, for the tests that look at the envelope.
        server_->registry().on(104, 302, [](const sim::Request& r) {
            auto table = std::make_shared<ZkBusinessTable>(104, 302);
            table->addStringColumn("seen");
            table->appendRow();
            table->setStringValue_String("seen", r.table ? r.table->getString("fund_account") : "");
            return sim::Answer::withTable(table);
        });
    }
    static void TearDownTestSuite() { server_.reset(); }

    // The server carries its settings from one test to the next, so they are reset before each
    // one, whatever the test before it left behind.
    void SetUp() override {
        server_->faults().clearAll();
        server_->setSilentUnknown(false);
        server_->log().setSink(log_.sink());
    }
    void TearDown() override {
        server_->faults().clearAll();
        // The sink set up for the test feeds log_, which is destroyed with the fixture. The server
        // runs on and may still log, so it gets a sink that drops its lines.
        server_->log().setSink([](const std::string&) {});
    }

    sim::Server& server() { return *server_; }

    void connect(ProbeClient& c) {
        std::string why;
        ASSERT_TRUE(c.connect(kHost, server().ports().tcp, &why)) << why;
    }

    // Sends a 104/302 request on the connection; its event id.
    int32_t ask(ProbeClient& c, std::optional<int32_t> sender = 7) {
        auto r = request({104, 302, sender, {}, {{"fund_account", "1000"}}});
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns an id.
        EXPECT_TRUE(c.send(r.frame));
        return r.eventId;
    }

    // The server is static and shared by the suite, while the log lines below belong to a single
    // test, so a search cannot find lines collected by an earlier one.
    static inline std::unique_ptr<sim::Server> server_;
    simtest::LogLines log_;
};

TEST_F(SimServerTest, AnswersEchoEventAndSenderIds) {
    ProbeClient c;
    connect(c);
    struct Case {
        std::optional<int32_t> sender;
    };
    // A sender id may be negative or missing, and a missing one must stay missing in the answer.
    // Answering with a default such as 0 would fail the check of tag 12.
    for (const Case& k : {Case{7}, Case{-3}, Case{std::nullopt}}) {
        int32_t id = ask(c, k.sender);
        auto frame = c.receiveFrame(2);
        ASSERT_TRUE(frame);
        auto answer = read(*frame);
        ASSERT_FALSE(answer->readError());
        EXPECT_EQ(answer->getEventID(), id);
        EXPECT_EQ(answer->getSubSystemNo(), 104);
        EXPECT_EQ(answer->getFunctionId(), 302);
        EXPECT_EQ(answer->getReturnCode(), 0);
        EXPECT_EQ(answer->message().getStringTag("12").has_value(), k.sender.has_value());
        if (k.sender) {
            EXPECT_EQ(answer->getSenderId(), *k.sender);
        }
        ZkBusinessTable table(104, 302);
        // The body is unpacked as a client would do it. The first data row is row 1.
        ASSERT_TRUE(table.unpack_unData(302, answer->getMessageBody()));
        table.locateRow(1);
        EXPECT_EQ(table.getString("seen"), "1000");
    }
}

TEST_F(SimServerTest, AuthenticationAndKeepAliveAreAnswered) {
    ProbeClient c;
    connect(c);
    struct Case {
        std::string sentMark;
        bool kept;
    };
    // A client without a mark, or with the mark "unknown", is given a new one. A mark of its own,
    // such as m-42, comes back unchanged.
    for (const Case& k : {Case{"", false}, Case{"unknown", false}, Case{"m-42", true}}) {
        RequestSpec spec{0, 32, std::nullopt, {{"clientType", "Iph"}}, {}};
        // For the first case the field is left out altogether and not sent with an empty value.
        if (!k.sentMark.empty()) spec.reserved["markid"] = k.sentMark;
        auto r = request(spec);
        ASSERT_TRUE(c.send(r.frame));
        auto frame = c.receiveFrame(2);
        ASSERT_TRUE(frame);
        auto answer = read(*frame);
        EXPECT_EQ(answer->getFunctionId(), 32);
        EXPECT_EQ(answer->getEventID(), r.eventId);
        EXPECT_EQ(answer->getReturnCode(), 0);
        EXPECT_EQ(answer->getErrorNO(), 0);
        std::string mark = answer->getMarkIdValue();
        EXPECT_FALSE(mark.empty());
        EXPECT_NE(mark, "unknown");
        if (k.kept) {
            EXPECT_EQ(mark, k.sentMark);
        }
    }
    // The keep-alive comes back as the keep-alive message, which the client drops.
    std::string keepAlive(ZkCMPPacket().pack().view());
    // The message must come back byte for byte. If no frame arrives, value_or turns that into an
    // empty string and the comparison fails instead of reading an empty optional.
    ASSERT_TRUE(c.send(keepAlive));
    EXPECT_EQ(c.receiveFrame(2).value_or(""), keepAlive);
}

TEST_F(SimServerTest, UnknownFunctionFailsFastOrStaysSilent) {
    ProbeClient c;
    connect(c);
    auto r = request({104, 999, 5, {}, {}});
    ASSERT_TRUE(c.send(r.frame));
    auto frame = c.receiveFrame(2);
    ASSERT_TRUE(frame);
    auto answer = read(*frame);
    EXPECT_EQ(answer->getEventID(), r.eventId);
    EXPECT_EQ(answer->getSenderId(), 5);
    // The failure is told in the envelope: return code 1, with the error number and a text that
    // names the function asked for.
    EXPECT_EQ(answer->getReturnCode(), 1);
    EXPECT_EQ(answer->getErrorNO(), sim::kErrorNoHandler);
    EXPECT_EQ(answer->getErrorInfo(), "no handler for 104/999");

    // From here an unknown function gets no answer. The log line below is what shows that the
    // request arrived and was passed over on purpose, and was not lost on the way.
    server().setSilentUnknown(true);
    ASSERT_TRUE(c.send(request({104, 999, 5, {}, {}}).frame));
    EXPECT_EQ(c.receive(0.2), "");
    EXPECT_TRUE(log_.waitFor("104/999"));
    // The connection still serves what has a handler.
    int32_t id = ask(c);
    auto next = c.receiveFrame(2);
    ASSERT_TRUE(next);
    EXPECT_EQ(read(*next)->getEventID(), id);
}

TEST_F(SimServerTest, FaultsShowOnTheWire) {
    // Each fault on 104/302 as a raw client sees it; the next request, unspoilt, still works.
    struct Case {
        const char* name;
        Fault fault;
        std::function<void(ProbeClient&, int32_t eventId)> check;
    };
    // Used after a fault to show that the same connection still answers. The faults are set to
    // apply once, so the request sent for this check is an ordinary one.
    auto answered = [](ProbeClient& c, int32_t id) {
        auto frame = c.receiveFrame(2);
        ASSERT_TRUE(frame);
        EXPECT_EQ(read(*frame)->getEventID(), id);
    };
    const Case cases[] = {
        {"bad check byte", Fault::badCheck(),
         [](ProbeClient& c, int32_t) {
             std::string bytes = c.receive(2);
             ASSERT_GE(bytes.size(), 4u);
             const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
             EXPECT_EQ(ZkNetEvent::checkHeadAvailable(head, 4), 0);
             EXPECT_NE(head[0], head[1] ^ head[2] ^ head[3]);
             // A header is four bytes: a check byte, which is the XOR of the other three, and then
             // the body length with its high byte first. A body of 4 bytes has the header 04 00 00
             // 04. Only the check byte is wrong here; the length still matches the bytes that
             // follow.
             EXPECT_EQ(static_cast<size_t>((head[1] << 16) | (head[2] << 8) | head[3]),
                       bytes.size() - 4);
         }},
        {"split", Fault::split(3, 0.1),
         [](ProbeClient& c, int32_t id) {
             // The second argument is the pause that ends a read. At 0.02 seconds it is far
             // shorter than the 0.1 between the pieces, so each call returns one piece. The first
             // holds 2 of the 4 header bytes.
             std::string all = c.receive(2, 0.02);
             EXPECT_EQ(all.size(), 2u) << "half a header first";
             int writes = 1;
             // The size is compared only when four bytes are there, since the length cannot be
             // read before that. The whole frame is the announced length plus the 4 header bytes.
             auto whole = [&] {
                 return all.size() >= 4 && ZkNetEvent::checkHeadAvailable(
                                               reinterpret_cast<const uint8_t*>(all.data()), 4) +
                                                   4u ==
                                               all.size();
             };
             // The limit of 10 and the stop at an empty read end the loop even if the frame never
             // becomes whole, and the count below then shows the failure.
             while (!whole() && writes < 10) {
                 std::string more = c.receive(2, 0.02);
                 if (more.empty()) break;
                 all += more;
                 ++writes;
             }
             EXPECT_EQ(writes, 3);
             EXPECT_EQ(read(all)->getEventID(), id);
         }},
        {"drop", Fault::drop(), [](ProbeClient& c, int32_t) { EXPECT_EQ(c.receive(0.25), ""); }},
        {"delay", Fault::delay(0.3),
         [](ProbeClient& c, int32_t id) {
             auto start = std::chrono::steady_clock::now();
             // Nothing may arrive in the first half of the 0.3 seconds. The clock starts only
             // after the request was sent, so the lower bound of 0.28 leaves some room.
             EXPECT_EQ(c.receive(0.15), "");
             auto frame = c.receiveFrame(2);
             ASSERT_TRUE(frame);
             EXPECT_GE(since(start), 0.28);
             EXPECT_EQ(read(*frame)->getEventID(), id);
         }},
        {"close", Fault::close(),
         [](ProbeClient& c, int32_t) {
             EXPECT_TRUE(c.waitClosed(2));
             EXPECT_EQ(c.receive(0), "");
         }},
        // The body faults keep the envelope, so the answer reaches its asker spoilt.
        {"spoil-body", Fault::spoilBody(),
         [&](ProbeClient& c, int32_t id) {
             auto frame = c.receiveFrame(2);
             ASSERT_TRUE(frame);
             auto spoilt = read(*frame);
             EXPECT_EQ(spoilt->getEventID(), id);
             // The fault is used up, so this second request gets the ordinary answer to compare
             // with. Both requests ask for the same data: equal length with different bytes means
             // that the body was changed in place.
             ask(c);
             auto next = c.receiveFrame(2);
             ASSERT_TRUE(next);
             auto good = read(*next);
             ASSERT_TRUE(spoilt->getMessageBody() && good->getMessageBody());
             EXPECT_EQ(spoilt->getMessageBody()->size(), good->getMessageBody()->size());
             EXPECT_NE(spoilt->getMessageBody()->view(), good->getMessageBody()->view());
         }},
        {"short-body", Fault::shortBody(),
         [&](ProbeClient& c, int32_t id) {
             auto frame = c.receiveFrame(2);
             ASSERT_TRUE(frame);
             auto cut = read(*frame);
             EXPECT_EQ(cut->getEventID(), id);
             ask(c);
             auto next = c.receiveFrame(2);
             ASSERT_TRUE(next);
             auto good = read(*next);
             ASSERT_TRUE(cut->getMessageBody() && good->getMessageBody());
             // Half is a whole-number division: a body of 101 bytes would be cut to 50.
             EXPECT_EQ(cut->getMessageBody()->size(), good->getMessageBody()->size() / 2);
         }},
        // A table answer many times longer than asked for, compressed to fit its frame.
        {"long-list", Fault::longList(5000),
         [](ProbeClient& c, int32_t id) {
             auto frame = c.receiveFrame(30);
             ASSERT_TRUE(frame);
             // 5000 rows in fewer than 20000 bytes is under 4 bytes a row, which repeated rows
             // reach only when compressed.
             EXPECT_LT(frame->size(), 5000u * 4);
             auto longer = read(*frame);
             EXPECT_EQ(longer->getEventID(), id);
             EXPECT_EQ(longer->getCompressId(), 1);
             ASSERT_FALSE(longer->readError());
             ASSERT_TRUE(longer->getMessageBody());
             ZkBusinessTable table(0, 0);
             ASSERT_TRUE(table.unpack(*longer->getMessageBody()));
             // The count includes row 0, which comes before the data rows, so 5000 rows of data
             // give 5001 and the last one is row 5000.
             EXPECT_EQ(table.getRowCount(), 5001);
             table.locateRow(5000);
             EXPECT_EQ(table.getString("seen"), "1000");
         }},
        // A small body that inflates past what any reader takes.
        {"inflate-bomb", Fault::inflateBomb(),
         [](ProbeClient& c, int32_t id) {
             auto frame = c.receiveFrame(30);
             ASSERT_TRUE(frame);
             EXPECT_LT(frame->size(), 256u * 1024);
             auto bomb = read(*frame);
             EXPECT_EQ(bomb->getEventID(), id);
             EXPECT_EQ(bomb->getCompressId(), 1);
             // The envelope must stay readable, so that the answer still finds its request by
             // event id. The body, however, is reported as an error and is not handed out.
             EXPECT_TRUE(bomb->readError());
             EXPECT_FALSE(bomb->getMessageBody());
         }},
        {"long-header", Fault::longHeader(3000000),
         [](ProbeClient& c, int32_t) {
             std::string bytes = c.receive(2);
             ASSERT_GE(bytes.size(), 4u);
             const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
             // The header is valid, with a right check byte and a length below the limit of
             // 3145728. A client can only find out by waiting that the announced bytes do not
             // come.
             EXPECT_EQ(ZkNetEvent::checkHeadAvailable(head, 4), 3000000);
             EXPECT_LT(bytes.size(), 3000000u) << "the ordinary answer follows, no more";
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ProbeClient c;
        connect(c);
        // The fault is set before the request goes out and applies once. Each case has a
        // connection of its own, so bytes left over from one fault do not reach the next.
        server().faults().set(104, 302, k.fault.once());
        int32_t id = ask(c);
        k.check(c, id);
        // After these faults the connection cannot be used for a second answer: it is closed, the
        // client cannot tell where the next frame begins, or the next answer would count as part
        // of the announced body.
        if (k.fault.kind == Fault::Kind::Close || k.fault.kind == Fault::Kind::BadCheck ||
            k.fault.kind == Fault::Kind::LongHeader)
            continue;
        answered(c, ask(c));
    }
}

// A close or a reset ends the connection instead of the answer, or follows the answer after
// its seconds, on either port; the client tells a reset from an orderly end.
TEST_F(SimServerTest, ConnectionsEndInOrderOrWithAResetInsteadOfOrAfterTheAnswer) {
    using Ending = ProbeClient::Ending;
    struct Case {
        const char* name;
        Fault fault;
        bool tls;
        bool answered;  // the answer comes before the end
        Ending ending;
    };
    // An ending either replaces the answer, and then no frame is read, or follows it after 0.3
    // seconds. The TLS rows check that a reset can still be told from an orderly end through the
    // encrypted connection.
    const Case cases[] = {
        {"close instead", Fault::close(), false, false, Ending::Orderly},
        {"reset instead", Fault::reset(), false, false, Ending::Reset},
        {"close later", Fault::closeLater(0.3), false, true, Ending::Orderly},
        {"reset later", Fault::resetLater(0.3), false, true, Ending::Reset},
        {"TLS: close later", Fault::closeLater(0.3), true, true, Ending::Orderly},
        {"TLS: reset instead", Fault::reset(), true, false, Ending::Reset},
        {"TLS: reset later", Fault::resetLater(0.3), true, true, Ending::Reset},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ProbeClient c;
        if (k.tls) {
            std::string why;
            ASSERT_TRUE(c.connectTls(kHost, server().ports().tls, server().caPath(), {}, {}, &why))
                << why;
        } else {
            connect(c);
        }
        server().faults().set(104, 302, k.fault.once());
        auto start = std::chrono::steady_clock::now();
        int32_t id = ask(c);
        if (k.answered) {
            auto frame = c.receiveFrame(30);
            ASSERT_TRUE(frame);
            EXPECT_EQ(read(*frame)->getEventID(), id);
        }
        EXPECT_EQ(c.waitEnded(30), k.ending);
        // The clock starts before the request, so an ending that comes later must take nearly its
        // full time: 0.3 seconds with a tenth of slack gives at least 0.27.
        EXPECT_GE(since(start), k.fault.seconds * 0.9);
        EXPECT_EQ(c.receive(0), "") << "nothing but the answer";
    }
}

TEST_F(SimServerTest, MergedAnswersComeInOneWrite) {
    ProbeClient c;
    connect(c);
    // Set for all functions and not just once, because the fault has to apply to both requests
    // before the pair goes out.
    server().faults().setForAll(Fault::merge(2));
    int32_t first = ask(c);
    EXPECT_EQ(c.receive(0.2), "") << "the first answer waits for the second";
    int32_t second = ask(c);
    // With a pause of 0 the read takes what has arrived and does not wait for more. Both answers
    // must therefore be in it, and the next line finds nothing left over.
    std::string both = c.receive(2, 0);
    auto a = c.receiveFrame(0);  // nothing left behind
    EXPECT_FALSE(a);
    // The header gives the body length without its own 4 bytes, so the second frame begins at
    // firstLength + 4. With a first body of 100 bytes that is offset 104.
    int32_t firstLength = ZkNetEvent::checkHeadAvailable(
        reinterpret_cast<const uint8_t*>(both.data()), static_cast<int32_t>(both.size()));
    ASSERT_GT(firstLength, 0);
    ASSERT_GT(both.size(), static_cast<size_t>(firstLength) + 4);
    EXPECT_EQ(read(both.substr(0, firstLength + 4))->getEventID(), first);
    EXPECT_EQ(read(both.substr(firstLength + 4))->getEventID(), second);
}

TEST_F(SimServerTest, AHeldAnswerWaitsForTheReleaseWhileLaterOnesGoOut) {
    ProbeClient c;
    connect(c);
    // The hold applies once, so it catches the first request and leaves the second alone. The
    // answers must therefore arrive in the opposite order to the requests.
    server().faults().set(104, 302, Fault::hold().once());
    int32_t held = ask(c);
    int32_t next = ask(c);
    auto first = c.receiveFrame(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(read(*first)->getEventID(), next) << "the held answer does not go first";
    server().releaseHeld();
    auto late = c.receiveFrame(2);
    ASSERT_TRUE(late);
    EXPECT_EQ(read(*late)->getEventID(), held);
    server().releaseHeld();
    EXPECT_FALSE(c.receiveFrame(0.1)) << "a release sends a held answer once";
}

// What a test may let the clock pass for: the requests left without a whole answer, those a
// hold keeps until the release, and those whose late answer a closed connection loses.
TEST_F(SimServerTest, TheRequestsKeptBackAreListed) {
    // Whether the request is listed, and then whether a hold keeps it.
    auto listed = [&](int32_t eventId) -> std::optional<bool> {
        for (const auto& w : server().withheld())
            if (w.eventId == eventId) return w.held;
        return std::nullopt;
    };
    // The log line comes once the request is dealt with.
    auto dealtWith = [&](int32_t eventId) {
        // The space after the number matters: without it, event 12 would also be found in a line
        // about event 123.
        return log_.waitFor("event=" + std::to_string(eventId) + " ").has_value();
    };
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        int32_t function;          // 999 has no handler, and goes unanswered
        std::optional<bool> held;  // none: not listed
    };
    const Case cases[] = {
        {"answered", std::nullopt, 302, std::nullopt},
        {"answered in pieces", Fault::split(3, 0.01), 302, std::nullopt},
        {"no answer", std::nullopt, 999, false},
        {"dropped", Fault::drop(), 302, false},
        {"closed instead of answered", Fault::close(), 302, false},
        {"a header announcing more than follows", Fault::longHeader(), 302, false},
        {"held", Fault::hold(), 302, true},
    };
    // Otherwise function 999 would get an error answer, and a request that was answered is not
    // listed.
    server().setSilentUnknown(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults left from the case before are cleared, since a fault set for 302 is not used up
        // by a case that asks for 999.
        server().faults().clearAll();
        if (c.fault) server().faults().set(104, 302, c.fault->once());
        ProbeClient probe;
        connect(probe);
        auto r = request({104, c.function, 7, {}, {}});
        ASSERT_TRUE(probe.send(r.frame));
        ASSERT_TRUE(dealtWith(r.eventId));
        // A request is logged before it is listed: the listing may follow a moment later.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Only a case that expects a listing waits for it. The others are checked once, because
        // nothing is expected to appear.
        while (c.held && listed(r.eventId) != c.held && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(listed(r.eventId), c.held);
        // Compared with a full optional on purpose: c.held by itself is also true when it holds
        // false, which means listed but not held.
        if (c.held == std::optional<bool>(true)) {
            server().releaseHeld();
            EXPECT_TRUE(probe.receiveFrame(2));
            EXPECT_EQ(listed(r.eventId), std::nullopt) << "released";
        }
    }

    // A delayed answer is not kept back while its connection lives, because it will still go out.
    // Closing the client before the 5 seconds are over turns it into a lost one.
    server().faults().set(104, 302, Fault::delay(5).once());
    ProbeClient probe;
    connect(probe);
    const int32_t late = ask(probe);
    ASSERT_TRUE(dealtWith(late));
    EXPECT_EQ(listed(late), std::nullopt) << "still on its way";
    probe.close();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop asks whether the request is listed at all, and the check after it asks how. The
    // limit of 30 seconds lies well beyond the delay of 5, whether the server notices the loss at
    // the close or when it tries to send.
    while (!listed(late) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(listed(late), false) << "lost with its connection";
}

TEST_F(SimServerTest, FaultsForOneFunctionOrForAll) {
    // This fault is for function 104/1 and stays set, so the answer to 104/302 shows that faults
    // are looked up by function.
    server().faults().set(104, 1, Fault::drop());
    ProbeClient c;
    connect(c);
    int32_t id = ask(c);  // 104/302 is not concerned
    auto frame = c.receiveFrame(2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(read(*frame)->getEventID(), id);

    server().faults().setForAll(Fault::drop());
    ask(c);
    EXPECT_EQ(c.receive(0.2), "");
}

TEST_F(SimServerTest, SpeaksFirstWhenAsked) {
    server().faults().setSpeakFirst(true);
    ProbeClient c;
    connect(c);
    // The client has sent nothing at this point. The first bytes on the wire are the server's own
    // keep-alive message.
    EXPECT_EQ(c.receive(2), std::string(ZkCMPPacket().pack().view()));
}

TEST_F(SimServerTest, LogMasksSecrets) {
    ProbeClient c;
    connect(c);
    // Secrets stand in both parts of a request, the token in the reserved fields and the passwords
    // and the code among the columns. An ordinary field in each part shows that masking goes by
    // name and does not hide everything.
    auto r = request({104,
                      302,
                      1,
                      {{"vtk", "token-XYZ"}, {"markid", "mark-1"}},
                      {{"fund_account", "1000"},
                       {"password", "pw-111"},
                       {"new_trade_pwd", "pw-222"},
                       {"sms_verify_code", "654321"}}});
    ASSERT_TRUE(c.send(r.frame));
    ASSERT_TRUE(c.receiveFrame(2));
    auto line = log_.waitFor("event=" + std::to_string(r.eventId));
    ASSERT_TRUE(line);
    for (const char* secret : {"token-XYZ", "pw-111", "pw-222", "654321"}) {
        EXPECT_EQ(line->find(secret), std::string::npos) << *line;
    }
    for (const char* shown : {"vtk=***", "password=***", "new_trade_pwd=***", "sms_verify_code=***",
                              "fund_account=1000", "markid=mark-1", "104/302"}) {
        EXPECT_NE(line->find(shown), std::string::npos) << shown << " in " << *line;
    }
}

TEST_F(SimServerTest, BadClientsAreRefusedAndTheNextIsServed) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
        bool closedByServer;
    };
    uint8_t big[4];
    // A correct header that announces one byte more than the limit, 3145728 + 1. The check byte is
    // right, so the refusal must come from the length alone.
    ZkNetEvent::writeHead(big, ZkNetEvent::kMaxFrameBody + 1);
    std::string half = request({104, 302, 1, {}, {{"fund_account", "1"}}}).frame;
    // The header still announces the full body, so the server goes on waiting for the rest. This
    // is why the case ends by the client leaving and not by the server.
    half.resize(half.size() / 2);
    // The s suffix keeps the zero bytes, at which a plain C string would end. The text "1=99" is a
    // separate literal because a hex escape takes in the digits after it, and \x04 followed by 1
    // would be read as one escape. Its header is correct for 4 bytes, so the server gets as far as
    // reading the message.
    const Case cases[] = {
        {"garbage", "GET / HTTP/1.1\r\n\r\n", "wrong check byte", true},
        {"oversized header", std::string(reinterpret_cast<char*>(big), 4), "3145729 bytes", true},
        {"empty frame", "\x00\x00\x00\x00"s, "announces 0 bytes", true},
        {"not a message",
         "\x04\x00\x00\x04"
         "1=99"s,
         "unreadable request", true},
        {"half a frame, then gone", half, "unfinished frame", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        {
            ProbeClient bad;
            connect(bad);
            ASSERT_TRUE(bad.send(k.bytes));
            if (k.closedByServer) {
                EXPECT_TRUE(bad.waitClosed(2));
            }
        }
        // The client above goes out of scope first, which closes its connection. For the half
        // frame this is what makes the server log it as unfinished.
        EXPECT_TRUE(log_.waitFor(k.logged)) << testing::PrintToString(log_.all());
        ProbeClient next;
        connect(next);
        int32_t id = ask(next);
        auto frame = next.receiveFrame(2);
        ASSERT_TRUE(frame);
        EXPECT_EQ(read(*frame)->getEventID(), id);
    }
}

TEST_F(SimServerTest, TlsPortServesTheSameHandlers) {
    ProbeClient c;
    std::string why;
    // The client checks the server against the simulator's own authority, whose certificate lies
    // at caPath(). The two empty arguments mean that it shows no certificate of its own.
    ASSERT_TRUE(c.connectTls(kHost, server().ports().tls, server().caPath(), {}, {}, &why)) << why;
    int32_t id = ask(c);
    auto frame = c.receiveFrame(2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(read(*frame)->getEventID(), id);
    EXPECT_TRUE(log_.waitFor("tls#"));
}

TEST_F(SimServerTest, HttpPortsAnswerPostOrvo) {
    // One request is sent many times, each time on a new HTTP call, so the same event id is
    // expected in the answers further down.
    auto r = request({0, 32, 9, {}, {}});
    for (bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        uint16_t port = https ? server().ports().https : server().ports().http;
        std::string ca = https ? server().caPath() : "";
        std::string why;
        auto reply = sim::httpPost(kHost, port, "/orvo", r.frame, ca, 5, &why);
        ASSERT_TRUE(reply) << why;
        EXPECT_EQ(reply->status, 200);
        auto answer = read(reply->body);
        EXPECT_EQ(answer->getEventID(), r.eventId);
        EXPECT_EQ(answer->getSenderId(), 9);
        EXPECT_EQ(answer->getFunctionId(), 32);
    }
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    // A wrong path gives 404, a body that is no whole frame gives 400, and one that is too large
    // gives 413. The largest frame is its 4 header bytes plus the body limit, so adding 5 to that
    // limit is one byte too many.
    const Case refused[] = {
        {"/other", r.frame, 404},
        {"/orvo", "junk", 400},
        {"/orvo", "", 400},
        {"/orvo", r.frame.substr(0, 10), 400},
        {"/orvo", std::string(ZkNetEvent::kMaxFrameBody + 5, 'x'), 413},
    };
    for (const auto& k : refused) {
        SCOPED_TRACE(k.path + " "s + std::to_string(k.body.size()));
        std::string why;
        auto reply = sim::httpPost(kHost, server().ports().http, k.path, k.body, "", 5, &why);
        ASSERT_TRUE(reply) << why;
        EXPECT_EQ(reply->status, k.status);
    }
    // A dropped answer leaves the body empty; a spoilt one comes with a wrong check byte.
    server().faults().set(0, 32, Fault::drop().once());
    auto dropped = sim::httpPost(kHost, server().ports().http, "/orvo", r.frame);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->body, "");
    server().faults().set(0, 32, Fault::badCheck().once());
    auto spoilt = sim::httpPost(kHost, server().ports().http, "/orvo", r.frame);
    ASSERT_TRUE(spoilt);
    EXPECT_EQ(ZkNetEvent::checkHeadAvailable(ZkByteData::initWith_Length(spoilt->body)), 0);
    // A delayed answer comes late but whole; a closing fault leaves no reply at all.
    server().faults().set(0, 32, Fault::delay(0.2).once());
    auto start = std::chrono::steady_clock::now();
    auto late = sim::httpPost(kHost, server().ports().http, "/orvo", r.frame);
    ASSERT_TRUE(late);
    EXPECT_GE(since(start), 0.18);
    EXPECT_EQ(read(late->body)->getEventID(), r.eventId);
    server().faults().set(0, 32, Fault::close().once());
    // With the connection closed there is no status line either, so the call itself fails. A
    // dropped answer, by contrast, still gives a reply with an empty body.
    EXPECT_FALSE(sim::httpPost(kHost, server().ports().http, "/orvo", r.frame));
}

TEST(SimServerOwnTest, ClientCertificateRequiredWhenAsked) {
    zktest::TempDir dir;
    sim::ServerOptions options;
    // The folder is named here because the client's identity is made from it further down. It must
    // be the folder this server runs on for the certificate to be accepted.
    options.dataDir = dir.path("sim");
    options.requireClientCert = true;
    sim::Server server(options);
    server.log().setSink([](const std::string&) {});
    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    auto auth = request({0, 32, std::nullopt, {}, {}});
    {
        ProbeClient anonymous;
        bool shook = anonymous.connectTls(kHost, server.ports().tls, server.caPath());
        // The refusal comes in the handshake or, with TLS 1.3, right after it.
        if (shook) {
            anonymous.send(auth.frame);
            // A finished handshake is not yet a refusal that failed; what counts is that the
            // request gets no answer.
            EXPECT_FALSE(anonymous.receiveFrame(2));
        }
    }
    // The same request is then sent with this certificate. Its answer shows that the lack of one
    // was the reason for the refusal above.
    ASSERT_TRUE(sim::makeClientIdentity(options.dataDir, dir.path("client.p12"), "secret", &why))
        << why;
    ProbeClient known;
    ASSERT_TRUE(known.connectTls(kHost, server.ports().tls, server.caPath(), dir.path("client.p12"),
                                 "secret", &why))
        << why;
    ASSERT_TRUE(known.send(auth.frame));
    auto frame = known.receiveFrame(2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(read(*frame)->getEventID(), auth.eventId);
}

// Three clients are caught at different points: one waits for an answer 30 seconds away, one has
// sent 5 bytes of a frame, and one has not begun its TLS handshake. The stop must end each of
// these waits and not sit them out, which the limit of 2 seconds shows.
TEST(SimServerOwnTest, StopsPromptlyWithClientsMidway) {
    sim::Server server;
    server.log().setSink([](const std::string&) {});
    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    server.faults().set(0, 32, Fault::delay(30));
    auto auth = request({0, 32, std::nullopt, {}, {}});
    ProbeClient waiting;  // its answer is due long after the stop
    ASSERT_TRUE(waiting.connect(kHost, server.ports().tcp));
    ASSERT_TRUE(waiting.send(auth.frame));
    ProbeClient halfway;  // half a frame sent
    ASSERT_TRUE(halfway.connect(kHost, server.ports().tcp));
    ASSERT_TRUE(halfway.send(auth.frame.substr(0, 5)));
    ProbeClient silent;  // TLS port, no handshake
    ASSERT_TRUE(silent.connect(kHost, server.ports().tls));
    // The path is copied while the server runs, to look for the folder after the stop. No data
    // folder was given in the options, so the server made this one itself and has to remove it.
    std::string dataDir = server.dataDir();
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/ca.pem"));

    auto start = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(since(start), 2.0);
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(waiting.waitClosed(2));
    EXPECT_TRUE(halfway.waitClosed(2));
    EXPECT_FALSE(std::filesystem::exists(dataDir)) << "its own temporary folder goes with it";
}

TEST(SimServerOwnTest, RefusesHostsOffLoopback) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {{"127.0.0.1", true},    {"127.0.0.2", true}, {"::1", true},
                          {"localhost", true},    {"0.0.0.0", false},  {"10.0.0.8", false},
                          {"example.org", false}, {"", false}};
    for (const auto& k : cases) {
        EXPECT_EQ(sim::Server::isLoopbackHost(k.host), k.loopback) << k.host;
    }
    sim::ServerOptions options;
    options.host = "0.0.0.0";
    sim::Server server(options);
    std::string why;
    // The refusal comes from start(), with a reason, and not from the constructor.
    EXPECT_FALSE(server.start(&why));
    EXPECT_NE(why.find("not a loopback address"), std::string::npos) << why;
}

TEST(SimServerOwnTest, ABusyPortIsReported) {
    sim::Server first;
    ASSERT_TRUE(first.start());
    sim::ServerOptions options;
    // The first server is still running and holds this port, so the second cannot listen on it.
    options.tlsPort = first.ports().tls;
    sim::Server second(options);
    std::string why;
    EXPECT_FALSE(second.start(&why));
    EXPECT_FALSE(second.running());
    // The message must name both the kind of port and its number, so that a user with several
    // ports set knows which one to change.
    EXPECT_NE(why.find("TLS port " + std::to_string(options.tlsPort)), std::string::npos) << why;
}

}  // namespace

TEST(SimServerOwnTest, ServerParametersGivenToTheSimulatorReplaceOrJoinTheDefaults) {
    zktest::TempDir dir;
    sim::ServerOptions options;
    options.dataDir = dir.path("sim");
    // One key that the server has by default and one that it has not, to tell replacing from
    // adding.
    options.serverParams = {{"reg_support_show", "true"}, {"reg_mode", "2"}};
    sim::Server server(options);
    server.log().setSink([](const std::string&) {});
    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    ProbeClient c;
    ASSERT_TRUE(c.connect(kHost, server.ports().tcp, &why)) << why;
    auto r = request({104, 300, 1, {}, {}});
    ASSERT_TRUE(c.send(r.frame));
    auto frame = c.receiveFrame(2);
    ASSERT_TRUE(frame);
    ZkBusinessTable table(104, 300);
    ASSERT_TRUE(table.unpack_unData(300, read(*frame)->getMessageBody()));
    // The values are collected in a list for each key, so a default left standing beside its
    // replacement would show as two entries. A plain map from key to value would hide that.
    std::map<std::string, std::vector<std::string>> values;
    for (int32_t row = 0; row < table.getRowCount(); ++row) {
        table.locateRow(row);
        values[table.getString("key")].push_back(table.getString("value"));
    }
    // The exact lists check both the value and that the key occurs once. The last one shows that
    // giving some parameters leaves the other defaults in place.
    EXPECT_EQ(values["reg_support_show"], std::vector<std::string>{"true"});  // replaced, once
    EXPECT_EQ(values["reg_mode"], std::vector<std::string>{"2"});             // added
    EXPECT_EQ(values["version"], std::vector<std::string>{"1"});              // kept
}
