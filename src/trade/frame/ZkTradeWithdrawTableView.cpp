/*
 * Fills the cancel tables, asks the user to confirm a tapped row and sends its cancel. What
 * differs between the businesses sits in static Business rows, which the shared
 * ZkWithdrawTableView methods read through business_. An answer fills the grid and the cell data;
 * a tap copies its record into tapped_ and opens an alert; the alert's dismissal takes that copy
 * out and hands it with desk_ to business_.cancel. setUpWithdraw has to run before the first tap,
 * because it makes the delegate through which the dismissal comes back.
 */
#include "trade/frame/ZkTradeWithdrawTableView.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"

// Hands the confirmation's end to its table; the table itself cannot be an alert delegate, both
// being objects of their own.
class ZkWithdrawConfirmation : public pf::AlertViewDelegate {
public:
    // The table owns this object through confirmation_, so the way back is weak; a shared pointer
    // here would form a cycle and neither would be freed.
    explicit ZkWithdrawConfirmation(std::weak_ptr<ZkWithdrawTableView> table)
        : table_(std::move(table)) {}
    // The fund and ETF confirmations show their lines left-aligned.
    void willPresentAlertView(pf::AlertView& alert) override {
        auto table = table_.lock();
        if (table && table->business().confirmation != ZkWithdrawTableView::Confirmation::Plain)
            ZkConfigration::formatMessageContent(&alert);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override {
        // If the table is gone when the alert closes, the answer is dropped and no cancel is sent.
        if (auto table = table_.lock())
            table->alertView_didDismissWithButtonIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<ZkWithdrawTableView> table_;
};

// The notice of an accepted cancel: its closing asks the table's list and the account again.
namespace {

using Business = ZkWithdrawTableView::Business;
using Confirmation = ZkWithdrawTableView::Confirmation;

// A missing column and an empty one both read as "", so callers need a single emptiness test.
std::string columnOf(const ZkTableRowColumns& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

// The plain cancel of the stock, margin and third-board tables: the row's entrust number and
// exchange type (an empty one going out as "0") to `send`.
using SendByEntrustNo = bool (ZkTableSearchSupport::*)(const std::string&, const std::string&,
                                                       const ZkTableRowColumns&,
                                                       zkorder::OrderDesk&,
                                                       zkorder::OrderDesk::Order);
// Nothing here turns an empty exchange type into "0": the fourth value only asks for it, and the
// dismissal handler fills it into the row before `send` runs. The fields after the cancel keep
// their defaults, so these tables block the screen, need an entrust number and refresh by the
// common query.
Business byEntrustNo(const char* className, SendByEntrustNo send) {
    return Business{className,
                    {"entrust_no", "exchange_type"},
                    false,
                    true,
                    Confirmation::Plain,
                    [send](ZkTableSearchSupport& s, const ZkTableRowColumns& row,
                           zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
                        return (s.*send)(columnOf(row, "entrust_no"),
                                         columnOf(row, "exchange_type"), row, desk, std::move(how));
                    }};
}

template <class Table>
void registerTable() {
    ZkComponentClassTable::addCreator(Table::kClassName, ZkTradeCommonTableViewPage::kCreator,
                                      [](const pf::Value& param) -> std::shared_ptr<pf::Object> {
                                          return Table::createWithParam(param);
                                      });
}

// Initialising this constant is what runs the registrations, once, during static initialisation;
// the value itself carries nothing. A new table class needs its own line here to be creatable by
// name.
const bool kRegistered = [] {
    registerTable<ZkTradeWithdrawTableView>();
    registerTable<ZkMarginStockWithdrawTableView>();
    registerTable<ZkThirdMarketWithdrawTableView>();
    registerTable<ZkFutureWithdrawTableView>();
    registerTable<ZkMarginSeucWithdtrawTableView>();
    registerTable<ZkFundWithdrawTableView>();
    registerTable<ZkEtfWithdrawTableView>();
    return true;
}();

}  // namespace

const Business& ZkTradeWithdrawTableView::kBusiness() {
    // Built at the first call and kept for the rest of the program. Tables hold the row by
    // reference in business_ and set up desk_ from it, so it must not become a temporary or a
    // per-call object.
    static const Business b =
        byEntrustNo(kClassName, &ZkTableSearchSupport::stockWithdrawByEntrustNo_exchangeType);
    return b;
}

const Business& ZkMarginStockWithdrawTableView::kBusiness() {
    static const Business b =
        byEntrustNo(kClassName, &ZkTableSearchSupport::marginStockWithdrawByEntrustNo_exchangeType);
    return b;
}

const Business& ZkThirdMarketWithdrawTableView::kBusiness() {
    static const Business b =
        byEntrustNo(kClassName, &ZkTableSearchSupport::thirdMarketWithdrawByEntrustNo_exchangeType);
    return b;
}

const Business& ZkFutureWithdrawTableView::kBusiness() {
    static const Business b{kClassName,
                            {"entrust_no", "exchange_type", "futu_exch_type"},
                            true,
                            true,
                            Confirmation::Plain,
                            [](ZkTableSearchSupport& s, const ZkTableRowColumns& row,
                               zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
                                // The futures exchange type wins over the general one: an empty
                                // futu_exch_type with exchange_type "3" sends "3", and with both
                                // empty "0" goes out.
                                std::string exchange = columnOf(row, "futu_exch_type");
                                if (exchange.empty()) exchange = columnOf(row, "exchange_type");
                                return s.futureStockWithdrawByEntrustNo_exchangeType(
                                    columnOf(row, "entrust_no"), exchange.empty() ? "0" : exchange,
                                    row, desk, std::move(how));
                            },
                            true,
                            false,
                            true};
    return b;
}

const Business& ZkMarginSeucWithdtrawTableView::kBusiness() {
    // The values are positional. The two after the cancel keep the screen blocked and turn on
    // today's date range; zeroExchangeType is false, so an empty exchange type is passed on as it
    // is.
    static const Business b{kClassName,
                            {"entrust_no", "stock_code", "exchange_type"},
                            true,
                            false,
                            Confirmation::Plain,
                            [](ZkTableSearchSupport& s, const ZkTableRowColumns& row,
                               zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
                                return s.marginSeucWithdrawByEntrustNo_stockCode_exchangeType(
                                    columnOf(row, "entrust_no"), columnOf(row, "stock_code"),
                                    columnOf(row, "exchange_type"), row, desk, std::move(how));
                            },
                            true,
                            true};
    return b;
}

const Business& ZkFundWithdrawTableView::kBusiness() {
    static const Business b{kClassName,
                            {"entrust_no", "fund_name", "fund_code", "balance", "shares"},
                            false,
                            false,
                            Confirmation::Fund,
                            [](ZkTableSearchSupport& s, const ZkTableRowColumns& row,
                               zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
                                return s.fundWithdraw_fundCode(columnOf(row, "entrust_no"),
                                                               columnOf(row, "fund_code"), row,
                                                               desk, std::move(how));
                            }};
    return b;
}

const Business& ZkEtfWithdrawTableView::kBusiness() {
    // The three false values after the cancel are spelled out only to reach the last field, which
    // replaces the default kCancel with kRevoke. With blocks false, the dismissal handler lets a
    // row without an entrust number through.
    static const Business b{kClassName,
                            {"stock_code", "entrust_no", "exchange_type", "etfcode_type"},
                            false,
                            false,
                            Confirmation::Etf,
                            [](ZkTableSearchSupport& s, const ZkTableRowColumns& row,
                               zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
                                return s.sendEtfSubcribeRedeemQueryRevoke(row, desk,
                                                                          std::move(how));
                            },
                            false,
                            false,
                            false,
                            &zkorder::kRevoke};
    return b;
}

std::string ZkWithdrawTableView::getLasNDate(int32_t days) {
    // Counts back in steps of 86400 seconds: 0 gives today, 7 the date 604800 seconds ago.
    return pf::text::formatDate(pf::Clock::current().now() - days * 86400.0, "yyyyMMdd");
}

// Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
// table; create calls this right after make_shared.
void ZkWithdrawTableView::setUpWithdraw(const std::optional<pf::Value::Dictionary>& given) {
    std::optional<pf::Value::Dictionary> params = given;
    if (business_.todaysRange) {
        // Today's range needs a dictionary even when the caller gave none. Any dates the caller
        // passed under these three keys are overwritten.
        if (!params) params = pf::Value::Dictionary{};
        const std::string today = getLasNDate(0);
        for (const char* key : {"start_date", "begin_date", "end_date"})
            (*params)[key] = pf::Value(today);
    }
    setUp(params);
    std::weak_ptr<ZkWithdrawTableView> weak =
        std::static_pointer_cast<ZkWithdrawTableView>(shared_from_this());
    confirmation_ = std::make_shared<ZkWithdrawConfirmation>(weak);
}

void ZkWithdrawTableView::layoutSubviews() {
    layoutTableInset(20, 10);
}

void ZkWithdrawTableView::arrayDataCallBack_keyValues(
    const std::optional<ZkTradeTableRows>& given,
    const std::optional<ZkTableKeyValues>& keyValues) {
    // An answer without rows is handled as an empty list, so the button column, the cell data and
    // the wait indicator are still dealt with.
    ZkTradeTableRows rows = given.value_or(ZkTradeTableRows{});
    const std::vector<std::string>* flags = answerColumn(keyValues, "cancel_flag");
    // A filtered row's flag is its own answer record's.
    appendButtonColumn(rows, kOperationTitle, kCancelTitle, [flags](size_t record) {
        // Only a flag of exactly "0" withholds the button. With flags {"1", "0"}, record 0 gets
        // one, record 1 does not, and record 2, past the end, does; without the column every
        // record does.
        return !(flags && record < flags->size() && (*flags)[record] == "0");
    });
    // Set before the rows are shown, since the grid takes up the locked count only at a reload.
    _tableViewEx->setRightLockedColumn(1);
    showUnpagedRows(std::move(rows));
    setCellData(keyValues);
    stopWaitIndicator();
}

void ZkWithdrawTableView::tradeTableView_button_clickedWithRow_andColumn(pf::View&, pf::Button&,
                                                                         int row, int) {
    // Nothing of an earlier tap may reach this cancel: the row's own columns, or nothing.
    tapped_.clear();
    // One cancel of the table at a time; a tap meanwhile is told to wait.
    if (desk_.busy()) return;
    const std::optional<size_t> tapped = tappedRecord(row, business_.byRealRow);
    if (!tapped) return;
    const size_t record = *tapped;
    // Element 1 maps each column to its values, one per record. The values are copied now, so an
    // answer arriving while the confirmation is open cannot change which order is cancelled. A
    // list too short for this record leaves its column out, which columnOf reads as empty.
    for (const auto& [column, list] : (*_cellData)[1])
        if (record < list.size()) tapped_[column] = list[record];

    std::string title = "提示";
    std::string message = kConfirmText;
    std::string confirm = "确定";
    if (business_.confirmation == Confirmation::Fund) {
        title = "撤单确认";
        message = "基金代码:" + columnOf(tapped_, "fund_code") +
                  "\r基金名称:" + columnOf(tapped_, "fund_name") +
                  "\r委托价格:" + columnOf(tapped_, "balance") +
                  "\r撤单数量:" + columnOf(tapped_, "shares");
        confirm = "确认";
    } else if (business_.confirmation == Confirmation::Etf) {
        title = "撤单确认";
        message = "ETF代码:" + columnOf(tapped_, "stock_code") +
                  "\n委托编号:" + columnOf(tapped_, "entrust_no");
        confirm = "确认";
    }
    // The confirming button must stay first in the list: the dismissal handler takes index 0 as
    // consent and any other index as a refusal.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, confirmation_, "", {confirm, "取消"});
    alert->show();
}

void ZkWithdrawTableView::alertView_didDismissWithButtonIndex(pf::AlertView&, int buttonIndex) {
    // Taken out before any check, so whichever button was pressed no row is left behind. The clear
    // is needed because a moved-from map is not guaranteed to be empty.
    ZkTableRowColumns row = std::move(tapped_);
    tapped_.clear();
    // The desk is asked again because the check at the tap was made before the confirmation
    // opened; if a cancel is out by now, this one is dropped.
    if (buttonIndex != 0 || desk_.pending()) return;
    if (business_.blocks && columnOf(row, "entrust_no").empty()) return;
    // Must come before the cancel is built, as the senders read the exchange type from this row.
    // An absent column is inserted as "0" too.
    if (business_.zeroExchangeType && columnOf(row, "exchange_type").empty())
        row["exchange_type"] = "0";
    zkorder::OrderDesk::Order how;
    how.title = cancelTitle(row);
    how.blocksScreen = business_.blocks;
    std::weak_ptr<ZkWithdrawTableView> weak =
        std::static_pointer_cast<ZkWithdrawTableView>(shared_from_this());
    // Captures a copy of the texts and not the table, so the notice can still be shown after the
    // table is gone.
    how.tellAccepted = [texts = business_.ends->texts](const zkorder::Outcome& outcome) {
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "提示", zkorder::acceptedText(outcome, texts), {}, "确定", {})
            ->show();
    };
    // The weak pointer keeps a waiting cancel from holding the table alive; once the table is
    // gone, no list is asked for.
    how.askAgain = [weak] {
        if (auto table = weak.lock()) table->refreshTableDate();
    };
    business_.cancel(*ZkTableSearchSupport::sharedManager(), row, desk_, std::move(how));
}

// The first non-empty code is used, the stock code before the fund code, then the entrust number:
// "123456" and "15" give "撤单 123456 15", and without a code "撤单 15".
std::string ZkWithdrawTableView::cancelTitle(const ZkTableRowColumns& row) const {
    std::string title = kCancelTitle;
    for (const char* column : {"stock_code", "fund_code"}) {
        const std::string code = columnOf(row, column);
        if (!code.empty()) {
            title += " " + code;
            break;
        }
    }
    const std::string no = columnOf(row, "entrust_no");
    if (!no.empty()) title += " " + no;
    return title;
}

void ZkWithdrawTableView::componentDidDisappear() {
    // Lets go of a cancel still out; its end is then told under the title cancelTitle gave it at
    // sending.
    desk_.leave();
    ZkTradeCommonTableView::componentDidDisappear();
}

void ZkWithdrawTableView::refreshTableDate() {
    // The filtered query goes out again with the table's stored parameters, and the return keeps
    // the common refresh from sending a second one. The askAgain callback of a cancel comes
    // through here as well.
    if (business_.filteredRefresh) {
        ZkTableSearchSupport::sharedManager()->sendTableListQueryFilter(_params);
        return;
    }
    ZkTradeCommonTableView::refreshTableDate();
}
