// The notification centre: its switches, the kept notices and message 2025, the device token's
// two registration roads against the simulator, and the last notice shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "service/ZkNotifyInfoCenterFixture.h"

namespace {

using zknotifytest::kMobile;
using zknotifytest::kSampleTokenHex;
using zknotifytest::NotifyFixture;
using zknotifytest::sampleToken;
using zknotifytest::setRt;

// These tests feed tokens, notices and settings into the static ZkNotifyInfoCenter, then look at
// what it kept, posted or sent. The two mode settings choose the road, the telephone setting
// supplies the number, and a token enters through setNeedRegisterDevice and leaves the kept
// setting once a registration has been accepted for sending. Delivery is asynchronous, so a test
// pumps until an expected count is reached, and calls settle before asserting that nothing, or
// nothing more, arrived. The helper here builds the payload shape whose aps.alert text is what the
// centre later shows.
pf::Value notice(const std::string& alert) {
    return pf::Value(pf::Value::Dictionary{
        {"aps", pf::Value(pf::Value::Dictionary{{"alert", pf::Value(alert)}})}});
}

class ZkNotifyInfoCenterTest : public NotifyFixture {
protected:
    // The true result of connectTCP only says that the attempt has begun, so the pump waits until
    // the controller reports the network as available. A failed ASSERT returns from this helper
    // alone; the calling test runs on.
    void connect() {
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ASSERT_TRUE(pumpUntil([] { return ZkNetworkController::isNetWorkAvailable(); }));
    }
};

TEST_F(ZkNotifyInfoCenterTest, TypeComesFromTheCentreModeThenThePushMode) {
    // A centre mode that is present and not empty decides alone, even when its value is unknown:
    // "3" beside push mode "2" gives 1. An empty or absent one hands over to the push mode. Only
    // the exact text "2" gives type 2, so " 2" and "02" fall to 1.
    struct Case {
        std::optional<std::string> centreMode;
        std::optional<std::string> pushMode;
        int type;
    } cases[] = {
        {std::nullopt, std::nullopt, 1},
        {"2", std::nullopt, 2},
        {"2", "1", 2},
        {"1", "2", 1},
        {"", "2", 2},
        {std::nullopt, "2", 2},
        {"", "1", 1},
        {"", std::nullopt, 1},
        {" 2", std::nullopt, 1},
        {"02", std::nullopt, 1},
        {"3", "2", 1},
    };
    for (const Case& c : cases) {
        // Clearing the run-time settings for each row makes nullopt a missing key, while "" is
        // written as a key that is present but empty.
        ZkConfigration::sharedManager()->setRtConfDic({});
        if (c.centreMode) setRt(ZkNotifyInfoCenter::kKeyCenterMode, *c.centreMode);
        if (c.pushMode) setRt(ZkNotifyInfoCenter::kKeyPushMode, *c.pushMode);
        EXPECT_EQ(ZkNotifyInfoCenter::infoCenterType(), c.type)
            << c.centreMode.value_or("<none>") << " / " << c.pushMode.value_or("<none>");
    }
}

TEST_F(ZkNotifyInfoCenterTest, TheCentreIsOnWithTheMessageCentreFunction) {
    ZkNotifyInfoCenter::addNotify(notice("a"));
    // The last row switches the centre on again without adding a notice. The count returning to 1
    // shows that unshowCount hides the kept notices while the centre is off and does not drop
    // them.
    struct Case {
        bool on;
        int unshown;
    } cases[] = {{true, 1}, {false, 0}, {true, 1}};
    for (const Case& c : cases) {
        setCentreOn(c.on);
        EXPECT_EQ(ZkNotifyInfoCenter::isEnabled(), c.on);
        EXPECT_EQ(ZkNotifyInfoCenter::unshowCount(), c.unshown);
        // The notices stay kept either way.
        EXPECT_EQ(ZkNotifyInfoCenter::notifyInfoList().size(), 1u);
    }
}

TEST_F(ZkNotifyInfoCenterTest, AddNotifyKeepsTheNoticeAndPosts2025Later) {
    ZkNotifyInfoCenter::addNotify(notice("first"));
    // Posted, so not delivered inside addNotify.
    EXPECT_TRUE(messages->numbers.empty());
    // A dictionary without aps is kept as well; the centre asks only that the payload be a
    // dictionary.
    ZkNotifyInfoCenter::addNotify(pf::Value(pf::Value::Dictionary{{"name", pf::Value("unknow")}}));
    ASSERT_TRUE(pumpUntil([&] { return messages->numbers.size() == 2; }));
    // Two notices give two messages: posts that are waiting together are not merged into one.
    EXPECT_EQ(messages->numbers, (std::vector<uint32_t>{2025, 2025}));
    auto list = ZkNotifyInfoCenter::notifyInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], notice("first"));
    EXPECT_EQ(list[1].get("name").asText(), "unknow");
    // The list lives in the run-time layer.
    auto kept = ZkConfigration::readConfigWithKey(ZkNotifyInfoCenter::kKeyInfos);
    // This reads the setting directly, past notifyInfoList, so it fails if the centre starts
    // keeping its list anywhere but under kKeyInfos.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->asArray().size(), 2u);
}

TEST_F(ZkNotifyInfoCenterTest, APayloadThatIsNoDictionaryIsIgnored) {
    for (const pf::Value& payload : {pf::Value(), pf::Value("text"), pf::Value(7)}) {
        ZkNotifyInfoCenter::addNotify(payload);
    }
    // A wrongly posted message would arrive late, so the queue has to run before the empty check
    // means anything.
    settle();
    EXPECT_TRUE(messages->numbers.empty());
    EXPECT_TRUE(ZkNotifyInfoCenter::notifyInfoList().empty());
}

TEST_F(ZkNotifyInfoCenterTest, RemoveAllNotifyEmptiesTheList) {
    ZkNotifyInfoCenter::addNotify(notice("a"));
    ZkNotifyInfoCenter::addNotify(notice("b"));
    ZkNotifyInfoCenter::removeAllNotify();
    EXPECT_TRUE(ZkNotifyInfoCenter::notifyInfoList().empty());
    EXPECT_EQ(ZkNotifyInfoCenter::unshowCount(), 0);
}

TEST_F(ZkNotifyInfoCenterTest, TypeOneKeepsTheTokenAsItsHexadecimal) {
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex);
    // An empty token does not wipe the one already kept, which may still be waiting for its
    // registration.
    ZkNotifyInfoCenter::setNeedRegisterDevice({});
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex);
    // On this road setNeedRegisterDevice only stores the token; the push server must hear nothing
    // of it.
    settle();
    EXPECT_TRUE(pushRequests().empty());
}

TEST_F(ZkNotifyInfoCenterTest, TypeOneRegistersOnceThroughTheManagementServer) {
    connect();
    setRt(ZkNotifyInfoCenter::kKeyUserTelephone, kMobile);
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    ZkNotifyInfoCenter::registerDevice();
    ASSERT_TRUE(pumpUntil([&] { return server->notify().devices().size() == 1; }));
    auto device = server->notify().devices()[0];
    EXPECT_EQ(device.token, kSampleTokenHex);
    EXPECT_EQ(device.mobile, kMobile);
    EXPECT_EQ(device.clientVersion, "ipd");
    // The accepted send replaces the kept token with empty text, and that empty text is what stops
    // a second registration.
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), "");
    // The second entry into the main screen finds the empty text.
    ZkNotifyInfoCenter::registerDevice();
    settle();
    EXPECT_EQ(server->notify().devices().size(), 1u);
}

TEST_F(ZkNotifyInfoCenterTest, TheRequestCarriesItsColumnsInOrder) {
    std::vector<std::string> columns;
    std::mutex lock;
    // This handler takes the place of the one for 101/52801 but still passes the request on to
    // deviceRegistration. Without that call no device would be recorded and the wait below would
    // time out.
    server->registry().on(101, 52801, [&](const sim::Request& r) {
        std::lock_guard guard(lock);
        // A request without a table leaves the column list empty, so the test fails at the
        // comparison and not on a null pointer.
        for (int32_t i = 0; r.table && i < r.table->getColumnCount(); ++i) {
            columns.push_back(r.table->getColumnName(i));
        }
        return server->notify().deviceRegistration(r);
    });
    connect();
    setRt(ZkNotifyInfoCenter::kKeyUserTelephone, kMobile);
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    ZkNotifyInfoCenter::registerDevice();
    ASSERT_TRUE(pumpUntil([&] { return server->notify().devices().size() == 1; }));
    // The handler writes the columns under this same lock, so the test takes it too before reading
    // them.
    std::lock_guard guard(lock);
    EXPECT_EQ(columns, (std::vector<std::string>{"vc_devicetoken", "l_action_in",
                                                 "vc_client_version", "vc_mobile_tel"}));
}

TEST_F(ZkNotifyInfoCenterTest, TypeOneNeverSendsUnknownAsTheNumber) {
    connect();
    struct Case {
        std::optional<std::string> telephone;
    } cases[] = {{std::nullopt}, {"unknown"}, {""}};
    for (const Case& c : cases) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNotifyInfoCenter::kKeyUserTelephone,
                                                       pf::Value(c.telephone.value_or("")));
        if (!c.telephone) {
            auto rt = ZkConfigration::sharedManager()->rtConfDic();
            // The run-time dictionary holds its keys in encoded form, so erasing by the plain name
            // would leave the entry in place and the missing-number row would only repeat the
            // empty one.
            rt.erase(ZkConfigration::encodeKey(ZkNotifyInfoCenter::kKeyUserTelephone));
            ZkConfigration::sharedManager()->setRtConfDic(rt);
        }
        // Devices pile up over the rows, so each row waits for one more than it found.
        size_t before = server->notify().devices().size();
        ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
        ZkNotifyInfoCenter::registerDevice();
        ASSERT_TRUE(pumpUntil([&] { return server->notify().devices().size() == before + 1; }))
            << c.telephone.value_or("<none>");
        // In all three rows the recorded device has no number at all, neither "unknown" nor an
        // empty text.
        EXPECT_EQ(server->notify().devices().back().mobile, std::nullopt);
    }
}

TEST_F(ZkNotifyInfoCenterTest, ARefusedSendKeepsTheToken) {
    // Not connected: the controller refuses the send.
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    ZkNotifyInfoCenter::registerDevice();
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex);
    connect();
    // The retry uses the token kept from the refused send; setNeedRegisterDevice is not called
    // again.
    ZkNotifyInfoCenter::registerDevice();
    ASSERT_TRUE(pumpUntil([&] { return server->notify().devices().size() == 1; }));
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), "");
}

TEST_F(ZkNotifyInfoCenterTest, WithTheCentreOffNothingIsRegistered) {
    connect();
    // The connection is already up, so the switch alone is what holds the registration back. The
    // token is still stored for later.
    setCentreOn(false);
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    ZkNotifyInfoCenter::registerDevice();
    settle();
    EXPECT_TRUE(server->notify().devices().empty());
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex);
}

TEST_F(ZkNotifyInfoCenterTest, TypeTwoRegistersAtOnceWithThePushServer) {
    usePushServer();
    setRt(ZkNotifyInfoCenter::kKeyUserTelephone, kMobile);
    // On type two this one call both stores and registers the token; registerDevice is not needed.
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    ASSERT_TRUE(pumpUntil([&] { return pushRequests().size() == 2; }));
    // Two requests have arrived by now; settling gives a surplus third one time to show before the
    // exact count is checked.
    settle();
    auto requests = pushRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, QMPushController::kTokenStatePath);
    EXPECT_EQ(requests[1].path, QMPushController::kRegisterPhonePath);
    auto phones = server->notify().phoneRegistrations();
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].phone, kMobile);
    EXPECT_EQ(phones[0].token, kSampleTokenHex);
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), "");
    // Nothing goes to the management server on this road.
    EXPECT_TRUE(server->notify().devices().empty());
}

TEST_F(ZkNotifyInfoCenterTest, TypeTwoWithoutANumberSendsNothingAndKeepsTheToken) {
    usePushServer();
    // The text "unknown" counts as no number, just as an empty setting does.
    for (const char* telephone : {"unknown", ""}) {
        setRt(ZkNotifyInfoCenter::kKeyUserTelephone, telephone);
        ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
        EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex) << telephone;
    }
    settle();
    EXPECT_TRUE(pushRequests().empty());
    // Once the number is known, the kept token is registered.
    setRt(ZkNotifyInfoCenter::kKeyUserTelephone, kMobile);
    // registerDevice also follows the type: the retry goes to the push server, and the management
    // server's list stays empty.
    ZkNotifyInfoCenter::registerDevice();
    ASSERT_TRUE(pumpUntil([&] { return server->notify().phoneRegistrations().size() == 1; }));
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), "");
    EXPECT_TRUE(server->notify().devices().empty());
}

TEST_F(ZkNotifyInfoCenterTest, TypeTwoWithARefusedAddressKeepsTheToken) {
    usePushServer();
    // An address with a path after the port is refused. The number is valid, so the address is the
    // only reason for the token to stay.
    setRt(QMPushController::kKeyServer, pushAddress() + "/other");
    setRt(ZkNotifyInfoCenter::kKeyUserTelephone, kMobile);
    ZkNotifyInfoCenter::setNeedRegisterDevice(sampleToken());
    EXPECT_EQ(ZkNotifyInfoCenter::keptDeviceToken(), kSampleTokenHex);
    settle();
    EXPECT_TRUE(pushRequests().empty());
}

TEST_F(ZkNotifyInfoCenterTest, ShowLastNotifyShowsTheLastNoticeForTypeTwoOnly) {
    // Nothing kept: nothing shown.
    setRt(ZkNotifyInfoCenter::kKeyCenterMode, "2");
    ZkNotifyInfoCenter::showLastNotify();
    driver.runUntilIdle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());

    ZkNotifyInfoCenter::addNotify(notice("first"));
    ZkNotifyInfoCenter::addNotify(notice("last"));
    // Two notices are kept at this point, so the missing alert is due to type 1 and not to an
    // empty list.
    setRt(ZkNotifyInfoCenter::kKeyCenterMode, "1");
    ZkNotifyInfoCenter::showLastNotify();
    driver.runUntilIdle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());

    setRt(ZkNotifyInfoCenter::kKeyCenterMode, "2");
    ZkNotifyInfoCenter::showLastNotify();
    driver.runUntilIdle();
    ASSERT_TRUE(pf::AlertView::visibleAlert());
    EXPECT_EQ(pf::alertTitle(driver), "推送消息");
    EXPECT_EQ(pf::alertMessage(driver), "last");
    // Showing a notice does not take it off the list.
    EXPECT_EQ(ZkNotifyInfoCenter::notifyInfoList().size(), 2u);
}

}  // namespace
