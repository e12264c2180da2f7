// The bank account selectors of the single-bank pages and the stand-alone bank picker view, in a
// window worked by the UI driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BankPageFixture.h"
#include "trade/bank/ZkBankAccountView.h"
#include "trade/bank/ZkBankPickerView.h"
#include "trade/bank/ZkBankTransferPage.h"

namespace {

// An owner that only hears of bank changes.
class Owner : public ZkMarginBankAccountDelegate {
public:
    // Appends instead of keeping the last account, so a test can check both that nothing was told
    // and that one choice was told once.
    void getBankAccout(const std::string& account) override { calls.push_back(account); }
    std::vector<std::string> calls;
};

class Sheet : public ZkPickerViewSheetDelegate {
public:
    void onSheetDidDone() override { ++done; }
    int done = 0;
};

pf::Value bank(const std::string& name, const std::string& no, const std::string& account) {
    pf::Value::Dictionary entry;
    entry["name"] = name;
    entry["bankNo"] = no;
    entry["keyId"] = account;
    return pf::Value(entry);
}

class ZkBankSelectorsTest : public zkbanktest::BankPageFixture {
protected:
    void SetUp() override {
        BankPageFixture::SetUp();
        // An ASSERT in the base SetUp returns only from there, so its failure has to be checked
        // before the session is used.
        if (HasFatalFailure()) return;
        model = ZkUserTradeInfoModels::init();
        model->setTradeType(std::string(ZkTradeConfigration::kTradeTypeNameStock));
        model->setAccount(std::string("310001001"));
        // The model is stored under a key, that key is made the current account and the model is
        // then set current, all before usermodels() is used below to hold the currencies by bank
        // name.
        session()->setUserInfoModel_accountKey_isRember(model, "k", false);
        session()->changedAccount(std::string("k"));
        session()->setCurrentUserModel();
        // The banks cover three, one and no currencies: 交通银行 has no entry here, which the test of
        // a bank without currencies depends on.
        pf::Value::Dictionary table;
        table["工商银行"] = pf::Value(pf::Value::Array{"人民币", "美元", "港币"});
        table["建设银行"] = pf::Value(pf::Value::Array{"美元"});
        session()->usermodels()->setBankToMoneyDic(table);
        banks = {bank("工商银行", "1", "A1"), bank("建设银行", "2", "B2"),
                 bank("交通银行", "3", "C3")};
    }
    template <class View>
    std::shared_ptr<View> placed() {
        auto view = std::make_shared<View>(pf::Rect{0, 0, 635, 89});
        view->setFrame({334, 56, 635, 89});
        host->addSubview(view);
        // The view is handed a weak pointer, so the fixture's owner member is what keeps the
        // delegate alive through the test.
        view->setDelegate(std::weak_ptr<ZkBankAccountDelegate>(owner));
        return view;
    }
    void open(const std::shared_ptr<pf::Button>& row) {
        tap(row);
        driver->advance(1);
    }

    std::shared_ptr<ZkUserTradeInfoModels> model;
    pf::Value::Array banks;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(ZkBankSelectorsTest, TheFirstLoadChoosesTheFirstBankAndItsFirstCurrencySilently) {
    auto view = placed<ZkBankAccountView>();
    // The second argument does not decide the currencies: they come from the session's table by
    // bank name, and the next test gets the same ones without passing it.
    view->loadAccountInfo_MoneyType(banks, pf::Value("whatever"));
    EXPECT_EQ(view->bankNameTag()->text(), "工商银行");
    EXPECT_EQ(view->moneyTypeTag()->text(), "人民币");
    EXPECT_EQ(view->moneyType(), "0");
    EXPECT_EQ(view->bankAccount(), "A1");
    EXPECT_EQ(view->bankNo(), "1");
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(ZkBankSelectorsTest, ACurrencyIsChosenByItsCodeAndTheOwnerHearsOnlyOfBanks) {
    auto view = placed<ZkBankAccountView>();
    view->loadAccountInfo_MoneyType(banks);
    struct Case {
        int row;
        const char* code;
    } cases[] = {{1, "1"}, {0, "0"}, {2, "2"}};
    // The load has already chosen row 0, so the cases start at 1 and each one is a real change.
    // They end on row 2, which the last check of this test builds on.
    for (const Case& c : cases) {
        open(view->typeArrowButton());
        ASSERT_TRUE(view->pickerView());
        pickAndConfirm(*view->pickerView(), c.row);
        EXPECT_EQ(view->moneyType(), c.code);
    }
    EXPECT_TRUE(owner->calls.empty());

    open(view->bankArrowButton());
    pickAndConfirm(*view->pickerView(), 1);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"B2"});
    EXPECT_EQ(view->bankNameTag()->text(), "建设银行");
    // 美元 is the only row of this bank yet keeps its code 1, so the code follows the currency and
    // not its row.
    EXPECT_EQ(view->moneyType(), "1");
    // The currency picker opens on the row confirmed there last, past the end on its last.
    open(view->typeArrowButton());
    // Row 2 was the last one confirmed, but the list now has one entry, so the opening row is cut
    // to 0.
    EXPECT_EQ(view->pickerView()->selectedRowInComponent(0), 0);
}

TEST_F(ZkBankSelectorsTest, ABankWithoutCurrenciesKeepsNoEarlierBanksCurrency) {
    auto view = placed<ZkBankAccountView>();
    view->loadAccountInfo_MoneyType(banks);
    open(view->typeArrowButton());
    pickAndConfirm(*view->pickerView(), 1);
    ASSERT_EQ(view->moneyType(), "1");
    open(view->bankArrowButton());
    pickAndConfirm(*view->pickerView(), 2);
    EXPECT_EQ(view->bankAccount(), "C3");
    EXPECT_EQ(view->moneyType(), "") << "not the dollar of the bank before";
    EXPECT_EQ(view->moneyTypeTag()->text(), "");
    open(view->typeArrowButton());
    EXPECT_EQ(view->pickerView()->numberOfRowsInComponent(0), 0);
    // With no rows the confirm has no currency to apply and must leave the choice empty. The one
    // call counted below comes from the bank change before it.
    tap(driver->theByIdentifier("bankPickerDone"));
    EXPECT_EQ(owner->calls.size(), 1u);
}

TEST_F(ZkBankSelectorsTest, AnEmptyLoadKeepsTheChoiceAndOnlyTheCreditSelectorReoffersCurrencies) {
    auto plain = placed<ZkBankAccountView>();
    auto margin = placed<ZkMarginBankAccountView>();
    for (const auto& view : {std::static_pointer_cast<ZkBankAccountView>(plain),
                             std::static_pointer_cast<ZkBankAccountView>(margin)}) {
        view->loadAccountInfo_MoneyType(banks);
        // The empty load clears the list of banks but leaves the label and the currency code of
        // the earlier choice standing.
        view->loadAccountInfo_MoneyType({});
        EXPECT_EQ(view->bankNameTag()->text(), "工商银行");
        EXPECT_EQ(view->moneyType(), "0");
        EXPECT_TRUE(view->bankArray().empty());
    }
    EXPECT_TRUE(plain->moneyTypeArray().empty());
    // These are the three currencies of 工商银行, which is still the chosen bank.
    EXPECT_EQ(margin->moneyTypeArray().size(), 3u);
}

TEST_F(ZkBankSelectorsTest, ATouchOutsideChangesNothing) {
    auto view = placed<ZkFutureBankAccountView>();
    view->loadAccountInfo_MoneyType(banks);
    open(view->bankArrowButton());
    // Turns the wheel without confirming, so the row is only a candidate; dismissing the pop-over
    // drops it, and the view lets go of its picker.
    pf::pickRow(*driver, *view->pickerView(), 1);
    pf::touchOutsidePopover(*driver);
    driver->advance(1);
    EXPECT_FALSE(view->pickerView());
    EXPECT_EQ(view->bankAccount(), "A1");
    EXPECT_EQ(view->pickerbankSelectIndex(), 0);
    EXPECT_TRUE(owner->calls.empty());
}

// ---- the stand-alone picker view

pf::Value entry(const std::string& info, const std::string& key, const std::string& extra,
                const char* extraKey) {
    // Banks carry bankNo as the extra key, currencies carry name. A currency thus has two texts:
    // the short name shown after loading and the longer info shown after a confirm.
    pf::Value::Dictionary d;
    d["info"] = info;
    d["keyId"] = key;
    d[extraKey] = extra;
    return pf::Value(d);
}

TEST_F(ZkBankSelectorsTest, ThePickerViewShowsTheRowsOfItsTypeAndTellsItsSheetAfterEveryConfirm) {
    const pf::Value::Array pickerBanks = {entry("工商银行", "A1", "1", "bankNo"),
                                          entry("建设银行", "B2", "2", "bankNo"),
                                          entry("招商银行", "C3", "3", "bankNo")};
    pf::Value::Array money = {entry("人民币 RMB", "0", "人民币", "name"),
                              entry("美元 USD", "1", "美元", "name")};

    // Type 1 has no bank label, yet the first bank is still taken as the account. Type 2, used
    // below, offers both the bank and the currency.
    auto onlyMoney = ZkBankPickerView::initWithFrame_withType({334, 200, 635, 44}, 1);
    onlyMoney->loadAccountInfo_MoneyType(pickerBanks, money);
    EXPECT_FALSE(onlyMoney->bankNameTag());
    EXPECT_EQ(onlyMoney->bankAccount(), "A1");
    EXPECT_EQ(onlyMoney->bankNo(), "1");
    EXPECT_EQ(onlyMoney->moneyTypeTag()->text(), "人民币");

    auto view = ZkBankPickerView::initWithFrame_withType({334, 56, 635, 89}, 2);
    host->addSubview(view);
    auto sheet = std::make_shared<Sheet>();
    view->setSheetDelegate(sheet);
    view->loadAccountInfo_MoneyType(pickerBanks, money);
    EXPECT_EQ(view->moneyTypeTag()->text(), "人民币");

    tap(view->bankArrowButton());
    driver->advance(1);
    pickAndConfirm(*view->pickerView(), 2);
    EXPECT_EQ(view->bankName(), "招商银行");
    EXPECT_EQ(view->bankAccount(), "C3");
    EXPECT_EQ(sheet->done, 1);
    // One remembered row for both pickers; past the currencies it opens on their last row.
    tap(view->typeArrowButton());
    driver->advance(1);
    // The bank confirm left row 2 remembered; with two currencies the last row is 1.
    EXPECT_EQ(view->pickerView()->selectedRowInComponent(0), 1);
    // The picture is written only when ZK_GALLERY_OUT is set; without it this block is skipped and
    // the checks after it still run.
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(driver->screenshot((std::filesystem::path(out) / "bank-picker.png").string()));
    }
    pickAndConfirm(*view->pickerView(), 0);
    EXPECT_EQ(view->moneyTypeTag()->text(), "人民币 RMB") << "a confirm shows the entry's info";
    EXPECT_EQ(view->moneyType(), "0");
    EXPECT_EQ(sheet->done, 2);

    tap(view->typeArrowButton());
    driver->advance(1);
    pf::touchOutsidePopover(*driver);
    driver->advance(1);
    EXPECT_EQ(sheet->done, 2) << "a touch outside tells nobody";

    // Empty lists leave the earlier choice standing: the confirm below has no row to apply, so the
    // sheet's count goes from 2 to 3 while the name stays 招商银行.
    view->loadAccountInfo_MoneyType({}, {});
    tap(view->bankArrowButton());
    driver->advance(1);
    tap(driver->theByIdentifier("bankPickerDone"));
    EXPECT_EQ(sheet->done, 3) << "an empty picker's confirm still tells the sheet";
    EXPECT_EQ(view->bankName(), "招商银行");
}

TEST_F(ZkBankSelectorsTest, TheTransferPageInTheDetailArea) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310001001"));
    auto page = ZkBankTransferPage::initWithType(0);
    display(page);
    // The form is filled only once the bank data has come, so that the picture shows a page ready
    // for use.
    ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
    typeInto(page->bankPwdField(), "123456");
    typeInto(page->amountField(), "1000");
    driver->advance(1);
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(
            driver->screenshot((std::filesystem::path(out) / "bank-transfer.png").string()));
    }
    // The page spans 280 + 744 = 1024 across and 36 + 603 = 639 down; this is checked whether or
    // not a picture is taken.
    EXPECT_EQ(page->frame(), (pf::Rect{280, 36, 744, 603}));
}

}  // namespace
