/*
 * Checks that a fund sold under an electronic contract can be bought once its documents are agreed
 * and the contract is signed. The signing page lists the funds still to be signed; choosing a row
 * fills in that fund's documents, ticking each one enables the confirm button, and a successful
 * signing takes the fund off the list. One test sets its own document links, the other uses the
 * client's product settings and starts from a refused purchase. Both end on the purchase page, so
 * the signature is proved by an accepted order. Settings live in process-wide stores and are put
 * back in TearDown.
 */
#include "trade/suitability/ZkElectronicContractSignPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "sim/fixture/CashFunds.h"
#include "sim/handlers/webpages.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/fund/ZkFundPurchasePage.h"

namespace {

using namespace zkfundtest;

// The catalogue's fund sold only under a signed contract.
constexpr const char* kContractFund = "160706";

// Owns the signing page apart from the page pointer of the base fixture, which holds the purchase
// page. A test closes one before it opens the other.
class ElectronicContractSignPageTest : public FundPageFixture {
protected:
    // Runs after a failed assertion too, so it closes a signing page the test did not get to close
    // itself; a test that did has reset the pointer. The document and status keys are removed
    // because they would otherwise reach the next test.
    void TearDown() override {
        if (signing) {
            signing->componentDidDisappear();
            signing->removeFromSuperview();
        }
        signing.reset();
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContractSignPage::kKeyDocs);
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContractSignPage::kStatusKey);
        if (shippedProduct) ZkConfigration::sharedManager()->setPvConfDic(*savedProduct);
        FundPageFixture::TearDown();
    }
    // Puts the product settings the client ships in place of the test's.
    void useShippedProductSettings() {
        const char* source = std::getenv("ZK_SOURCE_DIR");
        ASSERT_TRUE(source) << "ZK_SOURCE_DIR names the source tree (set by CTest)";
        auto text = pf::files::readText(std::string(source) + "/resources/PV-info.plist");
        ASSERT_TRUE(text);
        pf::ParseResult parsed = pf::plist::parseStrings(*text);
        ASSERT_TRUE(parsed.ok() && parsed.value.isDictionary());
        // The old settings are saved before the flag is raised, so TearDown never dereferences an
        // empty optional. A failure above this point leaves the flag down and the settings alone.
        savedProduct = ZkConfigration::sharedManager()->pvConfDic();
        shippedProduct = true;
        ZkConfigration::sharedManager()->setPvConfDic(parsed.value.asDictionary());
    }
    // Taps the list row's "签署" of the fund.
    void choose(const std::string& code) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // The table's callback is called directly with a throwaway button, and the row number says
        // which fund is meant. An unlisted code would give row 0, so wait for listed() before
        // calling this.
        signing->topTableView()->tradeTableView_button_clickedWithRow_andColumn(
            *signing->topTableView()->tableViewEx(), *button, rowOf(code), 0);
        window->layoutIfNeeded();
    }
    void open() {
        signing = ZkElectronicContractSignPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(signing);
        signing->componentWillDisplay();
        signing->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // The list's grid row of the code, 0 when it shows none.
    int rowOf(const std::string& code) {
        const auto& rows = signing->topTableView()->tableViewEx()->dataArray();
        for (size_t r = 1; r < rows.size(); ++r) {
            for (const auto& item : rows[r]) {
                const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&item);
                if (cell && *cell && (*cell)->title() == code) return static_cast<int>(r);
                const auto* plain = std::get_if<std::string>(&item);
                if (plain && *plain == code) return static_cast<int>(r);
            }
        }
        return 0;
    }
    bool listed(const std::string& code) { return rowOf(code) > 0; }

    std::shared_ptr<ZkElectronicContractSignPage> signing;
    std::optional<ZkConfigration::Dictionary> savedProduct;
    bool shippedProduct = false;
};

// The fund's documents carry its code in their links; once every one is agreed and the contract
// signed, the fund leaves the list and its purchase is taken.
TEST_F(ElectronicContractSignPageTest, ASignedContractLeavesTheListAndTheFundIsPurchasable) {
    assess(3);
    // Documents are separated by ";" and each is a name and a link parted by "|". The xxxx is
    // replaced by the fund's code wherever it stands, so "r?f=xxxx&t=1" becomes "r?f=160706&t=1".
    setConfig(ZkElectronicContractSignPage::kKeyDocs,
              "基金合同|http://127.0.0.1/c?f=xxxx;风险揭示书|http://127.0.0.1/r?f=xxxx&t=1");
    // Recording starts before the page opens, so that the columns of the signing request are kept
    // for the checks further down.
    recordColumns(103, 7437);
    open();
    ASSERT_TRUE(pumpUntil([&] { return listed(kContractFund); }));
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    signing->topTableView()->tradeTableView_button_clickedWithRow_andColumn(
        *signing->topTableView()->tableViewEx(), *button, rowOf(kContractFund), 0);
    ASSERT_EQ(signing->fundCode(), kContractFund);
    ASSERT_EQ(signing->itemArray().size(), 2u);
    EXPECT_EQ(signing->itemArray()[0]->readButtonUrl(), "http://127.0.0.1/c?f=160706");
    EXPECT_EQ(signing->itemArray()[1]->readButtonUrl(), "http://127.0.0.1/r?f=160706&t=1");
    EXPECT_FALSE(signing->bottomRightView()->isHidden());
    window->layoutIfNeeded();
    // The documents are ticked one at a time to show that the button waits for the last one and is
    // not enabled by the first.
    driver->tap(signing->itemArray()[0]->check());
    driver->runUntilIdle();
    EXPECT_FALSE(signing->confirmButton()->isEnabled()) << "one document still unread";
    driver->tap(signing->itemArray()[1]->check());
    driver->runUntilIdle();
    ASSERT_TRUE(signing->confirmButton()->isEnabled());
    signing->confirmPressed();
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    ASSERT_EQ(confirm->title(), "确认");
    tapAlert(0);
    auto done = alertShown();
    ASSERT_TRUE(done);
    // rfind with position 0 matches at the very start only, so this tests the prefix and leaves
    // the serial number after it open.
    EXPECT_EQ(done->message().rfind("签署请求已提交, 流水号:", 0), 0u) << done->message();
    tapAlert(0);
    ASSERT_EQ(recorded(7437).size(), 1u);
    EXPECT_EQ(recorded(7437)[0]["fund_code"], kContractFund);
    EXPECT_EQ(recorded(7437)[0].count("ofcash_status"), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !listed(kContractFund); }));
    EXPECT_FALSE(signing->confirmButton()->isEnabled());

    // The signing page is closed as a user would leave it, and the pointer is reset so that
    // TearDown does not close it a second time.
    signing->componentDidDisappear();
    signing->removeFromSuperview();
    signing.reset();
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kContractFund));
    ASSERT_NO_FATAL_FAILURE(orderAmount("10000"));
    auto bought = alertShown();
    ASSERT_TRUE(bought);
    EXPECT_NE(bought->message().find("请求已提交"), std::string::npos) << bought->message();
}

// With the settings the client ships, each kind of fund gets its documents, every one a page the
// simulator serves for that fund; agreeing to all of them signs, and the fund is then bought.
TEST_F(ElectronicContractSignPageTest, TheShippedDocumentsCanBeAgreedAndTheFundThenBought) {
    ASSERT_NO_FATAL_FAILURE(useShippedProductSettings());
    assess(3);
    {
        // The cash fund is marked unsigned so that it appears in the list as well. The lock ends
        // with this block, before the pages below put their requests to the counter.
        std::lock_guard lock(server->counters().mutex());
        auto customer = server->counters().state().byFundAccount(kAccount).first;
        sim::setCashFundContractSigned(*customer, "000901", false);
    }
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kContractFund));
    ASSERT_NO_FATAL_FAILURE(orderAmount("10000"));
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "该基金需先签署电子合同") << "unsigned, the fund is refused";
    tapAlert(0);
    page->componentDidDisappear();
    page->removeFromSuperview();
    page.reset();

    open();
    struct Case {
        const char* code;
        std::vector<std::string> names;
        std::vector<std::string> documents;  // the last piece of each link
    };
    // The order matters: the contract fund comes last and so is still the chosen one after the
    // loop, where its documents are ticked and signed. Choosing it must also replace the two
    // documents of 000901.
    for (const Case& c : {Case{"000901", {"现金理财产品合同", "风险揭示书"}, {"cash", "risk"}},
                          Case{kContractFund, {"基金合同", "风险揭示书"}, {"contract", "risk"}}}) {
        ASSERT_TRUE(pumpUntil([&] { return listed(c.code); })) << c.code;
        choose(c.code);
        ASSERT_EQ(signing->itemArray().size(), c.names.size()) << c.code;
        for (size_t i = 0; i < c.names.size(); ++i) {
            const auto& item = signing->itemArray()[i];
            EXPECT_EQ(item->titleLable()->text(), c.names[i]);
            const std::string link = item->readButtonUrl();
            const std::string path =
                std::string(sim::kContractPathPrefix) + c.code + "/" + c.documents[i];
            // Without this check a link shorter than the path would make the unsigned subtraction
            // below wrap round, and substr would throw. Only the end of the link is compared, for
            // example "160706/contract", so the host may be anything.
            ASSERT_GT(link.size(), path.size());
            EXPECT_EQ(link.substr(link.size() - path.size()), path) << link;
            EXPECT_TRUE(sim::isBrokerPagePath(path)) << path << " is a page the simulator serves";
        }
    }
    EXPECT_FALSE(signing->confirmButton()->isEnabled());
    for (const auto& item : signing->itemArray()) driver->tap(item->check());
    driver->runUntilIdle();
    ASSERT_TRUE(signing->confirmButton()->isEnabled()) << "every document agreed";
    signing->confirmPressed();
    ASSERT_TRUE(alertShown());
    // Button 0 accepts the confirmation; the alert that follows reports the submission and has to
    // be closed too.
    tapAlert(0);
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().rfind("签署请求已提交", 0), 0u) << done->message();
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !listed(kContractFund); }));
    signing->componentDidDisappear();
    signing->removeFromSuperview();
    signing.reset();

    // The same order for 10000 that was refused at the start is placed again, so the signature is
    // the difference between the two answers.
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kContractFund));
    ASSERT_NO_FATAL_FAILURE(orderAmount("10000"));
    auto bought = alertShown();
    ASSERT_TRUE(bought);
    EXPECT_NE(bought->message().find("请求已提交"), std::string::npos) << bought->message();
}

}  // namespace
