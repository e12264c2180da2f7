// The embedding interface and its account object: logins against the simulator's counters that
// wait in nested passes of the main loop and always end, and the saved account lists.
#include "trade/frame/ZkTradeInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CounterSessionFixture.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/Exception.h"
#include "platform/base/RunLoop.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkAccountInfo.h"
#include "trade/frame/ZkEntrustInfo.h"

namespace {

using Text = std::optional<std::string>;

std::shared_ptr<ZkAccountInfo> account(const std::string& fundAccount, int32_t tradeType = 0,
                                       const std::string& password = sim::kDefaultDemoPassword) {
    // Without further arguments this gives an ordinary securities account with the simulator's
    // valid password, so a test names just what it wants to differ. The client version set below
    // is expected in the stock login's request and must be missing from the margin one.
    auto a = ZkAccountInfo::init();
    a->setCapitalAccount(fundAccount);
    a->setPassword(password);
    a->setAccountTradeType(tradeType);
    a->setInputContent(std::string("1"));
    a->setContentType(std::string("0"));
    a->setClientVer(std::string("5.3.4.16"));
    return a;
}

// --- Formatting and the saved lists (no network)
// ---------------------------------------------------

TEST(ZkAccountInfo, ANewAccountWaitsForNothingYet) {
    auto a = ZkAccountInfo::init();
    // This is the largest 32-bit signed value. A finished login leaves 0 in the same field on
    // success, so a new account must start with something else or it would read as logged in.
    EXPECT_EQ(a->loginState(), 2147483647);
    EXPECT_EQ(a->type(), 0);
    EXPECT_EQ(a->accountTradeType(), 0);
    EXPECT_FALSE(a->locked());
    EXPECT_FALSE(a->isRemberAccount());
    EXPECT_EQ(a->errorInfo(), "");
    EXPECT_EQ(a->capitalAccount(), std::nullopt);
    // Both setters fill the same number: what setFundAccount stores is read back through
    // capitalAccount.
    a->setFundAccount(std::string("F1"));
    EXPECT_EQ(a->capitalAccount(), "F1");
}

TEST(ZkAccountInfo, TradeTypes) {
    struct Case {
        int32_t given, stored;
        const char* name;
    } cases[] = {{0, 0, "普通交易"},
                 {1, 1, "期货"},
                 {2, 2, "融资融券"},
                 {5, 0, "普通交易"},
                 {-1, 0, "普通交易"}};
    // Types other than 0, 1 and 2 fall back to ordinary trading, both when stored and when named.
    // The static function is given the raw value, so it has to make the same fallback itself: 5 is
    // stored as 0 and named "普通交易".
    for (const auto& c : cases) {
        auto a = ZkAccountInfo::init();
        a->setAccountTradeType(c.given);
        EXPECT_EQ(a->accountTradeType(), c.stored) << c.given;
        EXPECT_EQ(ZkAccountInfo::tradeTypeWithType(c.given), c.name) << c.given;
    }
}

TEST(ZkAccountInfo, LoginTimes) {
    struct Case {
        Text time, date;
        const char* expected;
    } cases[] = {
        {"93005", "20261215", "20261215/9:30:05"},
        {"143005", "20261215", "20261215/14:30:05"},
        {"1430", "20261215", "20261215/"},
        {"1430050", "20261215", "20261215/"},
        {"93005", "", "/9:30:05"},
        {"93005", std::nullopt, "/9:30:05"},
        {std::nullopt, std::nullopt, "/"},
        {"九点三十", "20261215", "20261215/"},
    };
    // Five digits are read as one for the hour and six as two: "93005" becomes 9:30:05 and
    // "143005" becomes 14:30:05. With another length or with no digits the time part stays empty,
    // but the slash is written all the same, as it is for a missing date.
    for (const auto& c : cases) {
        EXPECT_EQ(ZkAccountInfo::_generateFormatTime_AndDate(c.time, c.date), c.expected)
            << c.time.value_or("(none)");
    }
}

TEST(ZkAccountInfo, SavedListsAddAndDropTheAccountsEntry) {
    struct Case {
        Text list;
        bool remember;
        const char* account;
        const char* expected;
    } cases[] = {
        {std::nullopt, true, "A1", "普通交易-A1"},
        {"", true, "A1", "普通交易-A1"},
        {"普通交易-A1", true, "A2", "普通交易-A1,普通交易-A2"},
        {"普通交易-A1", true, "A1", "普通交易-A1"},
        {"普通交易-A1,普通交易-A2", false, "A1", "普通交易-A2,"},
        {"普通交易-A1", false, "A1", ""},
        {"普通交易-A1", false, "A3", "普通交易-A1"},
        {std::nullopt, false, "A3", ""},
        // Entries that do not read are left out of a rebuilt list.
        {" 普通交易-A1 ,,bad,-x,y-,普通交易-A2", false, "A2", "普通交易-A1,"},
    };
    // An entry is the trade type's name, a hyphen and the account number. Remembering appends with
    // a comma between entries, unless the entry is there already. Dropping rebuilds the list with
    // a comma after each entry kept, so removing A1 from A1 and A2 leaves "普通交易-A2,". If the
    // account was not in the list, the text comes back unchanged and gains no comma. In the last
    // case the spaces around the first entry are trimmed away as well.
    for (const auto& c : cases) {
        // The trade type is left at 0, which is where the "普通交易" in front of the expected entries
        // comes from.
        auto a = account(c.account);
        EXPECT_EQ(a->changeSaveAccountInfo_rember(c.list, c.remember), c.expected)
            << c.list.value_or("(none)") << " " << c.remember << " " << c.account;
    }
}

class ZkTradeInterfaceTest : public zktradetest::CounterSessionFixture {
protected:
    void TearDown() override {
        // Settings and registered components are shared by the whole process, so what one test
        // saves or registers would otherwise be found by the next.
        ZkSysConfig::resetForTesting();
        ZkComponentFactory::resetForTesting();
        CounterSessionFixture::TearDown();
    }
    // Runs fn on the main loop once the login below has started waiting.
    static void whileWaiting(std::function<void()> fn) { pf::RunLoop::main().post(std::move(fn)); }

    const sim::DemoLogin& demo = sim::demoLogins().front();
};

TEST_F(ZkTradeInterfaceTest, SavingWritesNumbersAndNamesButNoPassword) {
    auto a = account("310001001");
    a->setIsRemberAccount(true);
    a->_saveUserInformation();
    // A second account shows the difference between the keys: account_select holds one value and
    // keeps the last account saved, while trade_account_secu is a list and gains an entry.
    auto b = account("310001009");
    b->setIsRemberAccount(true);
    b->_saveUserInformation();
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("remember_account"), "1");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("trade_select_type"), "普通交易");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("account_type"), "1");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("account_select"), "310001009");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("trade_account_secu"),
              "普通交易-310001001,普通交易-310001009");
    // Forgetting the first account takes just its own entry out. The remember flag is one value
    // for all accounts, so it turns to "0" although the second account is still listed. The comma
    // at the end comes from the rebuilt list.
    a->setIsRemberAccount(false);
    a->_saveUserInformation();
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("remember_account"), "0");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("trade_account_secu"), "普通交易-310001009,");

    // Margin accounts are saved under a key of their own, so they do not mix with the securities
    // list.
    auto margin = account("310001002", 2);
    margin->setIsRemberAccount(true);
    margin->_saveUserInformation();
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("trade_account_margin"), "融资融券-310001002");
    // All the accounts above were made with the same demo password, so one search through the
    // saved texts covers them. Looking for it inside each value also finds it where it is part of
    // a longer text.
    for (const auto& [key, value] : ZkConfigration::sharedManager()->fileConfDic()) {
        EXPECT_FALSE(value.isText() &&
                     value.asText().find(sim::kDefaultDemoPassword) != std::string::npos)
            << key;
    }
}

TEST_F(ZkTradeInterfaceTest, ASecuritiesLoginTakesTheAccountOver) {
    auto a = account(demo.stockAccount);
    EXPECT_FALSE(ZkTradeInterface::loginState());
    // login comes back when the attempt has ended, because it runs the main loop while it waits.
    // The results can therefore be checked on the next lines without pumping.
    EXPECT_EQ(ZkTradeInterface::login(a), 0) << a->errorInfo();
    EXPECT_EQ(a->loginState(), 0);
    EXPECT_TRUE(a->isNetProcessFinished());
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
    EXPECT_TRUE(ZkTradeInterface::loginState());

    auto model = session()->usermodels();
    // The model is used through its pointer below, so the test has to stop here if the login left
    // none.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->account(), demo.stockAccount);
    EXPECT_EQ(model->tradeType(), "普通交易");
    EXPECT_EQ(model->branchNo(), demo.branchNo);
    EXPECT_EQ(model->clientID(), demo.clientId);
    EXPECT_TRUE(model->loginstatus());
    EXPECT_TRUE(session()->currentAccountLoginstatus());
    // This compares pointers: the interface keeps the very account object that was passed in, so
    // later changes to it are seen by both sides.
    EXPECT_EQ(ZkTradeInterface::currentAccount(), a);
    ASSERT_EQ(ZkTradeInterface::accountList().size(), 1u);

    // Sender 100 with client_ver; the empty device columns are left out.
    auto sent = requestsTo("103/200");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("sender=100"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("client_ver=5.3.4.16"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("op_entrust_way=7"), std::string::npos) << sent[0];
    // The helper sets none of these. The margin test sets a device station, and there op_station
    // does appear in the request.
    for (const char* column : {"op_station", "mac_addr", "disk_serial_id", "entrust_safety"})
        EXPECT_EQ(sent[0].find(column), std::string::npos) << column;
    // The session asks for the shareholder accounts.
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("103/407").empty(); }));

    // Taken off the store's list; an account not there changes nothing.
    EXPECT_EQ(ZkTradeInterface::logoutAccount(account("999")), 0);
    EXPECT_EQ(ZkTradeInterface::accountList().size(), 1u);
    EXPECT_EQ(ZkTradeInterface::logoutAll(), 0);
    EXPECT_TRUE(ZkTradeInterface::accountList().empty());
}

TEST_F(ZkTradeInterfaceTest, AMarginLoginGoesToTheMarginCounterWithoutClientVer) {
    auto a = account(demo.marginAccount, 2);
    a->setDeviceStation(std::string("13800138000"));
    EXPECT_EQ(ZkTradeInterface::login(a), 0) << a->errorInfo();
    // The margin counter has its own subsystem number, 112 in place of 103, with the same function
    // 200.
    auto sent = requestsTo("112/200");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("sender=101"), std::string::npos) << sent[0];
    // The account does carry a client version from the helper, so the request leaves it out by
    // choice and not for lack of a value.
    EXPECT_EQ(sent[0].find("client_ver"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("op_station=13800138000"), std::string::npos) << sent[0];
    ASSERT_NE(session()->usermodels(), nullptr);
    EXPECT_EQ(session()->usermodels()->tradeType(), "融资融券");
    EXPECT_EQ(session()->currentTradeType(), 2);
}

TEST_F(ZkTradeInterfaceTest, ARefusedLoginLeavesTheSessionAsItWas) {
    auto a = account(demo.stockAccount, 0, "000000");
    // The state returned is the counter's own error number and its message ends up in errorInfo,
    // so a caller can show the reason without a table of codes.
    const int32_t state = ZkTradeInterface::login(a);
    // The counter refuses in the body; that is no login.
    EXPECT_EQ(state, sim::kCounterLoginFailed);
    EXPECT_EQ(a->errorInfo(), "账号或密码错误");
    EXPECT_EQ(session()->usermodels(), nullptr);
    EXPECT_FALSE(ZkTradeInterface::loginState());
    EXPECT_EQ(ZkTradeInterface::currentAccount(), nullptr);
    // A refusal has to clear the running mark as well, or the next login would be turned away with
    // 2.
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
}

TEST_F(ZkTradeInterfaceTest, ALoginWithoutAnswerEndsOnTheNetworkTimeOut) {
    answer(103, 200, [](const sim::Request&) { return sim::Answer::none(); });
    auto a = account(demo.stockAccount);
    // The network layer gives up after its 15 seconds on the clock.
    whileWaiting([this] { advanceAnswered(16); });
    // This code comes from the network layer and is passed through as the login's result. It
    // differs from kErrorTimeOut, which the login gives when its own limit runs out first. The
    // clock step had to be posted beforehand, since this call does not return while it waits.
    EXPECT_EQ(ZkTradeInterface::login(a), -102);
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
    EXPECT_EQ(session()->usermodels(), nullptr);
}

TEST_F(ZkTradeInterfaceTest, ALoginWaitsNoLongerThanItsOwnLimit) {
    // A network layer that would wait far longer than the login does.
    ZkNetworkController::resetForTesting();
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkController::kKeyNetworkSSLTimeout,
                                                   pf::Value(int64_t{600000}));
    ZkNetworkController::setAddress(ZkNetworkAddr::initWithString(zktest::siteOf(*server)));
    // The reset above dropped the fixture's connection, so address and connection are set up again
    // here. Without a connection the login would end at once with kErrorNotSent and never reach
    // its limit.
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    answer(103, 200, [](const sim::Request&) { return sim::Answer::none(); });
    auto a = account(demo.stockAccount);
    // One second past the limit is enough to end the login, while the network layer's longer
    // time-out has not yet come.
    whileWaiting([this] { advanceAnswered(ZkTradeInterface::kLoginWaitSeconds + 1); });
    EXPECT_EQ(ZkTradeInterface::login(a), ZkAccountInfo::kErrorTimeOut);
    EXPECT_EQ(a->errorInfo(), ZkAccountInfo::kTextTimeOut);
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
    // The next login may start (and ends the same way).
    whileWaiting([this] { advanceAnswered(ZkTradeInterface::kLoginWaitSeconds + 1); });
    // A result of 2 here would mean that the login before had left its running mark behind.
    EXPECT_EQ(ZkTradeInterface::login(account(demo.stockAccount)), ZkAccountInfo::kErrorTimeOut);
}

TEST_F(ZkTradeInterfaceTest, LoginsThatCannotBeSentEndAtOnce) {
    // Another login running: 2, and nothing sent.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkAccountInfo::kKeyLogining, pf::Value(""));
    // The key in runtime memory is what marks a login as running, so setting it by hand stands for
    // a second login in progress.
    EXPECT_EQ(ZkTradeInterface::login(account(demo.stockAccount)), 2);
    ZkConfigration::removeRtMemoryWithKey(ZkAccountInfo::kKeyLogining);
    // This gives a request sent by mistake time to reach the server; checking at once could pass
    // just because it was still on its way.
    settle();
    EXPECT_TRUE(requestsTo("103/200").empty());

    // A futures account has no login here.
    auto futures = account(demo.futuresAccount, 1);
    // The refusal comes from the account's trade type, before the running mark could block
    // anything: the mark is clear again afterwards, as it must be on each way out.
    EXPECT_EQ(ZkTradeInterface::login(futures), ZkAccountInfo::kErrorNoLogin);
    EXPECT_EQ(futures->errorInfo(), ZkAccountInfo::kTextNoLogin);
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());

    // The counters' connection down: nothing goes out and no answer will come.
    ZkNetworkController::terminateSSL();
    auto offline = account(demo.stockAccount);
    EXPECT_EQ(ZkTradeInterface::login(offline), ZkAccountInfo::kErrorNotSent);
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
    // A null account ends with the same code as a login that could not be sent, so callers need no
    // separate check for it.
    EXPECT_EQ(ZkTradeInterface::login(nullptr), ZkAccountInfo::kErrorNotSent);
}

TEST_F(ZkTradeInterfaceTest, TimeOutRaisesAndEndsTheLogin) {
    auto a = account(demo.stockAccount);
    // No login is running in this test, so the mark is set by hand. Otherwise the later check that
    // timeOut removes it would pass without proving anything.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkAccountInfo::kKeyLogining, pf::Value(""));
    try {
        a->timeOut();
        // Reached when nothing was thrown. It records the failure and goes on, so the checks after
        // the block still run.
        ADD_FAILURE() << "no error raised";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), "timeout");
        EXPECT_EQ(e.reason(), "login timeout");
    }
    // The mark and the state are settled before the exception leaves timeOut, so a caller that
    // catches it finds the login ended and may start another.
    EXPECT_FALSE(ZkAccountInfo::isAccountLogining());
    EXPECT_EQ(a->loginState(), ZkAccountInfo::kErrorTimeOut);
}

// A trade frame as the registry would make it, keeping what it was made with.
class FrameStandIn : public pf::Object {
public:
    // The value is kept just as the creator received it, so the test can look at what the
    // interface passed on.
    explicit FrameStandIn(pf::Value params) : params(std::move(params)) {}
    pf::Value params;
};

TEST_F(ZkTradeInterfaceTest, TheTradeFramesComeWithTheOrderRequest) {
    // The frame is registered in two steps: the class table ties a class name and selector to a
    // creator, then both component names are pointed at that class. This comes before the calls
    // without a login, so a null there means the login is missing and not that the frame is
    // unknown.
    ZkComponentClassTable::addCreator("TradeInterfaceTestFrame", "create:",
                                      [](const pf::Value& p) -> std::shared_ptr<pf::Object> {
                                          return std::make_shared<FrameStandIn>(p);
                                      });
    for (const char* name : {ZkTradeInterface::kSecuritiesFrame, ZkTradeInterface::kMarginFrame})
        ZkComponentFactory::registerComponent_withClassName_selector(
            name, "TradeInterfaceTestFrame", "create:");

    // Not logged in: no frame, whichever form is asked (the one with an argument once opened a
    // page with a made-up order and no login).
    EXPECT_EQ(ZkTradeInterface::enterEntrust(), nullptr);
    EXPECT_EQ(ZkTradeInterface::enterEntrust(nullptr), nullptr);
    EXPECT_EQ(ZkTradeInterface::enterEntrust(ZkEntrustInfo::init()), nullptr);
    EXPECT_EQ(ZkTradeInterface::enterFastEntrustWithInfo(ZkEntrustInfo::init()), nullptr);

    // From here on the same calls must give a frame; the login is the one thing that has changed.
    ASSERT_EQ(ZkTradeInterface::login(account(demo.stockAccount)), 0);
    for (bool withArgument : {false, true}) {
        // The cast gives null for a frame of another kind as well as for none, so the check below
        // covers both.
        auto plain = std::dynamic_pointer_cast<FrameStandIn>(
            withArgument ? ZkTradeInterface::enterEntrust(nullptr)
                         : ZkTradeInterface::enterEntrust());
        ASSERT_NE(plain, nullptr) << withArgument;
        // Without an order request the key is left out altogether, both when no argument is given
        // and when it is null, so a frame can test for the key alone.
        EXPECT_FALSE(plain->params.asDictionary().count("entrustinfo")) << withArgument;
    }
    auto request = ZkEntrustInfo::init();
    request->setPrice("10.25");
    auto quick = std::dynamic_pointer_cast<FrameStandIn>(
        ZkTradeInterface::enterFastEntrustWithInfo(request));
    ASSERT_NE(quick, nullptr);
    // The request arrives as the same object and not as a copy, so the price set on it above
    // reaches the frame.
    EXPECT_EQ(quick->params.asDictionary().at("entrustinfo").asObjectOf<ZkEntrustInfo>(), request);
}

}  // namespace
