// The push-server controller: the scrambler, the address and key checks, and the two GETs as the
// simulator's push server receives them.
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

// The first tests call the static helpers of QMPushController as plain functions, using this fixed
// key whose six bytes are easy to recognise in the output. The later ones drive the shared
// controller from settings to HTTP requests: setToken scrambles the token's hexadecimal and sends
// its state, setNumber only scrambles and keeps the number, and sendInfo sends both together. The
// token and the number must therefore be set before sendInfo. A server address and the key from
// the product settings are needed for anything to be sent, and the simulator unscrambles what it
// receives, which checks both ends against each other.
constexpr QMPushController::Key kKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

TEST(QMPushControllerScrambler, MixesEachPositionWithItsKeyValue) {
    // Zero bytes show the key value each position takes: pair i mod 3, first value at even i.
    EXPECT_EQ(QMPushController::simpleEncode(std::string(6, '\0'), kKey), "114455223366");
    // For "ab", 0x61 ^ 0x11 is 0x70 and 0x62 ^ 0x44 is 0x26, giving "7026". The 0xff row checks
    // that a byte above 0x7f still gives exactly two digits, with no sign carried into the output.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"0", "21"},  // '0' 0x30 ^ 0x11
        {"ab", "7026"},
        {"\xff", "ee"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QMPushController::simpleEncode(c.text, kKey), c.expected) << c.text;
    }
}

TEST(QMPushControllerScrambler, LengthsAndRoundTripWithThePushServer) {
    std::vector<uint8_t> key(kKey.begin(), kKey.end());
    // Each byte becomes two digits: the 11-digit number gives 22 and the 64-character token 128.
    // The count is in bytes, so the two Chinese characters, three bytes each, give 12. Input past
    // byte 128 is dropped, which caps the output at 256 digits.
    struct Case {
        std::string text;
        size_t digits;
    } cases[] = {
        {kMobile, 22},
        {kSampleTokenHex, 128},
        {std::string(128, 'x'), 256},
        {std::string(200, 'y'), 256},  // only the first 128 bytes are used
        {"推送", 12},                  // UTF-8 bytes
    };
    for (const Case& c : cases) {
        std::string encoded = QMPushController::simpleEncode(c.text, kKey);
        EXPECT_EQ(encoded.size(), c.digits) << c.text;
        // The digits must be lower case; an upper-case A to F would be found here.
        EXPECT_EQ(encoded.find_first_not_of("0123456789abcdef"), std::string::npos);
        auto back = sim::pushUnscramble(encoded, key);
        ASSERT_TRUE(back);
        // substr returns the whole text when it is shorter than 128 bytes, so one comparison
        // serves both the full and the cut inputs.
        EXPECT_EQ(*back, c.text.substr(0, 128));
    }
}

TEST(QMPushControllerScrambler, KeyTextIsTwelveHexadecimalDigits) {
    EXPECT_EQ(QMPushController::parseKey("112233445566"), kKey);
    EXPECT_EQ(QMPushController::parseKey("aAbBcCdDeEfF"),
              (QMPushController::Key{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    // The last three texts are exactly twelve characters long, so a length check alone would
    // accept them; each character has to be a hexadecimal digit. Nothing is trimmed and no 0x
    // prefix is understood.
    for (const char* bad :
         {"", "11223344556", "1122334455667", "11223344556g", " 11223344556", "0x1122334455"}) {
        EXPECT_FALSE(QMPushController::parseKey(bad)) << bad;
    }
}

TEST(QMPushControllerScrambler, TokenIsTheHexadecimalOfItsBytes) {
    EXPECT_EQ(QMPushController::hexOfBytes(sampleToken()), kSampleTokenHex);
    // Each byte keeps both digits, so 0x00 becomes "00", and a zero byte does not end the text.
    EXPECT_EQ(QMPushController::hexOfBytes({0xAB, 0x00, 0x7F}), "ab007f");
    EXPECT_EQ(QMPushController::hexOfBytes({}), "");
}

TEST(QMPushControllerAddress, OnlyHostAndPortAreTaken) {
    // serverAddressFault returns nullopt for a usable address and a reason otherwise. The port is
    // optional, and an IPv6 address needs its brackets.
    for (const char* good : {"127.0.0.1", "127.0.0.1:8080", "localhost:1", "push.example.com",
                             "a-b.c9:65535", "[::1]", "[::1]:80", "PUSH.Example.COM:443"}) {
        EXPECT_EQ(QMPushController::serverAddressFault(good), std::nullopt) << good;
    }
    for (const char* bad : {"",
                            "http://127.0.0.1",
                            "127.0.0.1/QNBridge",
                            "127.0.0.1:80/",
                            "127.0.0.1?a=1",
                            "127.0.0.1#x",
                            "user:secret@127.0.0.1",
                            "127.0.0.1:0",
                            "127.0.0.1:65536",
                            "127.0.0.1:",
                            ":80",
                            "127.0.0.1:+80",
                            "127.0.0.1:8o",
                            "host:80:90",
                            "::1",
                            "[::1",
                            "[zz]:80",
                            "[::1]x",
                            "[::1]:",
                            "999.1.1.1",
                            "1.2.3",
                            "-a.com",
                            "a-.com",
                            "a..b",
                            ".a",
                            "a.",
                            " 127.0.0.1",
                            "127.0.0.1 ",
                            "a_b.com",
                            "a\tb",
                            "主机.com"}) {
        auto fault = QMPushController::serverAddressFault(bad);
        ASSERT_TRUE(fault) << bad;
        // The reason never repeats the address, which might hold a password.
        if (std::string(bad).size() > 2) {
            // Very short inputs are skipped because they could turn up in any sentence by chance;
            // the empty text is found in every string.
            EXPECT_EQ(fault->find(bad), std::string::npos) << bad;
        }
    }
}

class QMPushControllerTest : public NotifyFixture {
protected:
    // The shared controller is asked for on each use and never held, so a test that calls
    // resetForTesting goes on with the current one.
    std::shared_ptr<QMPushController> push() { return QMPushController::sharePushController(); }
};

TEST_F(QMPushControllerTest, TheServerComesFromTheFirstKeyThatHasAValue) {
    struct Case {
        std::optional<std::string> server;
        std::optional<std::string> fallback;
        std::optional<std::string> expected;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "b:2", "b:2"},
        {"a:1", "b:2", "a:1"},
        {"", "b:2", ""},  // an empty value is not replaced
    };
    // It is the presence of the first key that decides, not whether its value is usable. The
    // fallback counts only when that key is missing, and nullopt comes back only when both are.
    for (const Case& c : cases) {
        ZkConfigration::sharedManager()->setRtConfDic({});
        if (c.server) setRt(QMPushController::kKeyServer, *c.server);
        if (c.fallback) setRt(QMPushController::kKeyServerFallback, *c.fallback);
        EXPECT_EQ(QMPushController::pushServer(), c.expected);
    }
}

TEST_F(QMPushControllerTest, OneRegistrationSendsTheTokenStateThenThePhone) {
    setRt(QMPushController::kKeyServer, pushAddress());
    auto key = QMPushController::parseKey(pushKey);
    ASSERT_TRUE(key);
    // This call already sends the first GET; sendInfo further down adds the second. Swapping them
    // would leave sendInfo without a token.
    ASSERT_TRUE(push()->setToken(sampleToken())) << push()->lastError();
    ASSERT_TRUE(push()->setNumber(kMobile));
    ASSERT_TRUE(push()->sendInfo()) << push()->lastError();
    ASSERT_TRUE(pumpUntil([&] { return pushRequests().size() == 2; }));

    // The expected texts are worked out afresh from the plain values and the key, then compared
    // with what the controller keeps and with what went over the wire.
    std::string token = QMPushController::simpleEncode(kSampleTokenHex, *key);
    std::string phone = QMPushController::simpleEncode(kMobile, *key);
    EXPECT_EQ(push()->tokenStr(), token);
    EXPECT_EQ(push()->numStr(), phone);
    auto requests = pushRequests();
    EXPECT_EQ(requests[0].method, "GET");
    // The path is compared literally, so the double slash at its start is part of what the
    // controller must send; joining the parts more tidily would fail here.
    EXPECT_EQ(requests[0].path, "//QNBridge/updateiOSTokenState.php");
    // Remote notifications were never enabled with alerts: state 2; a tablet is client type 2.
    EXPECT_EQ(requests[0].query, "token=" + token + "&state=2&client_type=2");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[1].path, "/QNBridge/registphone.php");
    EXPECT_EQ(requests[1].query, "phone=" + phone + "&token=" + token + "&client_type=2");
    EXPECT_EQ(requests[1].status, 200);

    // The push server read the same values back with the key the bundle shipped.
    auto states = server->notify().tokenStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].token, kSampleTokenHex);
    auto phones = server->notify().phoneRegistrations();
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].phone, kMobile);
    EXPECT_EQ(phones[0].token, kSampleTokenHex);
    EXPECT_EQ(phones[0].clientType, 2);
}

TEST_F(QMPushControllerTest, StateFollowsTheEnabledAlertType) {
    setRt(QMPushController::kKeyServer, pushAddress());
    // Only the alert bit matters: badge with sound gives 2, alert alone gives 1, and 7, which has
    // the alert bit among others, gives 1 too.
    struct Case {
        unsigned types;
        int state;
    } cases[] = {
        {pf::RemoteNotificationTypeBadge | pf::RemoteNotificationTypeSound, 2},
        {pf::RemoteNotificationTypeAlert, 1},
        {7, 1},
    };
    auto& app = pf::Application::shared();
    // The hook answers the platform's registration with success, so that the requested types
    // become the enabled ones the controller reads.
    app.setRemoteNotificationHook(
        [](unsigned) { return pf::RemoteRegistration::success(sampleToken()); });
    for (const Case& c : cases) {
        app.registerForRemoteNotificationTypes(c.types);
        // The simulator keeps the states of earlier rows, so each row waits for one more than
        // before.
        size_t before = server->notify().tokenStates().size();
        ASSERT_TRUE(push()->setToken(sampleToken()));
        ASSERT_TRUE(pumpUntil([&] { return server->notify().tokenStates().size() == before + 1; }));
        EXPECT_EQ(server->notify().tokenStates().back().state, c.state) << c.types;
    }
}

TEST_F(QMPushControllerTest, NothingIsSentWithoutAUsableServer) {
    // The refused addresses carry the simulator's real port. Should a check let one through, the
    // request could reach the simulator and show up in the final count.
    std::string port = std::to_string(server->ports().http);
    struct Case {
        std::optional<std::string> server;
        std::optional<std::string> fallback;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", pushAddress()},  // the empty first value stays
        {"http://127.0.0.1:" + port, std::nullopt},
        {"127.0.0.1:" + port + "/x", std::nullopt},
        {"127.0.0.1:" + port + "?x=1", std::nullopt},
        {"u:p@127.0.0.1:" + port, std::nullopt},
        {" 127.0.0.1:" + port, std::nullopt},
        {std::nullopt, "127.0.0.1:" + port + "/QNBridge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.value_or("<none>") + " / " + c.fallback.value_or("<none>"));
        // A fresh controller for each row keeps a token, number or error of the previous row from
        // satisfying the checks below.
        QMPushController::resetForTesting();
        ZkConfigration::sharedManager()->setRtConfDic({});
        if (c.server) setRt(QMPushController::kKeyServer, *c.server);
        if (c.fallback) setRt(QMPushController::kKeyServerFallback, *c.fallback);
        EXPECT_FALSE(push()->setToken(sampleToken()));
        EXPECT_FALSE(push()->lastError().empty());
        EXPECT_EQ(push()->tokenStr(), std::nullopt);
        // The number is kept without a server; the registration still needs one.
        EXPECT_TRUE(push()->setNumber(kMobile));
        // The number has been accepted, yet sendInfo still fails and gives a reason, because no
        // token was taken and no server is usable.
        EXPECT_FALSE(push()->sendInfo());
        EXPECT_FALSE(push()->lastError().empty());
    }
    settle();
    // One check after all the rows is enough, since no row is expected to send anything.
    EXPECT_TRUE(pushRequests().empty());
}

TEST_F(QMPushControllerTest, AnEmptyOrUnknownNumberKeepsTheOneBefore) {
    setRt(QMPushController::kKeyServer, pushAddress());
    ASSERT_TRUE(push()->setToken(sampleToken()));
    // The server and the token are in place, so the missing number alone makes this fail.
    EXPECT_FALSE(push()->sendInfo());  // no number yet
    ASSERT_TRUE(push()->setNumber(kMobile));
    auto kept = push()->numStr();
    EXPECT_FALSE(push()->setNumber(""));
    EXPECT_FALSE(push()->setNumber("unknown"));
    // A refused number leaves the earlier scrambled one untouched, and the registration below
    // still goes out with it.
    EXPECT_EQ(push()->numStr(), kept);
    ASSERT_TRUE(push()->sendInfo());
    ASSERT_TRUE(pumpUntil([&] { return server->notify().phoneRegistrations().size() == 1; }));
    EXPECT_EQ(server->notify().phoneRegistrations()[0].phone, kMobile);
}

TEST_F(QMPushControllerTest, AnEmptyTokenIsRefused) {
    setRt(QMPushController::kKeyServer, pushAddress());
    EXPECT_FALSE(push()->setToken({}));
    // With a usable server set, the refusal comes from the empty token itself, and nothing is
    // stored.
    EXPECT_EQ(push()->tokenStr(), std::nullopt);
    settle();
    EXPECT_TRUE(pushRequests().empty());
}

TEST_F(QMPushControllerTest, WithoutTheShippedKeyNothingIsScrambledOrSent) {
    setRt(QMPushController::kKeyServer, pushAddress());
    // The rows are an empty key, one that is too short, and one of the right length whose
    // characters are not hexadecimal.
    for (const char* key : {"", "1234", "zzzzzzzzzzzz"}) {
        SCOPED_TRACE(key);
        auto product = ZkConfigration::sharedManager()->pvConfDic();
        product[QMPushController::kKeyScramblerKey] = pf::Value(key);
        ZkConfigration::sharedManager()->setPvConfDic(product);
        EXPECT_FALSE(push()->setToken(sampleToken()));
        // The number is kept only in scrambled form, so without a key even a valid one has to be
        // refused.
        EXPECT_FALSE(push()->setNumber(kMobile));
        EXPECT_EQ(push()->tokenStr(), std::nullopt);
        EXPECT_EQ(push()->numStr(), std::nullopt);
    }
    // A key in another layer does not stand in for the shipped one.
    auto product = ZkConfigration::sharedManager()->pvConfDic();
    // The key is taken out of the product layer and put into the run-time layer. A general
    // settings lookup would find it there; the controller must not.
    product.erase(QMPushController::kKeyScramblerKey);
    ZkConfigration::sharedManager()->setPvConfDic(product);
    setRt(QMPushController::kKeyScramblerKey, pushKey);
    EXPECT_FALSE(push()->setToken(sampleToken()));
    settle();
    EXPECT_TRUE(pushRequests().empty());
}

TEST_F(QMPushControllerTest, NoSecretReachesTheErrorsOrTheLogs) {
    auto key = QMPushController::parseKey(pushKey);
    ASSERT_TRUE(key);
    // The scrambled forms are listed beside the plain ones, since anyone holding the key could
    // turn them back.
    std::vector<std::string> secrets = {pushKey, kSampleTokenHex, kMobile,
                                        QMPushController::simpleEncode(kSampleTokenHex, *key),
                                        QMPushController::simpleEncode(kMobile, *key)};
    testing::internal::CaptureStderr();
    std::vector<std::string> errors;
    // The key stands where a password would in the address. The address is refused, and the reason
    // must not quote it.
    setRt(QMPushController::kKeyServer, "u:" + pushKey + "@127.0.0.1");
    push()->setToken(sampleToken());
    errors.push_back(push()->lastError());
    setRt(QMPushController::kKeyServer, pushAddress());
    push()->setNumber(kMobile);
    // No token has been accepted yet, so this collects an error from a later stage, with the
    // number already set.
    push()->sendInfo();
    errors.push_back(push()->lastError());
    push()->setToken(sampleToken());
    push()->sendInfo();
    ASSERT_TRUE(pumpUntil([&] { return pushRequests().size() == 2; }));
    std::string printed = testing::internal::GetCapturedStderr();
    for (const auto& secret : secrets) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
        for (const auto& e : errors) EXPECT_EQ(e.find(secret), std::string::npos) << e;
        for (const auto& line : simLog.all()) EXPECT_EQ(line.find(secret), std::string::npos);
    }
    // This guards the loop above: with an empty log its search would pass without having checked a
    // line.
    EXPECT_FALSE(simLog.all().empty());
}

TEST_F(QMPushControllerTest, ShowInfoShowsTheAlertText) {
    // A dictionary without a usable aps.alert still brings up the alert, with an empty message.
    // Only a payload that is no dictionary, tried after the loop, shows nothing.
    struct Case {
        pf::Value payload;
        std::string message;
    } cases[] = {
        {pf::Value(pf::Value::Dictionary{
             {"aps", pf::Value(pf::Value::Dictionary{{"alert", pf::Value("新股申购提醒")}})}}),
         "新股申购提醒"},
        {pf::Value(pf::Value::Dictionary{{"name", pf::Value("unknow")}}), ""},
        {pf::Value(pf::Value::Dictionary{{"aps", pf::Value("text")}}), ""},
    };
    for (const Case& c : cases) {
        push()->showInfo(c.payload);
        driver.runUntilIdle();
        ASSERT_TRUE(pf::AlertView::visibleAlert());
        EXPECT_EQ(pf::alertTitle(driver), "推送消息");
        EXPECT_EQ(pf::alertMessage(driver), c.message);
        EXPECT_EQ(pf::alertButtons(driver), std::vector<std::string>{"返回"});
        // Each alert is closed before the next row; otherwise a leftover one could pass for the
        // new one.
        pf::pressAlertButton(driver, "返回");
        driver.runUntilIdle();
        EXPECT_FALSE(pf::AlertView::visibleAlert());
    }
    push()->showInfo(pf::Value());
    driver.runUntilIdle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

TEST_F(QMPushControllerTest, ShowInfoWhenLaunchTakesTheLaunchNotification) {
    pf::Value notice(pf::Value::Dictionary{
        {"aps", pf::Value(pf::Value::Dictionary{{"alert", pf::Value("开户成功")}})}});
    // Launch options hold the notification one level down, under the platform's key, and
    // showInfoWhenLaunch has to unwrap it before showing its text.
    pf::Value options(
        pf::Value::Dictionary{{pf::Application::kLaunchOptionsRemoteNotificationKey, notice}});
    push()->showInfoWhenLaunch(options);
    driver.runUntilIdle();
    EXPECT_EQ(pf::alertMessage(driver), "开户成功");
}

}  // namespace
