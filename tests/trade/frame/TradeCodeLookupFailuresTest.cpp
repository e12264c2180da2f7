// The code look-up of the six order forms with a drop-down (stock, margin, collateral, futures,
// ETF order and ETF purchase) when the look-up fails or finds nothing: the drop-down goes, the
// user is told once, and the field under it takes the finger again.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkViewPage.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkTradePacket.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "trade/collateral/ZkMarginSecuCreditSubmitPage.h"
#include "trade/etf/ZkEtfEntrustPage.h"
#include "trade/etf/ZkEtfPurchase.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/futures/ZkFutureEntrustPage.h"
#include "trade/margin/ZkMarginCreditPage.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkFutsBillWidgets.h"
#include "trade/stock/ZkStockEntrustPage.h"
#include "widgets/ZkTradeSearchView.h"

namespace {

using zktradelogintest::TradeLoginFixture;

// Runs each form in kForms through each fault in kFaults, on one page that stays open for the
// whole test. The fixture logs in, the form's opener builds the page and hands back the views to
// work with, and arrange makes the code query go wrong. After the checks, restore puts the genuine
// handler back so that the same form can show it recovers before the next fault. That handler has
// to be saved before the first arrange, since several faults replace it in the server's registry.
enum class Login { Stock, Margin, Futures };

// How the code query (104/217) goes wrong.
enum class Fault { Dropped, ServerTimeOut, SpoiltBody, ErrorEnvelope, RefusedInBody, NoRows };

// These two texts exist only in the simulated answers, so finding them in an alert shows that the
// server's words were passed on.
constexpr const char* kEnvelopeWords = "代码服务暂停";
constexpr const char* kRefusalWords = "证券信息暂不可查";

// One way to fail, with the name that marks its round in a failure trace. The told text applies
// only to forms without words of their own.
struct FaultCase {
    Fault fault;
    const char* name;
    // What the drop-down tells.
    std::string told;
};

// The first three faults bring no words for the user and share one text; the next two must show
// the server's words; an empty result has its own text, since the query itself succeeded.
const FaultCase kFaults[] = {
    {Fault::Dropped, "no answer in time", ZkTradeSearchView::kTextLookupFailed},
    {Fault::ServerTimeOut, "the server's time-out", ZkTradeSearchView::kTextLookupFailed},
    {Fault::SpoiltBody, "a spoilt body", ZkTradeSearchView::kTextLookupFailed},
    {Fault::ErrorEnvelope, "an error envelope", kEnvelopeWords},
    {Fault::RefusedInBody, "a refusal in the body", kRefusalWords},
    {Fault::NoRows, "no security found", ZkTradeSearchView::kTextNoSuchCode},
};

// What a form is worked through.
struct Opened {
    std::shared_ptr<ZkViewPage> page;
    std::shared_ptr<ZkTradeSearchView> search;
    std::shared_ptr<pf::TextField> code;
    // The field the drop-down covers, the one the form goes on to after the code.
    std::shared_ptr<pf::TextField> next;
};

// Declared ahead because the two types need each other: a form's opener takes the fixture, and the
// fixture is parameterised by the form.
class CodeLookupFailuresTest;

// One row of the test's parameters. The whole code is typed while the look-up is failing, the
// prefix once it works again.
struct Form {
    const char* name;
    Login login;
    std::function<Opened(CodeLookupFailuresTest&)> open;
    const char* code;    // a whole code, typed
    const char* prefix;  // the start of codes the code table lists
    const char* next;    // typed into the next field
    // What the form tells of the fault when it tells it in words of its own; empty: the
    // drop-down's.
    std::function<std::string(Fault)> ownWords;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Form;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Form& form, std::ostream* os) {
    *os << form.name;
}

// The members are public because the openers in kForms are free lambdas that call show and offer
// from outside the class.
class CodeLookupFailuresTest : public TradeLoginFixture,
                               public ::testing::WithParamInterface<Form> {
public:
    void SetUp() override {
        ZkFunctionConfig::resetForTesting();
        ZkFundBusinessSupport::resetForTesting();
        TradeLoginFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // looked for before the server is used.
        if (HasFatalFailure()) return;
        // Keeps a copy of the genuine handler, which restore registers again.
        codeQuery = server->registry().find(104, 217);
        ASSERT_TRUE(codeQuery);
        ASSERT_NO_FATAL_FAILURE(logIn(GetParam().login));
    }
    void TearDown() override {
        // The page is empty when login or opening failed. Otherwise it is told that it disappears
        // and is detached while the server and session are still up.
        if (opened.page) {
            opened.page->componentDidDisappear();
            opened.page->removeFromSuperview();
        }
        opened = {};
        server->faults().clearAll();
        pf::AlertView::discardAllForTesting();
        // Written by the collateral opener alone, but removed after every form so that the mode
        // can't carry over into another test.
        ZkConfigration::removeRtMemoryWithKey(ZkMarginSecuCreditSubmitPage::kKeyMode);
        TradeLoginFixture::TearDown();
        ZkFundBusinessSupport::resetForTesting();
        ZkFunctionConfig::resetForTesting();
    }

    // Stock and margin share one helper. Futures is done by hand because confirming the form
    // brings up the bill, and the account becomes current only after the bill is confirmed too.
    void logIn(Login login) {
        if (login == Login::Stock)
            return logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, "310001001");
        if (login == Login::Margin)
            return logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameMargin, "310001002");
        // The futures login goes through the day's settlement bill.
        const std::string account = "310001003";
        // The session names an account by trade type and number joined with a dash; the wait below
        // compares against this same key.
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameFutures) + "-" + account;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, account, zktradelogintest::kPassword);
        pressConfirm();
        ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
        driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
    }
    // Offers a function of the trade menu, as the configuration does.
    static void offer(const char* id, const char* name) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)}, {"name", pf::Value(name)}, {"enable", pf::Value("true")}});
    }
    // The page on the main screen, displayed as the trade frame shows it.
    template <class Page>
    std::shared_ptr<Page> show(const std::shared_ptr<pf::Object>& made) {
        // Gives null when the object made is not of the page type asked for.
        auto page = std::dynamic_pointer_cast<Page>(made);
        if (!page) return nullptr;
        std::shared_ptr<pf::View> view = page;
        view->setFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(view);
        page->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        settle();
        return page;
    }

    // Works in two ways: dropped and spoilt answers are faults set on the server, while the others
    // replace the query's handler. Both last until restore, so the look-up fails for each key
    // typed and not just once.
    void arrange(Fault fault) {
        // The inner lambda copies the answer, because the registry keeps the handler after this
        // function has returned.
        auto answer = [this](sim::Answer a) {
            server->registry().on(104, 217, [a](const sim::Request&) { return a; });
        };
        switch (fault) {
            case Fault::Dropped:
                server->faults().set(104, 217, sim::Fault::drop());
                break;
            case Fault::ServerTimeOut:
                answer(sim::Answer::envelopeError(-1, ZkNetworkController::kTextTimeOut));
                break;
            case Fault::SpoiltBody:
                server->faults().set(104, 217, sim::Fault::spoilBody());
                break;
            case Fault::ErrorEnvelope:
                answer(sim::Answer::envelopeError(-7, kEnvelopeWords));
                break;
            case Fault::RefusedInBody:
                // The refusal is built from the request itself, so it needs a handler of its own
                // instead of the fixed answer used for the envelope errors.
                server->registry().on(104, 217, [this](const sim::Request& r) {
                    return server->counters().refuse(r, -61, kRefusalWords);
                });
                break;
            case Fault::NoRows:
                server->registry().on(104, 217, [](const sim::Request& r) {
                    // A successful answer with its columns but no row, which the form must tell
                    // apart from a failure.
                    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
                    for (const char* column : {"stock_code", "stock_name", "exchange_type"})
                        table->addStringColumn(column);
                    table->addLongColumn("stock_type");
                    return sim::Answer::withTable(table);
                });
                break;
        }
    }
    // Undoes both kinds of fault without asking which one was arranged.
    void restore() {
        server->faults().clearAll();
        server->registry().on(104, 217, *codeQuery);
    }
    // Types into the code field as the user does, a key at a time, each key's answer in before
    // the next.
    void typeCode(const std::string& code) {
        // Alerts from earlier steps go first, so that one seen afterwards belongs to this typing.
        pf::AlertView::discardAllForTesting();
        if (!opened.code->isEditing()) driver->tap(opened.code);
        // The field still holds the last code: without this, typing 600000 after the prefix 60000
        // would begin from the old text.
        opened.code->setText("");
        for (char key : code) {
            driver->typeText(std::string(1, key));
            awaitAnswers();
            driver->runUntilIdle();
        }
    }
    // The window's rectangle of a view.
    static pf::Rect inWindow(const pf::View& view) {
        // A frame is in its superview's coordinates, so the superview does the conversion; the
        // view must therefore be in a hierarchy.
        return view.superview()->convertRect_toView(view.frame(), nullptr);
    }
    // What the window's hit test finds at a point of the window.
    std::shared_ptr<pf::View> hitAt(pf::Point p) {
        return window->hitTest(window->convertPoint_fromView(p, nullptr));
    }
    // A hit on a descendant counts as well, since the hit test returns the deepest view, such as a
    // row inside the drop-down. No hit at all is false.
    static bool within(const std::shared_ptr<pf::View>& hit, const pf::View& view) {
        return hit && (hit.get() == &view || hit->isDescendantOfView(&view));
    }

    std::optional<sim::Handler> codeQuery;
    Opened opened;
};

// The collateral form tells the first three faults apart where the other forms share one text, and
// names a missing holder when no row comes back.
std::string collateralWords(Fault fault) {
    switch (fault) {
        case Fault::Dropped:
            return ZkNetworkManager::kTextNoAnswer;
        case Fault::ServerTimeOut:
            return ZkNetworkController::kTextTimeOut;
        case Fault::SpoiltBody:
            return ZkTradePacket::kUnreadableAnswerInfo;
        case Fault::ErrorEnvelope:
            return kEnvelopeWords;
        case Fault::RefusedInBody:
            return kRefusalWords;
        case Fault::NoRows:
            return ZkMarginSecuCreditPage::kNoCreditHolder;
    }
    return {};
}

// A nullptr in the last place makes an empty std::function, which the test reads as "use the
// drop-down's words". The openers run inside the test body, after the login.
const Form kForms[] = {
    {"stock order", Login::Stock,
     [](CodeLookupFailuresTest& t) {
         auto page = ZkStockEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
         page->setEntrustType(0);
         t.show<ZkStockEntrustPage>(page);
         return Opened{page, page->searchView(), page->codeField(), page->priceField()};
     },
     "600000", "60000", "10.50", nullptr},
    {"margin order", Login::Margin,
     [](CodeLookupFailuresTest& t) {
         auto page = t.show<ZkMarginCreditPage>(ZkMarginCreditPage::createMarginBuyPage());
         return Opened{page, page->searchView(), page->codeField(), page->priceField()};
     },
     "600000", "60000", "10.50", nullptr},
    {"collateral", Login::Margin,
     [](CodeLookupFailuresTest& t) {
         // The mode without the ordinary login.
         ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                        std::string("2"));
         auto made = ZkMarginSecuCreditSubmitPage::createPage();
         // The helper show only reports componentDidDisplay, so this opener makes the earlier call
         // itself.
         made->componentWillDisplay();
         auto page = t.show<ZkMarginSecuCreditSubmitPage>(made);
         return Opened{page, page->searchView(), page->stockCodeField(), page->stockCountField()};
     },
     "600000", "60000", "300", collateralWords},
    {"futures order", Login::Futures,
     [](CodeLookupFailuresTest& t) {
         auto page = t.show<ZkFutureEntrustPage>(
             ZkFutureEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
         return Opened{page, page->searchView(), page->contractField(), page->priceField()};
     },
     "rb2505", "rb25", "3300", nullptr},
    {"ETF order", Login::Stock,
     [](CodeLookupFailuresTest& t) {
         CodeLookupFailuresTest::offer("1-21-13-1-3", "ETF");
         auto page = t.show<ZkEtfEntrustPage>(
             ZkTradeMainFuncEntrustEntity::entityByType(205)->createComponent());
         return Opened{page, page->searchView(), page->codeField(), page->volumeField()};
     },
     "510050", "5100", "1000", nullptr},
    {"ETF purchase", Login::Stock,
     [](CodeLookupFailuresTest& t) {
         CodeLookupFailuresTest::offer("1-21-13-2-5", "ETF认购");
         auto page =
             t.show<ZkEtfPurchase>(ZkTradeMainFuncEntity::entityByType(212)->createComponent());
         return Opened{page, page->searchView(), page->stockCodeField(), page->volumeField()};
     },
     "600000", "60000", "1000", nullptr},
};

// Each fault of the look-up on each form: the drop-down hidden, one word (the server's when it
// gave some), and the field under the drop-down in reach of the finger; the next code typed
// lists securities in the drop-down again.
TEST_P(CodeLookupFailuresTest, AFailedLookUpLeavesAUsableFormAndSaysSoOnce) {
    const Form& form = GetParam();
    opened = form.open(*this);
    // All four are dereferenced below, so a missing one ends the test here.
    ASSERT_TRUE(opened.page && opened.search && opened.code && opened.next);
    // Whatever opening the page told must not be counted as the word about a fault.
    pf::AlertView::discardAllForTesting();
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        arrange(c.fault);
        ASSERT_NO_FATAL_FAILURE(typeCode(form.code));
        // With the answer dropped, only the controller's own time-out can end the request, so the
        // clock has to be moved. The limit is that time-out, turned from milliseconds into
        // seconds, plus two seconds of margin.
        if (c.fault == Fault::Dropped)
            advanceUntil(
                *driver, [] { return pf::AlertView::visibleAlert() != nullptr; },
                ZkNetworkController::kDefaultTCPTimeOut / 1000.0 + 2);
        ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }))
            << "nothing told";
        // Gives a second alert time to arrive, without which the check for an empty queue would
        // prove little.
        settle(0.3);
        EXPECT_TRUE(opened.search->isHidden());
        EXPECT_TRUE(opened.search->searchResults().empty());
        auto told = pf::AlertView::visibleAlert();
        ASSERT_TRUE(told);
        // The form's own words take precedence when it has any.
        EXPECT_EQ(told->message(), form.ownWords ? form.ownWords(c.fault) : c.told);
        EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "told once";
        driver->tap(told->buttons()[0]);
        settle(0.3);
        // Looks again after the first alert is dismissed, to catch one that comes up only then.
        // The message is read only if the expectation fails, when the pointer is not null.
        auto more = pf::AlertView::visibleAlert();
        EXPECT_FALSE(more) << more->message();

        // The field the drop-down stood over answers the finger where the drop-down was.
        const pf::Rect box = inWindow(*opened.search);
        // The overlap must not be empty, or the hit test would pass without showing that the
        // drop-down is gone. For example, a box at (0,0) sized 100 by 200 and a field at (0,40)
        // sized 150 by 30 overlap in 100 by 30 at (0,40), so the point tried is (50,55).
        const pf::Rect under = box.intersection(inWindow(*opened.next));
        ASSERT_FALSE(under.isEmpty()) << "the drop-down covers the field";
        EXPECT_TRUE(within(hitAt(under.center()), *opened.next));
        EXPECT_NO_THROW(driver->tap(opened.next));
        EXPECT_TRUE(opened.next->isEditing());
        // From the second fault on, the field still holds what the round before typed; emptying it
        // makes the comparison cover only the new keys.
        opened.next->setText("");
        driver->typeText(form.next);
        EXPECT_EQ(opened.next->text(), form.next);
        pf::AlertView::discardAllForTesting();

        // With the look-up back, the next code typed lists securities over the form again.
        restore();
        ASSERT_NO_FATAL_FAILURE(typeCode(form.prefix));
        // Being visible is not enough: the list must also have results, which come with the
        // query's answer.
        ASSERT_TRUE(pumpUntil([&] {
            return !opened.search->isHidden() && !opened.search->searchResults().empty();
        })) << "the drop-down lists again";
        // The centre must now belong to the drop-down, which shows that it is back on top of the
        // form and not merely unhidden.
        auto hit = hitAt(inWindow(*opened.search).center());
        EXPECT_TRUE(within(hit, *opened.search)) << (hit ? hit->className() : "nothing") << " at "
                                                 << inWindow(*opened.search).center() << "\n"
                                                 << driver->dumpTree();
        // Lets late alerts arrive and drops them before the next fault is arranged.
        settle(0.2);
        pf::AlertView::discardAllForTesting();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CodeLookupFailuresTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the blanks are left out: "ETF order" becomes "ETForder".
                             // The results must stay distinct.
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
