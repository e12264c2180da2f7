/*
 * Shows the answer of a repurchase query as a grid with an operation column added at the end, and
 * carries the operation of a pressed row to the counter. The page parameters fix the function id
 * and the business type, which together decide the query, the buttons and their titles. Displaying
 * the table claims two shared services and sends the query; arrayDataCallBack_keyValues then
 * builds the grid and keeps the raw columns and the row flags. A press looks its row up in those
 * columns and goes on to a confirmation, whose dismissal sends the stored parameters, or to the
 * operation pop-up.
 */
#include "trade/repo/ZkBJhgTableView.h"

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/Text.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkBJhgTableView", "initPageWithParams:params:",
                                           &ZkBJhgTableView::createWithParam);

// An absent column and a column too short both read as "", so a comparison with a flag value
// simply fails. Use has() where absent must differ from empty.
std::string cell(const ZkTableColumnLists& columns, const char* name, size_t index) {
    auto it = columns.find(name);
    if (it == columns.end() || index >= it->second.size()) return "";
    return it->second[index];
}

// Lets a press leave a key out of the parameters instead of sending it empty.
bool has(const ZkTableColumnLists& columns, const char* name, size_t index) {
    auto it = columns.find(name);
    return it != columns.end() && index < it->second.size();
}

}  // namespace

// The alert may outlive the table, so its delegate is cut before the relay goes.
ZkBJhgTableView::~ZkBJhgTableView() {
    if (confirmation_) confirmation_->setDelegate({});
    if (_popView) _popView->releasePopover();
}

std::shared_ptr<ZkBJhgTableView> ZkBJhgTableView::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = std::make_shared<ZkBJhgTableView>(frame);
    table->setUp(params);
    if (params) {
        if (auto fn = params->find("functionId"); fn != params->end())
            table->_currFunctionId =
                static_cast<int32_t>(ZkConfigration::integerOfValue(fn->second));
        // Taken only when it is text. Without it _businessType stays empty, and then rowFlag gives
        // 0 and no row gets a button.
        if (auto type = params->find("business_type");
            type != params->end() && type->second.isText())
            table->_businessType = type->second.asText();
    }
    table->relay_ = std::make_shared<zkcash::AlertRelay>();
    // The table owns the relay and the relay owns this closure; a strong pointer here would keep
    // the table alive for good.
    std::weak_ptr<ZkBJhgTableView> weak = table;
    table->relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        if (auto self = weak.lock()) self->alertView_didDismissWithButtonIndex(alert, index);
    };
    return table;
}

// A param that is no dictionary gives a table without parameters; the frame starts empty and is
// left to the container.
std::shared_ptr<ZkBJhgTableView> ZkBJhgTableView::createWithParam(const pf::Value& param) {
    std::optional<pf::Value::Dictionary> params;
    if (param.isDictionary()) params = param.asDictionary();
    return initPageWithParams_params({}, params);
}

// The delegates are set before the query goes out, so that its answer comes to this table.
void ZkBJhgTableView::componentDidDisplay() {
    auto self = std::static_pointer_cast<ZkBJhgTableView>(shared_from_this());
    auto search = ZkTableSearchSupport::sharedManager();
    search->setDelegate(std::static_pointer_cast<TableArrayDataDelegate>(self));
    search->setShowErrorLog(true);
    ZkTradeNetReqSupport::sharedManager()->setDelegate(
        std::static_pointer_cast<BjhgTableRefreshDelegate>(self));
    // Stored in _params rather than in a copy, so refreshTableDate repeats the query with the same
    // row limit.
    _params["request_num"] = pf::Value("1000");
    search->sendTableListQuery(_params);
}

void ZkBJhgTableView::componentDidDisappear() {
    if (_popView) _popView->closePopover();
    // A table shown meanwhile owns the services now: their delegate slots and the pending query
    // are not this table's to drop.
    auto search = ZkTableSearchSupport::sharedManager();
    auto operations = ZkTradeNetReqSupport::sharedManager();
    // The cast matters: with several base classes the delegate part of the object can lie at
    // another address than the object itself, so the comparison must be made on the same base
    // type.
    if (operations->delegate().lock().get() == static_cast<BjhgTableRefreshDelegate*>(this)) {
        operations->setDelegate({});
        // An operation still out is told by a notice that names it.
        operations->cancleNetworkListener();
    }
    if (search->delegate().lock().get() != static_cast<TableArrayDataDelegate*>(this)) return;
    search->setDelegate({});
    search->cancleNetworkListener();
}

// Repeats the query without claiming the delegate slot, so it relies on componentDidDisplay having
// run.
void ZkBJhgTableView::refreshTableDate() {
    ZkTableSearchSupport::sharedManager()->sendTableListQuery(_params);
}

// Packs what a row allows into bits whose meaning depends on the business type. For type "2" a
// can_postpone_flag holding "1" and "2" gives 1 | 4 = 5; for type "4" a cancel_flag of "1" adds 8.
// Types "3" and "5" get a plain 1, and other types, "6" among them, stay at 0.
int32_t ZkBJhgTableView::rowFlag(const ZkTableColumnLists& columns, size_t i) const {
    const std::string postpone = cell(columns, "can_postpone_flag", i);
    // A search within the text, not a comparison: one can_postpone_flag may hold several digits
    // and set several bits.
    auto contains = [&](const char* part) { return postpone.find(part) != std::string::npos; };
    int32_t flag = 0;
    if (_businessType == "1") {
        if (cell(columns, "advance_buy_flag", i) == "1") flag |= 1;
        if (cell(columns, "appterm_flag", i) == "1") flag |= 2;
        if (cell(columns, "prev_status", i) == "4") flag |= 4;
    } else if (_businessType == "2" || _businessType == "4") {
        if (contains("1")) flag |= 1;
        if (contains("3")) flag |= 2;
        if (contains("2")) flag |= 4;
        if (_businessType == "4" && cell(columns, "cancel_flag", i) == "1") flag |= 8;
    } else if (_businessType == "3" || _businessType == "5") {
        flag = 1;
    }
    return flag;
}

void ZkBJhgTableView::arrayDataCallBack_keyValues(
    const std::optional<ZkTradeTableRows>& rows, const std::optional<ZkTableKeyValues>& keyValues) {
    // The flags are indexed by data row, so those of the previous answer must go before new rows
    // come in.
    _butttonShowFlagArray.clear();
    if (!rows || !keyValues || rows->empty()) {
        _tableViewEx->setDataArray({});
        _tableViewEx->reloadData();
        _cellData = keyValues;
        return;
    }
    ZkTradeTableRows grid = *rows;
    // Row 0 of the grid is the header; it needs the extra cell too, or the header and the data
    // rows would differ in length.
    grid[0].push_back(
        ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeHeader, "操作"));
    std::string title = "操作";
    if (_currFunctionId == 28351) title = "预约";
    if (_currFunctionId == 28352) title = "撤销";
    // Comes last, so business type "1" overrides a title chosen by the function id.
    if (_businessType == "1") title = "立即购回";
    const ZkTableColumnLists& columns = (*keyValues)[1];
    for (size_t r = 1; r < grid.size(); ++r) {
        // The columns have no header entry: grid row 1 reads entry 0.
        const size_t i = r - 1;
        int32_t flag = rowFlag(columns, i);
        bool button = false;
        if (_businessType == "1") {
            // advance_buy_flag decides here. A row with only appterm_flag "1" has flag 2 and yet
            // no button.
            button = flag > 0 && cell(columns, "advance_buy_flag", i) == "1";
        } else if (_businessType == "2") {
            button = flag > 0;
        } else if (_businessType == "3" || _businessType == "5" || _businessType == "6") {
            button = true;
        } else if (_businessType == "4") {
            const std::string type = cell(columns, "entrust_type", i);
            // A row that is itself a cancel ("撤单" or "2") cannot be cancelled again; its flag is
            // zeroed along with the button.
            button = type != "撤单" && type != "2" && flag > 0;
            if (!button) flag = 0;
        }
        grid[r].push_back(ZkTradeTableCellData::withType_title(
            button ? ZkTradeTableCellData::kTypeButton : ZkTradeTableCellData::kTypeText,
            button ? title : ""));
        // Pushed for rows without a button as well, which keeps the index equal to the data row.
        _butttonShowFlagArray.push_back(std::to_string(flag));
    }
    _tableViewEx->setRightLockedColumn(1);
    _tableViewEx->setDataArray(grid);
    _tableViewEx->reloadData();
    _cellData = keyValues;
}

void ZkBJhgTableView::tradeTableView_button_clickedWithRow_andColumn(pf::View& grid,
                                                                     pf::Button& button, int row,
                                                                     int column) {
    (void)grid, (void)column;
    if (!_cellData) return;
    const auto& rows = _tableViewEx->dataArray();
    // A non-empty realRow on the first cell replaces the pressed row number and counts from 1 like
    // it: "3" leads to entry 2 of the columns and the flags, wherever the row is displayed.
    if (row > 0 && static_cast<size_t>(row) < rows.size() && !rows[row].empty()) {
        if (const auto* first = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&rows[row][0]);
            first && *first) {
            const auto& cellParams = (*first)->params();
            auto real = cellParams.find("realRow");
            if (real != cellParams.end() && real->second.isText() && !real->second.asText().empty())
                row = pf::text::intValue(real->second.asText());
        }
    }
    // Row 0 is the header and has no data entry; going on would wrap the unsigned index below.
    if (row < 1) return;
    const size_t i = static_cast<size_t>(row - 1);
    const ZkTableColumnLists& columns = (*_cellData)[1];
    // The pressed row's parameters alone: nothing of an earlier press goes with them.
    Params params;
    auto take = [&](const char* key) {
        if (has(columns, key, i)) params[key] = cell(columns, key, i);
    };
    for (const char* key : {"stock_code", "stock_account", "exchange_type", "can_postpone_flag"})
        take(key);
    params["business_type"] = _businessType;
    if (_currFunctionId == 7721 || _currFunctionId == 7727 || _currFunctionId == 28351 ||
        _currFunctionId == 28352) {
        for (const char* key : {"serial_no", "entrust_no", "entrust_date", "init_date",
                                "advance_buy_flag", "appterm_flag", "prev_status", "pre_date"})
            take(key);
        // Must follow the take loop: on these counters init_date replaces the entrust_date just
        // copied.
        if (ZkSysConfig::counterType() != 1 && has(columns, "init_date", i))
            params["entrust_date"] = cell(columns, "init_date", i);
    } else if (_currFunctionId == 7720) {
        for (const char* key : {"entrust_no", "cancel_flag", "entrust_date"}) take(key);
    }
    if (i < _butttonShowFlagArray.size()) params["buttonShowFlag"] = _butttonShowFlagArray[i];
    // The confirmation is answered later, so its parameters are stored now. The keys added below
    // for type "6" go to the pop-up alone.
    _sendParams = params;
    auto confirm = [&](const char* message, int tag) {
        // An earlier alert is cut off before it is replaced, so its dismissal can't act on the new
        // parameters.
        if (confirmation_) confirmation_->setDelegate({});
        confirmation_ = zkcash::showConfirmation("交易确认", message, relay_, tag);
    };
    if (_businessType == "1") {
        confirm("您确定要立即购回么", kAheadTag);
        return;
    }
    if (_businessType == "5") {
        confirm("您确定要撤销么", kWithdrawReservationTag);
        return;
    }
    if (_businessType == "6") {
        for (const char* key :
             {"trans_account", "fund_company", "fund_code", "fund_name", "ofcash_status"})
            take(key);
    }
    if (_popView) _popView->releasePopover();
    _popView = ZkBjhgOperatePopView::initWithFrame_sendParams({0, 0, 265, 210}, params);
    _popView->popOver(button);
}

void ZkBJhgTableView::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Only the alert now held may act; the answer of a replaced one is ignored.
    if (&alert != confirmation_.get()) return;
    confirmation_.reset();
    // Index 0 is the confirming button; any other index ends the matter without a request.
    if (index != 0) return;
    auto service = ZkTradeNetReqSupport::sharedManager();
    if (alert.tag() == kAheadTag) {
        service->sendAheadCommitRequest(_sendParams);
    } else if (alert.tag() == kWithdrawReservationTag) {
        // Works on a copy, so qrp_pre_type does not stay behind in _sendParams.
        Params params = _sendParams;
        params["qrp_pre_type"] = "1";
        service->sendReservationAheadCommitRequest(params);
    }
}

void ZkBJhgTableView::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Size size = bounds().size;
    // Margins of 20 at the sides and 10 above and below: a width of 744 leaves 704 for the grid.
    _tableViewEx->setFrame({20, 10, size.width - 40, size.height - 20});
}
