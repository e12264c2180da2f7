// The quote push manager on its own: subscriptions are caught where they would be sent, pushes are
// handed in as the TCP manager hands them, and deliveries are made by the main loop.
#include "net/ZkAutoPushManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AutoPushPage.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace std::string_literals;

constexpr int16_t kShanghaiA = 0x1101;
constexpr int16_t kShenzhenA = 0x1201;
constexpr int32_t kRealtime = ZkAutoPushManager::kPushTypeRealtime;
constexpr int32_t kCapitalFlow = ZkAutoPushManager::kPushTypeCapitalFlow;

using Page = zknettest::AutoPushPage;

std::shared_ptr<ZkCodeInfo> code(const std::string& text, int16_t type = kShanghaiA) {
    return ZkCodeInfo::initWithCode_AndType(text, type);
}

// Implements only the delegate: it cannot say what it wants.
class DelegateOnly : public ZkAutoPushDelegate {
public:
    void onAutoPushDataArrived(const ZkAutoPushRecords&) override { called = true; }
    bool called = false;
};

// Counts its arrivals where the count outlives it.
class CountingPage : public Page {
public:
    // The counter is shared with the test, which can still read it after the page itself has been
    // released.
    explicit CountingPage(std::shared_ptr<int> calls) : calls_(std::move(calls)) {}
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override {
        ++*calls_;
        Page::onAutoPushDataArrived(records);
    }

private:
    std::shared_ptr<int> calls_;
};

// Unregisters itself from its destructor, by address, as page bases do on release.
class SelfUnregisteringPage : public Page {
public:
    ~SelfUnregisteringPage() override {
        // While the destructor runs, no shared pointer to the page can be had any more, so the
        // manager has to find the registration by the plain address.
        ZkAutoPushManager::shareInstance()->unregisterWithDelegate(
            static_cast<ZkAutoPushDelegate*>(this));
    }
};

std::shared_ptr<ZkRealtimeData> realtime(const std::string& text, int32_t price,
                                         int16_t type = kShanghaiA) {
    // Only the price is filled in. The tests use it as a mark that tells one push from another
    // once the record has gone through the wire format and back.
    auto market = std::make_shared<ZkStockRealtimeData>();
    market->setNewPrice(price);
    return std::make_shared<ZkRealtimeData>(code(text, type), std::make_shared<ZkStockOtherData>(),
                                            market);
}

std::shared_ptr<ZkCapitalFlowStruct> flow(const std::string& text, int32_t inCount,
                                          int32_t date = 0) {
    auto record = std::make_shared<ZkCapitalFlowStruct>();
    record->setStockCode(code(text));
    record->setAmountInCount(inCount);
    record->setEndDate(date);
    return record;
}

// A record of the trading minute `minute` of its day.
std::shared_ptr<ZkRealtimeData> atMinute(const std::string& text, int16_t minute) {
    // The price follows from the minute, so minute 240 gives 1240 and records of different minutes
    // also differ in price.
    auto record = realtime(text, 1000 + minute);
    record->getOtherData()->setTime(minute);
    return record;
}

// A pushed frame as the server sends it: event id 0.
ZkByteData pushFrame(int32_t functionId, const std::optional<std::string>& body,
                     int32_t errorNo = 0, int32_t returnCode = 0) {
    auto event = ZkNetEvent::init();
    event->setSubSystemNo(109);
    event->setFunctionId(functionId);
    // Without a value the event gets no message body at all, which the tests treat as a different
    // case from a body that is cut short.
    if (body) {
        event->setMessageBody_charSet(
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(*body)), pf::kEncodingUtf8);
    }
    if (errorNo) event->setErrorNO(errorNo);
    if (returnCode) event->setRetunCode(returnCode);
    return event->pack();
}

// The same as the TCP manager hands it on, read back from the wire.
std::shared_ptr<ZkNetEvent> pushEvent(int32_t functionId, const std::optional<std::string>& body,
                                      int32_t errorNo = 0, int32_t returnCode = 0) {
    // Packing and reading back puts the test event through the same wire format as a real frame,
    // so a field lost on the way would show up here.
    return ZkNetEvent::initWithDataStream_WithHead(pushFrame(functionId, body, errorNo, returnCode),
                                                   true);
}

// Frames one after the other, as one read of the connection gives them.
pf::Bytes oneRead(const std::vector<ZkByteData>& frames) {
    pf::Bytes bytes;
    // The frames stand back to back with nothing between them, so the reader has to find each
    // boundary from the frame's own header.
    for (const auto& f : frames) bytes.insert(bytes.end(), f.data(), f.data() + f.getDatalen());
    return bytes;
}

std::string realtimeBody(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    // The string copies the bytes before the temporary byte data behind the view is gone.
    return std::string(ZkQuoteAutoPush::toBytes(records).view());
}

std::string flowBody(const std::vector<std::shared_ptr<ZkCapitalFlowStruct>>& records) {
    return std::string(ZkCapitalFlowData::toBytes(ZkQuoteDatahead(), records).view());
}

// What a sent subscription asks the server for: the reserved pair "1" and the sender id.
struct Sent {
    std::string pair;
    int32_t senderId = 0;
    int32_t subSystemNo = 0;
    // Compares all three fields, so an expectation on a list of sent subscriptions checks text,
    // sender, sub-system, number and order at once.
    bool operator==(const Sent&) const = default;
};

// Lets the test library print a subscription in readable form when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "{" << s.pair << ", sender " << s.senderId << ", sub-system " << s.subSystemNo
               << "}";
}

// Fixture that replaces the sending of subscriptions with a list in memory. Pushes go in through
// the manager's listener call or through a TCP manager made by the test, and deliveries are made
// when a test runs the main loop.
class ZkAutoPushManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Table tests call SetUp again for each case, so it must leave nothing of the case before:
        // a new instance, without registrations or a last error, and with the recording sender set
        // again.
        ZkAutoPushManager::resetForTesting();
        manager = ZkAutoPushManager::shareInstance();
        manager->setSenderForTesting([this](const std::shared_ptr<ZkNetEvent>& event) {
            event->pack();
            // An event without the reserved pair is recorded as (none), so it shows as a plain
            // mismatch instead of an exception from the lookup.
            sent.push_back(
                {event->reservedPairs().count("1") ? event->reservedPairs().at("1") : "(none)",
                 event->getSenderId(), event->getSubSystemNo()});
            return true;
        });
    }
    void TearDown() override { ZkAutoPushManager::resetForTesting(); }

    // The controller's TCP manager as far as pushes go: it cuts what its connection reads and
    // hands the pushes to the push manager.
    std::shared_ptr<ZkNetworkManager> tcpManager() {
        auto tcp = ZkNetworkManager::initWithNoRetainListener();
        tcp->setManualRetryConnect(true);
        // The listener is the manager of this moment. A test that calls SetUp again must therefore
        // make its TCP manager afterwards, or the pushes would go to the instance before.
        tcp->addPushNetworkListener(manager);
        return tcp;
    }

    // Hands out the list and leaves it empty, so each expectation sees only what was sent since
    // the last call.
    std::vector<Sent> takeSent() { return std::exchange(sent, {}); }
    // Gives 0 both for a push type without an entry and for a code missing from it. The tests look
    // up with newly made code objects, so the match has to go by the security and not by the
    // pointer.
    int count(int32_t pushType, const std::shared_ptr<ZkCodeInfo>& c) {
        auto map = manager->pushCodesMap();
        auto type = map.find(std::to_string(pushType));
        if (type == map.end()) return 0;
        auto it = type->second.find(c);
        return it == type->second.end() ? 0 : it->second;
    }
    // Lets every delivery that the queue handed over be made.
    void deliver() {
        // The order matters: the workers must have handed their deliveries over before the main
        // loop is drained, or the loop could be found empty too early.
        manager->waitUntilHandedOverForTesting();
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    std::shared_ptr<Page> page(int32_t pushType, std::vector<std::shared_ptr<ZkCodeInfo>> codes) {
        auto p = std::make_shared<Page>();
        p->wanted[pushType] = std::move(codes);
        return p;
    }

    // Declared ahead of the manager, so it is destroyed after the fixture's reference to it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<ZkAutoPushManager> manager;
    std::vector<Sent> sent;
};

// ---- reference counts and subscriptions

TEST_F(ZkAutoPushManagerTest, TwoPagesOnOneCodeShareOneSubscriptionUntilTheLastLeaves) {
    auto first = page(kRealtime, {code("600000")});
    auto second = page(kRealtime, {code("600000")});

    manager->registerWithDelegate(first);
    // A real-time subscription starts with 101 and a dash, lists the prefixed codes and ends with
    // a hash sign; the sender id is 101 as well.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600000#", 101, 0}}));
    manager->registerWithDelegate(second);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(count(kRealtime, code("600000")), 2);

    manager->unregisterWithDelegate(first);
    EXPECT_TRUE(takeSent().empty()) << "the code stays subscribed for the second page";
    EXPECT_EQ(count(kRealtime, code("600000")), 1);

    manager->unregisterWithDelegate(second);
    // When the last code leaves, the type is cancelled: the text is the bare number without a
    // list, and the sender id is 0.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101", 0, 0}}));
    EXPECT_EQ(count(kRealtime, code("600000")), 0);
    EXPECT_EQ(manager->modelCount("101"), 0u);
}

TEST_F(ZkAutoPushManagerTest, ReRegisteringSendsOnlyWhenTheSubscribedSetChanges) {
    auto p = page(kRealtime, {code("600000"), code("000001", kShenzhenA)});
    manager->registerWithDelegate(p);
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600000,SZ000001#", 101, 0}}));

    manager->registerWithDelegate(p);
    EXPECT_TRUE(takeSent().empty()) << "same codes";

    // A code both before and after never drops out on the way; the whole list goes again.
    p->wanted[kRealtime] = {code("000001", kShenzhenA), code("600036")};
    manager->registerWithDelegate(p);
    // The page lists the Shenzhen code first, yet the Shanghai one leads in the text: the order
    // does not follow the page's list. One message replaces the whole set, so there is no separate
    // cancellation of 600000.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600036,SZ000001#", 101, 0}}));
    EXPECT_EQ(count(kRealtime, code("000001", kShenzhenA)), 1);
    EXPECT_EQ(count(kRealtime, code("600000")), 0);
    // Registering again updates the page's one entry. A second entry would count its codes twice
    // and keep them subscribed after the page left.
    EXPECT_EQ(manager->modelCount("101"), 1u);

    // An empty list keeps the registration as it was.
    p->wanted[kRealtime] = {};
    // A page that wants nothing any more therefore has to unregister; emptying its list and
    // registering again does not release its codes.
    manager->registerWithDelegate(p);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(count(kRealtime, code("600036")), 1);
}

TEST_F(ZkAutoPushManagerTest, SubscriptionTextFollowsTheExchange) {
    struct Case {
        int16_t type;
        std::string code;
        std::string pair;  // what the first registration sends
    };
    const Case cases[] = {
        {0x1101, "600000", "101-SH600000#"},
        {0x1200, "399001", "101-SZ399001#"},
        {0x2100, "00700", "101-HM00700#"},
        {0x2201, "08001", "101-HE08001#"},
        {0x2300, "HSI", "101-HIHSI#"},
        {0x4100, "a1501", "101-F1a1501#"},
        {0x4201, "cu1501", "101-F2cu1501#"},
        {0x4300, "SR501", "101-F3SR501#"},
        {0x4500, "IF1501", "101-F4IF1501#"},
        // No prefix: the list is empty, so the type is cancelled instead.
        {static_cast<int16_t>(0x8000), "USDCNY", "101"},
        {0x1000, "000000", "101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new manager for each case keeps the codes of the earlier cases out of the text that is
        // compared.
        SetUp();
        // The page lives only until the end of this statement, so the subscription has to be sent
        // during the registration call itself.
        manager->registerWithDelegate(page(kRealtime, {code(c.code, c.type)}));
        auto s = takeSent();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].pair, c.pair);
    }
}

TEST_F(ZkAutoPushManagerTest, CapitalFlowSubscriptionsGoTheirOwnWay) {
    auto p = std::make_shared<Page>();
    p->wanted[kRealtime] = {code("600000")};
    p->wanted[kCapitalFlow] = {code("600000"), code("600036")};
    manager->registerWithDelegate_pushType(p, kCapitalFlow);
    // The capital-flow text differs in three ways: it starts with 105, its sender id is 102, and
    // no hash sign ends the list.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"105-SH600000,SH600036", 102, 0}}));
    manager->registerWithDelegate(p);
    // The second registration sends the real-time list alone; the capital-flow subscription
    // already sent is not repeated.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600000#", 101, 0}}));

    // Leaving one type leaves the other alone.
    manager->unregisterWithDelegate_pushType(p, kCapitalFlow);
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"105", 0, 0}}));
    EXPECT_EQ(count(kRealtime, code("600000")), 1);
    EXPECT_EQ(manager->modelCount("101"), 1u);

    // A type nobody serves counts codes in but sends nothing.
    auto odd = page(103, {code("600000")});
    // The page does have a code, so it is the push type and not an empty list that keeps anything
    // from being sent, both on the way in and on the way out.
    manager->registerWithDelegate_pushType(odd, 103);
    manager->unregisterWithDelegate_pushType(odd, 103);
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(ZkAutoPushManagerTest, MissingPagesAndPagesWithoutCodesAreIgnored) {
    manager->registerWithDelegate(nullptr);
    manager->unregisterWithDelegate(std::shared_ptr<ZkAutoPushDelegate>());
    auto delegateOnly = std::make_shared<DelegateOnly>();
    manager->registerWithDelegate(delegateOnly);
    manager->registerWithDelegate(page(kRealtime, {}));
    // A list that holds only a null code counts as no code, so not even an entry for the push type
    // is made.
    manager->registerWithDelegate(page(kRealtime, {nullptr}));
    // Never registered: nothing to take back.
    manager->unregisterWithDelegate(page(kRealtime, {code("600000")}));
    EXPECT_TRUE(takeSent().empty());
    // Not even an empty entry may remain for a type, because a forced send would turn such an
    // entry into a cancellation.
    EXPECT_TRUE(manager->pushCodesMap().empty());
}

TEST_F(ZkAutoPushManagerTest, ForceToSendRequestSendsEveryTypeAgain) {
    manager->forceToSendRequest();
    EXPECT_TRUE(takeSent().empty()) << "no registration";

    auto p = std::make_shared<Page>();
    p->wanted[kRealtime] = {code("600000")};
    p->wanted[kCapitalFlow] = {code("600036")};
    manager->registerWithDelegate(p);
    manager->registerWithDelegate_pushType(p, kCapitalFlow);
    takeSent();
    manager->forceToSendRequest();
    // One message goes out for each registered type, with the same text as at registration, the
    // real-time one first.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600000#", 101, 0}, {"105-SH600036", 102, 0}}));

    // After everyone left, the type's empty count map sends its cancellation again.
    manager->unregisterWithDelegate(p);
    manager->unregisterWithDelegate_pushType(p, kCapitalFlow);
    takeSent();
    manager->forceToSendRequest();
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101", 0, 0}, {"105", 0, 0}}));
}

TEST_F(ZkAutoPushManagerTest, RemoveAllPushCancelsSubscriptionsAndQueuedDeliveries) {
    auto p = std::make_shared<Page>();
    p->wanted[kRealtime] = {code("600000")};
    p->wanted[kCapitalFlow] = {code("600000")};
    manager->registerWithDelegate(p);
    manager->registerWithDelegate_pushType(p, kCapitalFlow);
    takeSent();
    ASSERT_TRUE(manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)}))));
    // The delivery now waits in the main loop, so the removal has to stop one that has already
    // left the queue, not just one still in it.
    manager->waitUntilHandedOverForTesting();

    manager->removeAllPush();
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101", 0, 0}, {"105", 0, 0}}));
    deliver();
    EXPECT_TRUE(p->arrivals.empty());
    EXPECT_TRUE(manager->pushCodesMap().empty());
    // With no registration left the push has no taker, which the manager reports by returning
    // false.
    EXPECT_FALSE(manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 2)}))));
    manager->forceToSendRequest();
    // This differs from pages leaving one by one: the removal also drops the types' empty entries,
    // so a forced send has nothing to cancel.
    EXPECT_TRUE(takeSent().empty());
}

// ---- delivery

TEST_F(ZkAutoPushManagerTest, EachPageGetsItsOwnRecordsOnTheMainThread) {
    auto both = page(kRealtime, {code("600000"), code("600036")});
    auto one = page(kRealtime, {code("600036")});
    auto none = page(kRealtime, {code("601398")});
    manager->registerWithDelegate(both);
    manager->registerWithDelegate(one);
    manager->registerWithDelegate(none);

    // The result is true because at least one page follows a security of the push. 600519 has no
    // follower, so its record reaches nobody.
    EXPECT_TRUE(manager->onNetResponse(pushEvent(
        101, realtimeBody({realtime("600000", 1), realtime("600036", 2), realtime("600519", 3)}))));
    deliver();
    // Both records come in one call, not in one call for each security.
    EXPECT_EQ(both->arrivedCodes(), (std::vector<std::string>{"600000,600036"}));
    EXPECT_EQ(one->arrivedCodes(), (std::vector<std::string>{"600036"}));
    EXPECT_TRUE(none->arrivals.empty()) << "no record of its securities: not called";
    EXPECT_FALSE(both->offMainThread);
    EXPECT_FALSE(one->offMainThread);
}

TEST_F(ZkAutoPushManagerTest, TheLaterRecordOfASecurityWins) {
    auto p = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(p);
    manager->onNetResponse(
        pushEvent(101, realtimeBody({realtime("600000", 100), realtime("600000", 200)})));
    deliver();
    ASSERT_EQ(p->arrivals.size(), 1u);
    // The two records of 600000 are merged before the delivery, so the page sees one record with
    // the price 200 and never the 100.
    ASSERT_EQ(p->arrivals[0].size(), 1u);
    auto record = std::dynamic_pointer_cast<ZkRealtimeData>(p->arrivals[0][0]);
    ASSERT_TRUE(record && record->getData());
    EXPECT_EQ(record->getData()->getNewPrice(), 200);
}

TEST_F(ZkAutoPushManagerTest, CapitalFlowComesAsFunction105Only) {
    auto p = page(kCapitalFlow, {code("600000"), code("600036"), code("601398")});
    manager->registerWithDelegate_pushType(p, kCapitalFlow);
    const std::string body = flowBody({flow("600000", 7), flow("601398", 9)});

    // 102 is the sender id of the capital-flow subscription, but the pushes themselves arrive as
    // function 105; the two numbers must not be mixed up.
    EXPECT_FALSE(manager->onNetResponse(pushEvent(102, body))) << "102 is no push function";
    EXPECT_TRUE(manager->onNetResponse(pushEvent(105, body)));
    deliver();
    EXPECT_EQ(p->arrivedCodes(), (std::vector<std::string>{"600000,601398"}));

    // Real-time records do not reach a page registered for capital flow only.
    EXPECT_FALSE(manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)}))));
    deliver();
    // The count is still the one delivery from the capital-flow push above.
    EXPECT_EQ(p->arrivals.size(), 1u);
}

TEST_F(ZkAutoPushManagerTest, PushesWithAnErrorAreIgnored) {
    auto p = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(p);
    const std::string body = realtimeBody({realtime("600000", 1)});
    // The body is sound in both cases, so it is the error number here, and the return code in the
    // next line, that makes the manager refuse the push.
    EXPECT_FALSE(manager->onNetResponse(pushEvent(101, body, -102)));
    EXPECT_FALSE(manager->onNetResponse(pushEvent(101, body, 0, 1)));
    EXPECT_FALSE(manager->onNetResponse(nullptr));
    deliver();
    EXPECT_TRUE(p->arrivals.empty());
}

TEST_F(ZkAutoPushManagerTest, BadBodiesGiveAnErrorAndOnlyTheWholeRecords) {
    const std::string two = realtimeBody({realtime("600000", 1), realtime("600036", 2)});
    std::string sizeThree = two;
    // The body starts with four bytes of push type, and the record count follows at byte 4. The
    // count now claims three records while two are there.
    sizeThree[4] = 3;
    const std::string flows = flowBody({flow("600000", 1), flow("600036", 2)});
    struct Case {
        const char* name;
        int32_t functionId;
        std::optional<std::string> body;
        std::string delivered;  // codes of the one delivery, "" for none
        bool error;
    };
    // Delivery and error are checked apart, since a damaged body can give both: whole records
    // ahead of the damage still arrive. The bodies written out here need the string suffix,
    // because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"no body", 101, std::nullopt, "", true},
        {"header cut short", 101, "\x65\x00\x00"s, "", true},
        {"size 3, two records", 101, sizeThree, "600000,600036", true},
        {"cut inside the second record", 101, two.substr(0, two.size() - 1), "600000", true},
        {"another push type inside", 101, "\x66\x00\x00\x00\x02\x00"s + two.substr(6), "", false},
        {"capital-flow head cut short", 105, "\x01\x02"s, "", true},
        {"capital-flow record cut short", 105, flows.substr(0, flows.size() - 10), "600000", true},
        {"whole", 101, two, "600000,600036", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto p = std::make_shared<Page>();
        p->wanted[kRealtime] = {code("600000"), code("600036")};
        // The page follows both types with the same codes, so one setup serves the real-time and
        // the capital-flow cases.
        p->wanted[kCapitalFlow] = p->wanted[kRealtime];
        manager->registerWithDelegate(p);
        manager->registerWithDelegate_pushType(p, kCapitalFlow);
        manager->onNetResponse(pushEvent(c.functionId, c.body));
        deliver();
        // An empty text stands for no call at all, not for a call with an empty list.
        EXPECT_EQ(p->arrivedCodes(), c.delivered.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.delivered});
        auto error = manager->lastPushError();
        // A body that names another push type is passed over without an error, unlike one that is
        // cut short.
        EXPECT_EQ(error.has_value(), c.error);
        if (error) {
            EXPECT_FALSE(error->reason.empty());
        }
    }
}

TEST_F(ZkAutoPushManagerTest, DeliveriesKeepThePushOrder) {
    auto p = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(p);
    // More pushes than the queue runs at once, so that its workers race to hand them over.
    for (int price = 1; price <= 40; ++price) {
        // The price doubles as a sequence number, so the check below finds any two deliveries that
        // changed places.
        manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", price)})));
    }
    // Each waits for the main thread, and none is kept once made.
    EXPECT_EQ(manager->pendingDeliveries(), 40u);
    deliver();
    EXPECT_EQ(manager->pendingDeliveries(), 0u);
    ASSERT_EQ(p->arrivals.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(p->arrivals[i][0]);
        EXPECT_EQ(record->getData()->getNewPrice(), i + 1);
    }
}

// ---- the pushes of one read

// What each page was told, in the order the pages were called, as "page: price" or
// "page: new day".
class LoggingPage : public Page {
public:
    // The pages share one log. Each page's own arrivals would show the order within that page, but
    // not which page was called first.
    LoggingPage(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override {
        for (const auto& r : records) {
            auto record = std::dynamic_pointer_cast<ZkRealtimeData>(r);
            log_->push_back(name_ + ": " + record->getCodeInfo()->getCode() + " " +
                            std::to_string(record->getData()->getNewPrice()));
        }
        // The base class goes on recording, so its arrivals and its thread check stay usable
        // beside the log.
        Page::onAutoPushDataArrived(records);
    }
    void onTradingDayBegan(const ZkAutoPushRecords& records) override {
        log_->push_back(name_ + ": new day");
        Page::onTradingDayBegan(records);
    }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

TEST_F(ZkAutoPushManagerTest, TheFramesOfOneReadReachEveryPageInOrderInOneHandOver) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto a = std::make_shared<LoggingPage>("a", log);
    auto b = std::make_shared<LoggingPage>("b", log);
    a->wanted[kRealtime] = {code("600000"), code("600036")};
    b->wanted[kRealtime] = {code("600000")};
    manager->registerWithDelegate(a);
    manager->registerWithDelegate(b);
    auto tcp = tcpManager();
    auto at = [](const std::string& text, int16_t minute, int32_t price) {
        auto record = realtime(text, price);
        record->getOtherData()->setTime(minute);
        return record;
    };
    // The day closes; the next frame opens the next day for 600000; within a frame the later
    // record of a security wins.
    tcp->onNetRecv_withHead(
        oneRead({pushFrame(101, realtimeBody({at("600000", 240, 1)})),
                 pushFrame(101, realtimeBody({at("600036", 240, 2)})),
                 pushFrame(101, realtimeBody({at("600000", 0, 3), at("600000", 0, 4)})),
                 pushFrame(101, realtimeBody({at("600000", 1, 5)}))}),
        1);
    // Four frames came in one read, so they cross to the main thread together and not one by one.
    EXPECT_EQ(manager->handOversForTesting(), 1u);
    // The first frame gives two deliveries and the second one, as only page a follows 600036. The
    // third gives two notices of the new day and two records, the fourth two more records: 2 + 1 +
    // 4 + 2 = 9.
    EXPECT_EQ(manager->pendingDeliveries(), 9u);
    EXPECT_TRUE(log->empty()) << "nothing is made before the main loop's turn";
    manager->waitUntilHandedOverForTesting();
    // A single turn of the loop has to make all nine deliveries; several turns would let other
    // work of the main thread run between them.
    EXPECT_TRUE(pf::RunLoop::main().runOnce());
    // Price 3 is missing because price 4 followed for the same security in the same frame. Both
    // pages hear of the new day before either gets a record of it.
    EXPECT_EQ(*log, (std::vector<std::string>{"a: 600000 1", "b: 600000 1", "a: 600036 2",
                                              "a: new day", "b: new day", "a: 600000 4",
                                              "b: 600000 4", "a: 600000 5", "b: 600000 5"}));
    EXPECT_EQ(manager->pendingDeliveries(), 0u);
    EXPECT_FALSE(a->offMainThread || b->offMainThread);

    // Each read is its own hand-over; a push told outside a read stands alone.
    tcp->onNetRecv_withHead(oneRead({pushFrame(101, realtimeBody({realtime("600036", 6)}))}), 1);
    tcp->onNetRecv_withHead(oneRead({pushFrame(101, realtimeBody({realtime("600036", 7)}))}), 1);
    manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600036", 8)})));
    // One hand-over from the first read, two from the single-frame reads and one from the push
    // told directly make four.
    EXPECT_EQ(manager->handOversForTesting(), 4u);
    // A read of pushes no page follows hands nothing over.
    tcp->onNetRecv_withHead(oneRead({pushFrame(101, realtimeBody({realtime("601398", 9)}))}), 1);
    EXPECT_EQ(manager->handOversForTesting(), 4u);
    deliver();
    EXPECT_EQ(std::vector<std::string>(log->end() - 3, log->end()),
              (std::vector<std::string>{"a: 600036 6", "a: 600036 7", "a: 600036 8"}));
}

TEST_F(ZkAutoPushManagerTest, APageThatLeavesBeforeItsReadsTurnIsNotTold) {
    struct Case {
        const char* what;
        // Done to the leaving page after the read, or from the staying page's first arrival.
        std::function<void(std::shared_ptr<Page>&)> leave;
        // False: the page leaves after the read but before the main loop runs. True: it leaves
        // while the turn is already under way.
        bool duringTheTurn;
    };
    // The functions look the manager up through the fixture when they are called, so they act on
    // the instance that SetUp made for their own case.
    const Case cases[] = {
        {"unregistered", [this](auto& p) { manager->unregisterWithDelegate(p); }, false},
        {"released", [](auto& p) { p.reset(); }, false},
        {"unregistered by a page told first",
         [this](auto& p) { manager->unregisterWithDelegate(p); }, true},
        {"released by a page told first", [](auto& p) { p.reset(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto staying = page(kRealtime, {code("600000")});
        std::shared_ptr<Page> leaving = page(kRealtime, {code("600000")});
        std::weak_ptr<Page> left = leaving;
        // Kept outside the page, because in two of the cases the page no longer exists when the
        // calls are checked.
        auto leavingCalls = std::make_shared<size_t>(0);
        leaving->onArrival = [leavingCalls] { ++*leavingCalls; };
        manager->registerWithDelegate(staying);
        // Registered second, so the staying page is called first and can take this one away before
        // its turn comes.
        manager->registerWithDelegate(leaving);
        if (c.duringTheTurn) {
            staying->onArrival = [&] {
                // The staying page is called twice, once for each frame. After a release the
                // pointer is null at the second call; after an unregistration the page leaves
                // again, which must change nothing.
                if (leaving) c.leave(leaving);
            };
        }
        auto tcp = tcpManager();
        tcp->onNetRecv_withHead(oneRead({pushFrame(101, realtimeBody({realtime("600000", 1)})),
                                         pushFrame(101, realtimeBody({realtime("600000", 2)}))}),
                                1);
        if (!c.duringTheTurn) c.leave(leaving);
        deliver();
        EXPECT_EQ(staying->arrivals.size(), 2u);
        EXPECT_EQ(*leavingCalls, 0u);
        // The deliveries of the page that left must be dropped from the count as well, not merely
        // skipped.
        EXPECT_EQ(manager->pendingDeliveries(), 0u);
        // The callback refers to variables of this round of the loop, so it is removed before they
        // go.
        staying->onArrival = nullptr;
    }
}

TEST_F(ZkAutoPushManagerTest, AFrameOfAReadThatDoesNotReadLosesNoneOfTheOthers) {
    const std::string whole = realtimeBody({realtime("600000", 1)});
    // A sound frame whose message does not read: it claims a body that does not inflate.
    auto spoilt = [&] {
        auto bad = ZkNetEvent::init();
        bad->setFunctionId(101);
        bad->setMessageBody_charSet(
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(whole)), pf::kEncodingUtf8);
        bad->setCompressId(1);
        return bad->pack();
    }();
    // Cutting the last byte below damages only the second record; the first, with price 2, stays
    // whole and is the one expected to arrive.
    const std::string cutShort = realtimeBody({realtime("600000", 2), realtime("600036", 3)});
    const pf::Bytes badHeader{0, 0, 0, 0, 1, 2, 3};
    struct Case {
        const char* what;
        ZkByteData middle;
        std::vector<std::string> delivered;  // the page's arrivals, by price
        bool tail;                           // a broken header after the last frame
    };
    const Case cases[] = {
        {"a message that does not read", spoilt, {"7", "9"}, false},
        {"a body cut inside its second record",
         pushFrame(101, cutShort.substr(0, cutShort.size() - 1)),
         {"7", "2", "9"},
         false},
        {"a push with an error", pushFrame(101, whole, -102), {"7", "9"}, false},
        {"a broken header at the end of the read", pushFrame(101, whole), {"7", "1", "9"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto p = page(kRealtime, {code("600000"), code("600036")});
        manager->registerWithDelegate(p);
        auto tcp = tcpManager();
        // Sound frames with prices 7 and 9 stand on either side of the one under test, so both a
        // loss after the bad frame and a change of order would show.
        pf::Bytes read = oneRead({pushFrame(101, realtimeBody({realtime("600000", 7)})), c.middle,
                                  pushFrame(101, realtimeBody({realtime("600036", 9)}))});
        if (c.tail) read.insert(read.end(), badHeader.begin(), badHeader.end());
        tcp->onNetRecv_withHead(read, 1);
        // A frame that does not read must not split the read: what is left still goes over in one
        // piece.
        EXPECT_EQ(manager->handOversForTesting(), 1u);
        deliver();
        std::vector<std::string> prices;
        for (const auto& records : p->arrivals) {
            // Taking the first record is enough here, because no delivery in these cases has more
            // than one.
            auto first = std::dynamic_pointer_cast<ZkRealtimeData>(records.at(0));
            prices.push_back(std::to_string(first->getData()->getNewPrice()));
        }
        EXPECT_EQ(prices, c.delivered);
    }
}

// ---- trading days

TEST_F(ZkAutoPushManagerTest, APushThatTurnsTheDayTellsItsPagesOnceAheadOfItsRecords) {
    auto both = page(kRealtime, {code("600000"), code("600036")});
    auto first = page(kRealtime, {code("600000")});
    auto other = page(kRealtime, {code("600036")});
    for (const auto& p : {both, first, other}) manager->registerWithDelegate(p);
    auto push = [&](const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
        manager->onNetResponse(pushEvent(101, realtimeBody(records)));
        deliver();
    };

    // 601398 is in the push but followed by nobody. It is sent to show that it takes no place
    // among the watched securities, which stay at two.
    push({atMinute("600000", 239), atMinute("600036", 239), atMinute("601398", 0)});
    push({atMinute("600000", 240), atMinute("600036", 240)});
    EXPECT_EQ(manager->watchedDays(), 2u) << "a security no page follows is not watched";
    // 600000 opens its next day; 600036 still trades its own.
    push({atMinute("600000", 0), atMinute("600036", 240), atMinute("600000", 0)});
    push({atMinute("600000", 1), atMinute("600036", 240)});

    // The first two pushes give plain records, the third the notice and then its records, and the
    // fourth records again: five calls for four pushes.
    const std::vector<std::string> told{"records", "records", "new day", "records", "records"};
    EXPECT_EQ(both->calls, told);
    EXPECT_EQ(both->newDayCodes(), (std::vector<std::string>{"600000"}));
    EXPECT_EQ(first->calls, told);
    // This page follows only 600036, whose minute stayed at 240, so the turn of the other security
    // must not reach it.
    EXPECT_EQ(other->calls, (std::vector<std::string>(4, "records")));
    EXPECT_FALSE(both->offMainThread);

    // The capital flow of a page registered for it tells the day by its date.
    auto flows = page(kCapitalFlow, {code("600036")});
    manager->registerWithDelegate_pushType(flows, kCapitalFlow);
    // The first date sets the day; the same date and an earlier one turn nothing. The fourth is
    // later and turns the day. The last has a month of 13, so it is no date and must not count as
    // a later day.
    for (int32_t date : {20261214, 20261214, 20261211, 20261215, 20261399}) {
        manager->onNetResponse(pushEvent(105, flowBody({flow("600036", 1, date)})));
        deliver();
    }
    EXPECT_EQ(flows->calls, (std::vector<std::string>{"records", "records", "records", "new day",
                                                      "records", "records"}));
    // The page that follows the security by its real-time records is told of its new day too,
    // once; its next day's minute belongs to the same day.
    EXPECT_EQ(other->newDayCodes(), (std::vector<std::string>{"600036"}));
    // The minute falls from 240 to 0, which alone would look like a turn. The capital flow has
    // already moved this security to its new day, so neither page is told twice.
    push({atMinute("600036", 0)});
    EXPECT_EQ(other->newDays.size(), 1u);
    EXPECT_EQ(flows->newDays.size(), 1u);
}

TEST_F(ZkAutoPushManagerTest, ANewDayForAPageThatLeftIsNotToldAndItsSecuritiesStartAfresh) {
    auto p = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(p);
    manager->onNetResponse(pushEvent(101, realtimeBody({atMinute("600000", 240)})));
    deliver();
    // The next day's push is queued when the page leaves.
    manager->onNetResponse(pushEvent(101, realtimeBody({atMinute("600000", 0)})));
    // Leaving cancels the waiting notice of the new day together with the records behind it.
    manager->unregisterWithDelegate(p);
    deliver();
    EXPECT_TRUE(p->newDays.empty());
    EXPECT_EQ(manager->watchedDays(), 0u) << "no page follows the security any more";

    // Shown again, the page asks anyway: the first push after has nothing to turn from.
    manager->registerWithDelegate(p);
    // Minute 3 after the 240 seen earlier would pass for a new day if the old state had been kept.
    // Minute 240 then only moves forward, so no notice is due.
    manager->onNetResponse(pushEvent(101, realtimeBody({atMinute("600000", 3)})));
    manager->onNetResponse(pushEvent(101, realtimeBody({atMinute("600000", 240)})));
    deliver();
    EXPECT_TRUE(p->newDays.empty());
    EXPECT_EQ(manager->watchedDays(), 1u);
    manager->removeAllPush();
    // Removal has to forget the watched days too, or a later registration would compare with
    // minutes from before it.
    EXPECT_EQ(manager->watchedDays(), 0u);
}

// ---- safety: released pages and unregistration

TEST_F(ZkAutoPushManagerTest, AReleasedPageIsNeverCalledAndItsCodesLeave) {
    auto calls = std::make_shared<int>(0);
    auto p = std::make_shared<CountingPage>(calls);
    p->wanted[kRealtime] = {code("600000")};
    manager->registerWithDelegate(p);
    // Drops the subscription sent by the registration, so the check at the end sees only what the
    // release causes.
    takeSent();

    // Released with a delivery already handed to the main thread.
    manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)})));
    manager->waitUntilHandedOverForTesting();
    // The test held the only lasting reference, so this destroys the page: the manager and the
    // waiting delivery must not keep it alive.
    p.reset();
    deliver();
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(manager->pendingDeliveries(), 0u) << "a delivery to a released page is not kept";

    // The next push finds the page gone: its code leaves the subscription.
    EXPECT_FALSE(manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 2)}))));
    deliver();
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101", 0, 0}}));
    EXPECT_EQ(manager->modelCount("101"), 0u);
}

TEST_F(ZkAutoPushManagerTest, UnregisteringCancelsDeliveriesQueuedBeforeIt) {
    auto leaving = page(kRealtime, {code("600000")});
    auto staying = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(leaving);
    manager->registerWithDelegate(staying);

    // One delivery handed over to the main thread already, more still in the queue.
    manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)})));
    manager->waitUntilHandedOverForTesting();
    for (int price = 2; price <= 10; ++price) {
        manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", price)})));
    }
    // Ten deliveries for this page are outstanding, some perhaps already in the main loop and some
    // still with the workers; both kinds have to be cancelled.
    manager->unregisterWithDelegate(leaving);
    deliver();
    EXPECT_TRUE(leaving->arrivals.empty());
    // One push before the wait and nine after it: the other page must lose none of them.
    EXPECT_EQ(staying->arrivals.size(), 10u);

    // Only the type it left: its capital-flow deliveries still come.
    auto both = std::make_shared<Page>();
    both->wanted[kRealtime] = {code("600000")};
    both->wanted[kCapitalFlow] = {code("600000")};
    manager->registerWithDelegate(both);
    manager->registerWithDelegate_pushType(both, kCapitalFlow);
    manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)})));
    manager->onNetResponse(pushEvent(105, flowBody({flow("600000", 1)})));
    // Without a push type only the real-time registration ends, so the capital-flow push queued
    // just before must still arrive.
    manager->unregisterWithDelegate(both);
    deliver();
    ASSERT_EQ(both->arrivals.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkCapitalFlowStruct>(both->arrivals[0][0]));
}

TEST_F(ZkAutoPushManagerTest, APageThatLeavesDuringADeliveryGetsNoMore) {
    auto p = page(kRealtime, {code("600000")});
    manager->registerWithDelegate(p);
    // The callback keeps a plain pointer. A shared one stored inside the page itself would keep
    // the page alive for good.
    p->onArrival = [this, raw = p.get()] { manager->unregisterWithDelegate(raw); };
    for (int price = 1; price <= 5; ++price) {
        manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", price)})));
    }
    deliver();
    // All five pushes were queued before the first delivery was made, so the remaining four have
    // to be stopped by a check at the moment of each call.
    EXPECT_EQ(p->arrivals.size(), 1u);
    EXPECT_EQ(takeSent().back(), (Sent{"101", 0, 0}));
}

TEST_F(ZkAutoPushManagerTest, APageMayUnregisterFromItsDestructor) {
    auto p = std::make_shared<SelfUnregisteringPage>();
    p->wanted[kRealtime] = {code("600000")};
    manager->registerWithDelegate(p);
    manager->onNetResponse(pushEvent(101, realtimeBody({realtime("600000", 1)})));
    takeSent();
    // Destroying the page runs its unregistration at once, so the cancellation is sent here and
    // does not wait for another push.
    p.reset();
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101", 0, 0}}));
    EXPECT_EQ(manager->modelCount("101"), 0u);
    // The push from before the release is still queued; making the deliveries now must not reach
    // into the destroyed page.
    deliver();

    // A new page, possibly at the same address, starts afresh.
    auto next = page(kRealtime, {code("600036")});
    manager->registerWithDelegate(next);
    // Only the new page's code is in the text, so nothing of the destroyed page was carried over
    // to it, even if the address is the same.
    EXPECT_EQ(takeSent(), (std::vector<Sent>{{"101-SH600036#", 101, 0}}));
}

TEST_F(ZkAutoPushManagerTest, OneInstanceUntilReset) {
    EXPECT_EQ(ZkAutoPushManager::shareInstance(), manager);
    ZkAutoPushManager::resetForTesting();
    // The fixture still holds the old instance, so the new one cannot be given the same address
    // and the comparison is sound.
    EXPECT_NE(ZkAutoPushManager::shareInstance(), manager);
}

}  // namespace
