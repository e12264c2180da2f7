/*
 * Serves the order-entry functions from one table that gives each type its switch, page class,
 * creator and settings. entityByType reads the row to decide whether the function is offered and
 * to title it. Later createComponent reads the same row by the stored type, makes the page, and
 * then frames it, applies its settings and hands over a waiting order request, in that order. The
 * entity's params link the two steps: they hold the fixed ETF parameters from the start and the
 * order request from the time it is set.
 */
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace {

using Op = ZkTradeFuncPageSetting::Op;

// How a page is made: the class's plain creator with the detail frame (or the zero rectangle),
// or one of the class's own creators, named by the row.
enum class Frame { Detail, Zero };

// One function and how its page is made. The members from handOver on have defaults, so most rows
// stop after the settings; a row that needs a later member must spell out those before it, as the
// ETF rows do to reach etfCodeType.
struct EntrustRow {
    int32_t type;
    // Empty: refused by entityByType (the registry makes the entry, or it is never offered).
    const char* switchID;
    // Empty when the class is not fixed by the row (17), when a component is used instead (77), or
    // when there is no page (193).
    const char* pageClass;
    // The creator to call on the class. It can matter as much as the class: 107 and 110 both use
    // ZkMarginCreditPage, one through createMarginBuyPage and the other through
    // createMarginSellPage.
    const char* selector;
    // Applied in the order written, once the page has its frame.
    std::vector<ZkTradeFuncPageSetting> settings;
    // True for pages that take over a waiting order request. For the others the request is neither
    // passed on nor removed by createComponent.
    bool handOver = false;
    Frame frame = Frame::Detail;
    // "etfcode_type" of the ETF order functions.
    const char* etfCodeType = "";
};

constexpr const char* kInit = ZkTradeFuncPageMaker::kInitSelector;
// The registry's own entries: their switch is tested there.
constexpr const char* kByRegistry = "";

// The value may be left out for an operation written without one, as NotInMarket is below.
ZkTradeFuncPageSetting set(Op op, int32_t value = 0) {
    return {op, value};
}

// Built on the first call and kept for the rest of the run, so the row pointers given out by rowOf
// stay valid. Each type appears once. Types sharing a page class differ in creator, settings or
// parameters: 2 and 3 both make ZkStockEntrustPage, with EntrustType 0 and 1, while 204 and 208
// have equal settings and differ in etfCodeType, "1" against "3".
const std::vector<EntrustRow>& rows() {
    static const std::vector<EntrustRow> table = {
        {2, "1-21-4-1", "ZkStockEntrustPage", kInit, {set(Op::EntrustType, 0)}, true},
        {3, "1-21-4-2", "ZkStockEntrustPage", kInit, {set(Op::EntrustType, 1)}, true},
        {4, "", "ZkStockEntrustPage", kInit, {set(Op::EntrustType, 2)}, true},
        {5, "", "ZkStockEntrustPage", kInit, {set(Op::EntrustType, 3)}, true},
        {6, "1-21-4-3", "ZkStockMarketEntrustPage", kInit, {set(Op::EntrustType, 4)}},
        {7, "1-21-4-4", "ZkStockMarketEntrustPage", kInit, {set(Op::EntrustType, 5)}},
        {8, "1-21-4-15", "ZkWarrantExercisePage", kInit, {}},
        {9, "1-21-4-17", "ZkFundLofEntrustPage", kInit, {set(Op::LofType, 7)}},
        {10, "1-21-4-18", "ZkFundLofEntrustPage", kInit, {set(Op::LofType, 8)}},
        {11, "1-21-5-2", "ZkFundPurchasePage", kInit, {}, true},
        {12, "1-21-5-1", "ZkFundSubscribePage", kInit, {}, true},
        {13, "1-21-5-3", "ZkFundRedeemPage", kInit, {}, true},
        {14, "1-21-5-4", "ZkFundDivSettingPage", kInit, {}},
        {15, "1-21-5-12", "ZkFundTransferPage", kInit, {}},
        {16, "1-21-5-15", "ZkFundOpenAccountPage", kInit, {}},
        // The page of 17 is chosen from the configuration when it is made.
        {17, "1-21-5-16", "", kInit, {}},
        {51, "1-21-8-1", "ZkThirdTradeDJPage", "createThirdYXBuyPage", {}},
        {52, "1-21-8-2", "ZkThirdTradeDJPage", "createThirdYXSellPage", {}},
        {53, "1-21-8-3", "ZkThirdTradeDJPage", "createThirdDJBuyPage", {}},
        {54, "1-21-8-4", "ZkThirdTradeDJPage", "createThirdDJSellPage", {}},
        {55, "1-21-8-5", "ZkThirdTradeQDPage", "createThirdQDBuyPage", {}},
        {56, "1-21-8-6", "ZkThirdTradeQDPage", "createThirdQDSellPage", {}},
        {64, "1-21-17-4", "ZkCashProtocolStatusMaintain", kInit, {}},
        {65, "1-21-17-5", "ZkCashOrderDeposit", "createPage", {}},
        {66, "1-21-17-6", "ZkCashRetainShare", kInit, {}},
        {67, "1-21-17-7", "ZkCashRegisterPage", kInit, {}},
        {68, "1-21-17-9", "ZkCashRedeemPage", kInit, {}},
        // 77 is the registered component "openbjhg".
        {77, "1-21-11-1", "", "", {}},
        {91, "1-21-4-25", "ZkFundDiskMergePage", kInit, {}},
        {92, "1-21-4-24", "ZkFundDiskPartitionPage", kInit, {}},
        {100, "1-21-7-2", "ZkMultiBankToStockPage", kInit, {set(Op::PageType, 0)}},
        {101, "1-21-7-3", "ZkMultiBankToStockPage", kInit, {set(Op::PageType, 1)}},
        {102, "1-21-7-4", "ZkMultiBankTransferPage", kInit, {}},
        {103, "1-21-7-5", "ZkMultiBankToMainBankPage", kInit, {}},
        {104, "1-21-7-8", "ZkMultiBankToStockPage", kInit, {set(Op::PageType, 2)}},
        {107, "1-21-9-2-1", "ZkMarginCreditPage", "createMarginBuyPage", {}},
        {108, "1-21-9-2-2", "ZkMarginLoanPage", "createMarginSellPage", {}},
        {109, "1-21-9-2-3", "ZkMarginDirectMoneyPage", "createPage", {}},
        {110, "1-21-9-3-1", "ZkMarginCreditPage", "createMarginSellPage", {}},
        {111, "1-21-9-3-2", "ZkMarginLoanPage", "createMarginBuyPage", {}},
        {112, "1-21-9-3-3", "ZkMarginDirectStockPage", "createPage", {}},
        {113, "1-21-9-4-1", "ZkMarginSecuCreditSubmitPage", "createPage", {}},
        {114, "1-21-9-4-2", "ZkMarginSecuCreditReturnPage", "createPage", {}},
        {115, "1-21-9-1-1", "ZkMarginEntrustPage", kInit, {set(Op::EntityType, 115)}, true},
        {116, "1-21-9-1-2", "ZkMarginEntrustPage", kInit, {set(Op::EntityType, 116)}, true},
        {173, kByRegistry, "ZkFutureEntrustPage", kInit, {}, true},
        {174, kByRegistry, "ZkFutureBankTransferPage", kInit, {set(Op::Type, 0)}},
        {175, kByRegistry, "ZkFutureBankTransferPage", kInit, {set(Op::Type, 1)}},
        {176, kByRegistry, "ZkFutureBankBalancePage", kInit, {}, false, Frame::Zero},
        {177, kByRegistry, "ZkFuturePassWordModifyPage", kInit, {set(Op::Type, 0)}},
        {178, kByRegistry, "ZkFuturePassWordModifyPage", kInit, {set(Op::Type, 1)}},
        {179, kByRegistry, "ZkFuturePassWordModifyPage", kInit, {set(Op::Type, 2)}},
        {192, kByRegistry, "ZkElectronicContractSignPage", kInit, {}},
        // 193 has no page of its own.
        {193, kByRegistry, "", "", {}},
        {194, kByRegistry, "ZkPreserveFundSettingPage", kInit, {}},
        {195, kByRegistry, "ZkOpenFundAccount", kInit, {}},
        {196, kByRegistry, "ZkSignatureAgreementPage", kInit, {}},
        {204,
         "1-21-13-1-2",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 0), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "1"},
        {205,
         "1-21-13-1-3",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 1), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "1"},
        {206,
         "1-21-13-1-4",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 2), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "1"},
        {208,
         "1-21-13-2-1",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 0), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "3"},
        {209,
         "1-21-13-2-2",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 1), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "3"},
        {210,
         "1-21-13-2-3",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 2), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "3"},
        {212, kByRegistry, "ZkEtfPurchase", kInit, {set(Op::PurchseType, 0)}},
        {213, kByRegistry, "ZkEtfPurchase", kInit, {set(Op::PurchseType, 1)}},
        {216,
         "1-21-13-3-1",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 1), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "3"},
        {217,
         "1-21-13-3-2",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 2), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "3"},
        {219,
         "1-21-13-4-1",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 1), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "4"},
        {220,
         "1-21-13-4-2",
         "ZkEtfEntrustPage",
         kInit,
         {set(Op::EntrustType, 2), set(Op::NotInMarket)},
         false,
         Frame::Detail,
         "4"},
    };
    return table;
}

// Null for a type that this class does not serve, which both callers that make something answer
// with null in turn.
const EntrustRow* rowOf(int32_t type) {
    for (const EntrustRow& row : rows()) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// Missing and non-text values come back as empty text, so callers cannot tell them from a setting
// that is really empty.
std::string configText(const char* key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    return value && value->isText() ? value->asText() : std::string();
}

// Only the exact text "1" selects the native page; any other value, or none, leads to the web
// page. The address plays no part, so with both settings present the native page wins.
bool fundRiskIsNative() {
    return configText("fund_riskevaluation_type") == "1";
}

}  // namespace

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeMainFuncEntrustEntity::entityByType(int32_t type) {
    const EntrustRow* row = rowOf(type);
    // Without a switch id there is nothing to test here. Types such as 173 are made by the
    // registry, which has checked its own switch, and reach this class only for their page.
    if (!row || std::string(row->switchID).empty()) return nullptr;
    if (!ZkFunctionConfig::isDisplayWithFunctionID(row->switchID)) return nullptr;
    auto entity = init();
    entity->setType(type);
    entity->setTitle(
        ZkFunctionConfig::functionNameWithFunctionID(row->switchID).value_or(kUndefinedTitle));
    // Stored now and read back through searchPageParam when the page is made. For type 204 the
    // dictionary holds the single pair etfcode_type and "1".
    if (*row->etfCodeType) {
        entity->params()[kKeySearchPageParam] =
            pf::Value(pf::Value::Dictionary{{"etfcode_type", pf::Value(row->etfCodeType)}});
    }
    return entity;
}

std::string ZkTradeMainFuncEntrustEntity::pageClassOfType(int32_t type) {
    // Answered before the table is read, because the row of 17 has an empty class name. The
    // setting is read on each call, so the choice follows the configuration at the time the page
    // is opened.
    if (type == 17) return fundRiskIsNative() ? "ZkFundEvalueteTableView" : "ZkWebPageDetailPage";
    const EntrustRow* row = rowOf(type);
    return row ? row->pageClass : "";
}

std::shared_ptr<pf::Object> ZkTradeMainFuncEntrustEntity::createComponent() {
    const EntrustRow* row = rowOf(type());
    if (!row) return nullptr;
    std::shared_ptr<pf::Object> page;
    // This type goes through the component factory by component name instead of makePage, so the
    // notice for a missing page has to be shown here.
    if (type() == 77) {
        page = ZkComponentFactory::createComponent_withParam(kOpenBjhgComponent, pf::Value());
        if (!page) ZkTradeFuncPageMaker::showNotBuiltNotice(title());
    } else {
        std::string pageClass = pageClassOfType(type());
        if (pageClass.empty()) {
            // Offered in the menu, yet no page serves it: say so rather than show nothing.
            ZkTradeFuncPageMaker::showNotBuiltNotice(title());
            return nullptr;
        }
        page = makePage(pageClass, row->selector, pf::Value());
    }
    // Covers a failure on either path. Leaving here also keeps a waiting order request in params,
    // so it is still there for a later attempt.
    if (!page) return nullptr;

    ZkTradeFuncPageMaker::setPageFrame(
        page, row->frame == Frame::Zero ? pf::Rect{} : ZkTradeFuncPageMaker::detailFrame());
    // Settings, parameters and address all need this interface; a page without it is returned with
    // only its frame.
    if (auto setup = std::dynamic_pointer_cast<ZkTradeFuncPage>(page)) {
        // For type 204 this applies EntrustType 0 first and NotInMarket second.
        for (const ZkTradeFuncPageSetting& setting : row->settings) setting.applyTo(*setup);
        // Guarded by the row, so pages outside the ETF order functions are not sent an empty
        // dictionary.
        if (*row->etfCodeType) setup->setSearchPageParam(searchPageParam());
        // Uses the same test as pageClassOfType, so the address goes to the web page and not to
        // the native one.
        if (type() == 17 && !fundRiskIsNative()) {
            setup->setUrl(configText("fund_riskevaluation_url"));
        }
    }
    // Comes last, so the request reaches a page that already has its frame and its settings, such
    // as the buy or sell type.
    if (row->handOver) handOver(page);
    return page;
}

// Passes the waiting order request to the page once. The page gets a copy of its own, so it does
// not share the object with this entry. The request is removed even when it could not be passed
// on, because the value was of another type or the page lacks the interface; other params, such as
// the ETF parameters, stay.
void ZkTradeMainFuncEntrustEntity::handOver(const std::shared_ptr<pf::Object>& page) {
    if (params().empty()) return;
    auto found = params().find(kKeyEntrustInfo);
    if (found != params().end()) {
        auto info = found->second.asObjectOf<ZkEntrustInfo>();
        auto setup = std::dynamic_pointer_cast<ZkTradeFuncPage>(page);
        if (info && setup) setup->setEntrustInfo(info->copy());
    }
    // Once handed over, a later choice of the same entry opens an empty form.
    params().erase(kKeyEntrustInfo);
}
