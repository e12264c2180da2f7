// The titles the counters give their answer columns when a query asks for a titled answer (the
// reserved pair "qt"): the client's query tables show whatever titled columns an answer carries.
#include "sim/handlers/titles.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

struct Entry {
    const char* column;
    const char* full;
    const char* brief;
};

// The columns a titled answer shows, with their titles. A column with no entry stays out of the
// tables (still in the answer for the pages): errors, paging marks, and the codes and marks that
// the pages read, whose names stand beside them where the user reads them.
const Entry kTitles[] = {
    {"entrust_no", "委托编号", "委托号"},
    {"entrust_date", "委托日期", "日期"},
    {"entrust_time", "委托时间", "时间"},
    {"exchange_name", "交易市场", "市场"},
    {"stock_account", "股东账号", "股东"},
    {"seat_no", "席位号", "席位"},
    {"seat", "席位号", "席位"},
    {"stock_code", "证券代码", "代码"},
    {"stock_name", "证券名称", "名称"},
    {"bs_name", "买卖方向", "买卖"},
    {"entrust_price", "委托价格", "委价"},
    {"entrust_amount", "委托数量", "委量"},
    {"business_amount", "成交数量", "成量"},
    {"business_price", "成交价格", "成价"},
    {"business_balance", "成交金额", "成额"},
    {"withdraw_amount", "撤单数量", "撤量"},
    {"frozen_balance", "冻结资金", "冻结"},
    {"status_name", "委托状态", "状态"},
    {"date", "成交日期", "日期"},
    {"init_date", "发生日期", "日期"},
    {"business_time", "成交时间", "时间"},
    {"serial_no", "流水号", "流水"},
    {"business_no", "成交编号", "成交号"},
    {"av_buy_price", "买入均价", "均价"},
    {"av_income_balance", "浮动盈亏", "盈亏"},
    {"correct_amount", "修正数量", ""},
    {"cost_price", "成本价", "成本"},
    {"current_amount", "当前数量", "数量"},
    {"enable_amount", "可用数量", "可用"},
    {"frozen_amount", "冻结数量", ""},
    {"income_balance", "参考盈亏", "盈亏"},
    {"income_balance_nofare", "盈亏(不含费用)", ""},
    {"income_balance_ratio", "盈亏比例(%)", "比例"},
    {"keep_cost_price", "保本价", ""},
    {"last_price", "最新价", "现价"},
    {"market_value", "证券市值", "市值"},
    {"real_buy_amount", "今日买入数量", ""},
    {"real_buy_balance", "今日买入金额", ""},
    {"real_sell_amount", "今日卖出数量", ""},
    {"real_sell_balance", "今日卖出金额", ""},
    {"sum_buy_amount", "累计买入数量", ""},
    {"sum_buy_balance", "累计买入金额", ""},
    {"sum_sell_amount", "累计卖出数量", ""},
    {"sum_sell_balance", "累计卖出金额", ""},
    {"uncome_buy_amount", "未回买入数量", ""},
    {"uncome_sell_amount", "未回卖出数量", ""},
    {"money_name", "币种", "币种"},
    {"current_balance", "当前余额", "余额"},
    {"enable_balance", "可用资金", "可用"},
    {"fetch_balance", "可取资金", "可取"},
    {"fetch_cash", "可取现金", ""},
    {"fund_balance", "资金余额", ""},
    {"opfund_market_value", "基金市值", ""},
    {"repo_balance", "逆回购资金", ""},
    {"ofcash_market_value", "现金理财市值", ""},
    // The counter's asset balance leaves the open-end funds out, which the total adds.
    {"asset_balance", "资金证券资产", "资产"},
    {"total_asset", "总资产", ""},
    {"interest", "利息", ""},
    {"pre_interest", "预计利息", ""},
    {"fund_account", "资金账号", "账号"},
    {"client_name", "客户姓名", "姓名"},
    // The shareholder account's codes read as words (the codes stay for the pages).
    {"holder_kind_name", "股东类别", ""},
    {"holder_rights_name", "股东权限", ""},
    {"holder_status_name", "股东状态", ""},
    {"main_flag_name", "主账号标志", "主账号"},
    {"register_name", "指定交易", ""},
    {"delist_agreement_name", "退市协议", ""},
    {"risk_agreement_name", "风险警示协议", ""},
    {"bank_name", "银行名称", "银行"},
    {"bank_account", "银行账号", ""},
    {"occur_balance", "发生金额", "金额"},
    {"remark", "备注", ""},
    {"fund_code", "基金代码", "代码"},
    {"fund_name", "基金名称", "名称"},
    {"fund_company", "基金公司", ""},
    {"company_name", "公司名称", ""},
    {"contract_code", "合约代码", "合约"},
    {"contract_name", "合约名称", "名称"},
    {"futures_account", "交易编码", ""},
    {"entrust_name", "委托类别", ""},
    {"hold_amount", "持仓数量", "持仓"},
    {"hold_profit", "持仓盈亏", "盈亏"},
    {"hold_profit_float", "浮动盈亏", ""},
    {"hold_direction", "持仓方向", "方向"},
    {"direction_name", "开平方向", "开平"},
    {"hedge_name", "投机套保", "投保"},
    {"begin_amount", "昨仓数量", "昨仓"},
    {"real_amount", "持仓数量", "持仓"},
    {"today_open_amount", "今开数量", "今开"},
    {"futu_average_price", "持仓均价", "均价"},
    {"futu_last_price", "最新价", ""},
    {"bail_balance", "保证金", ""},
    {"rights_balance", "客户权益", "权益"},
    {"debit_balance", "负债金额", ""},
    {"debit_amount", "负债数量", ""},
    {"compact_type_name", "合约类型", "类型"},
    {"compact_status_name", "合约状态", ""},
    // What a security counts for as collateral, a ratio of its market value.
    {"assure_ratio", "折算率", ""},
    {"acc_assure_ratio", "维持担保比例(%)", "比例"},
    {"assure_asset", "担保资产", ""},
    {"assure_value", "折算价值", ""},
    {"asset_name", "资产", ""},
    {"asset_value", "资产价值", ""},
    {"total_debit", "负债合计", ""},
    {"finance_debit", "融资负债", ""},
    {"slo_market_value", "融券市值", ""},
    {"warning_ratio", "警戒线(%)", ""},
    {"closing_ratio", "平仓线(%)", ""},
    {"transfer_ratio", "可转出线(%)", ""},
    {"state_name", "状态", "状态"},
    {"business_name", "业务名称", "业务"},
    // A code that the business name beside it tells.
    {"stock_account_comm", "普通股东账号", ""},
    {"occur_amount", "发生数量", "数量"},
    {"fare", "手续费", ""},
    {"fin_ratio", "融资保证金比例", ""},
    {"slo_ratio", "融券保证金比例", ""},
    {"year_rate", "年利率(%)", "利率"},
    {"crdt_ratio", "保证金比例", ""},
    {"max_quota", "额度上限", ""},
    {"used_quota", "已用额度", ""},
    {"enable_quota", "可用额度", "可用"},
    {"compact_id", "合约编号", ""},
    {"occur_time", "发生时间", "时间"},
    {"post_debit_amount", "变动后负债数量", ""},
    {"post_debit_balance", "变动后负债金额", ""},
    {"open_date", "开仓日期", ""},
    {"ret_end_date", "到期日期", ""},
    {"remain_days", "剩余天数", ""},
    {"postpone_status_name", "展期状态", ""},
    {"post_balance", "资金余额", "余额"},
    {"nav_balance", "净值", ""},
    {"valid_date", "有效日期", ""},
    {"begin_date", "开始日期", ""},
    {"end_date", "结束日期", ""},
    {"amount", "数量", ""},
    {"entrust_balance", "委托金额", "金额"},
    {"nav", "基金净值", "净值"},
    {"fund_risklevel_name", "风险等级", ""},
    {"fund_status_name", "基金状态", "状态"},
    {"person_invest", "起购金额", ""},
    {"component_code", "成份股代码", ""},
    {"component_name", "成份股名称", ""},
    {"etfcode_type_name", "ETF类别", ""},
    {"stock_code_3", "认购代码", ""},
    {"cash_min", "认购下限", ""},
    {"cash_max", "认购上限", ""},
    {"report_unit", "最小申赎单位", ""},
    {"cashcomponent", "现金替代", ""},
    {"current_share", "当前份额", "份额"},
    {"enable_shares", "可用份额", "可用"},
    {"dividend_name", "分红方式", "分红"},
    {"charge_type_name", "收费方式", ""},
    {"balance", "委托金额", "金额"},
    {"shares", "委托份额", "份额"},
    {"trans_code", "转入基金", ""},
    {"trans_amount", "转入份额", ""},
    {"frozen_share", "冻结份额", ""},
    {"econtract_no", "合同编号", ""},
    {"econtract_status_name", "合同状态", "状态"},
    {"bond_term", "期限(天)", "期限"},
    {"expire_year_rate_text", "到期年收益率", "年收益率"},
    {"preend_year_rate_text", "提前购回年收益率", ""},
    {"low_balance", "最低金额", ""},
    {"buy_unit", "递增单位", ""},
    {"postpone_name", "续约方式", ""},
    {"expire_date", "到期日期", "到期日"},
    {"pre_date", "预约购回日期", ""},
    {"start_no", "起始配号", "配号"},
    {"giveup_amount", "放弃数量", "放弃"},
    {"repo_days", "回购天数", "天数"},
    {"back_date", "购回日期", "购回"},
    {"back_balance", "购回金额", ""},
    {"repo_status", "合约状态", "状态"},
    {"curr_time", "发生时间", "时间"},
    {"person_pace", "追加金额", ""},
    {"mach_invest", "机构起购金额", ""},
    {"mach_pace", "机构追加金额", ""},
    {"min_timer_balance", "定投最低金额", ""},
    {"trans_account", "交易账号", ""},
    {"ofcash_balance", "保留金额", "保留"},
    {"expiry_date_text", "到期日期", "到期日"},
    {"pause_expiry_date_text", "暂停到期日期", ""},
    {"collect_balance", "可归集资金", "可归集"},
    {"branch_no", "营业部", ""},
    {"client_id", "客户编号", ""},
    {"curr_date", "当前日期", "日期"},
    {"id_no", "证件号码", ""},
    {"last_name", "客户姓名", "姓名"},
    // The quotation list of the third board: an intention's security, seat, agreement and price.
    {"yxzqdm", "证券代码", "代码"},
    {"yxxwdm", "席位号", "席位"},
    {"yxzdydh", "约定号", ""},
    {"yxsbjg", "申报价格", "价格"},
    {"high_balance", "最高金额", ""},
    // The credit account's assets, debts and quotas.
    {"assure_enbuy_balance", "买担保品可用资金", ""},
    {"credit_balance", "授信额度", ""},
    {"enable_return_balance", "可还款金额", ""},
    {"need_return_balance", "应还款金额", ""},
    {"enable_turnout_amount", "可转出数量", ""},
    {"fare_debit", "费用负债", ""},
    {"fin_compact_fare", "融资合约费用", ""},
    {"fin_compact_interest", "融资合约利息", ""},
    {"interest_debit", "利息负债", ""},
    {"other_debit", "其他负债", ""},
    {"fin_enbuy_balance", "融资可买金额", ""},
    {"fin_used_quota", "融资已用额度", ""},
    {"finance_bail_balance", "融资占用保证金", ""},
    {"finance_enable_balance", "融资可用额度", ""},
    {"finance_ent_market_value", "融资委托市值", ""},
    {"finance_market_value_assure", "融资担保市值", ""},
    {"finance_max_quota", "融资额度上限", ""},
    {"finance_profit", "融资盈亏", ""},
    {"fund_asset", "资金资产", ""},
    {"hold_rate", "持仓比例", ""},
    {"market_value_all", "总市值", ""},
    {"self_market_value_assure", "自有担保市值", ""},
    {"shortsell_bail_balance", "融券占用保证金", ""},
    {"shortsell_debit", "融券负债", ""},
    {"shortsell_enable_balance", "融券可用额度", ""},
    {"shortsell_ent_debit_balance", "融券委托负债", ""},
    {"shortsell_max_quota", "融券额度上限", ""},
    {"shortsell_profit", "融券盈亏", ""},
    {"slo_compact_fare", "融券合约费用", ""},
    {"slo_compact_interest", "融券合约利息", ""},
    {"slo_enrepaid_balance", "融券可还金额", ""},
    {"slo_used_quota", "融券已用额度", ""},
    {"total_max_quota", "总额度上限", ""},
    {"underly_market_value", "标的市值", ""},
    {"used_bail_balance", "已用保证金", ""},
    {"vaild_balance", "有效资金", ""},
    {"payback_return_amount", "应还数量", ""},
    {"assure_ratio_std", "标准折算率", ""},
    {"float_ratio", "浮动折算率", ""},
    {"mod_date", "修改日期", ""},
    // The transfer records.
    {"trans_name", "转账类型", "类型"},
    {"bank_error_info", "银行返回信息", "银行信息"},
    {"bank_entrust_status_name", "转账状态", "状态"},
    // The credit contracts and debts.
    {"report_no", "申报编号", "申报号"},
    {"real_compact_amount", "未还合约数量", "未还数量"},
    {"real_compact_balance", "未还合约金额", "未还金额"},
    {"real_compact_interest", "未还合约利息", "未还利息"},
    {"real_compact_fare", "未还合约费用", "未还费用"},
    {"repaid_amount", "已还数量", ""},
    {"repaid_balance", "已还金额", ""},
    {"repaid_interest", "已还利息", ""},
    {"finance_market_value", "融资市值", ""},
    {"finance_penalty", "融资罚息", ""},
    {"shortsell_market_value", "融券市值", ""},
    {"shortsell_penalty", "融券罚息", ""},
    {"shortsell_interest", "融券利息", ""},
    {"date_clear", "了结日期", ""},
    {"business_fare", "手续费", "费用"},
    {"clear_balance", "清算金额", "清算"},
    {"enable_sell_amount", "可卖数量", "可卖"},
    {"cost_balance", "持仓成本", ""},
    // The futures account's funds.
    {"client_risk", "风险度(%)", "风险度"},
    {"frozen_fare", "冻结费用", ""},
    {"pre_rights_balance", "上日权益", ""},
    {"real_drop", "平仓盈亏", ""},
    {"real_drop_float", "浮动平仓盈亏", ""},
    {"rights_balance_float", "浮动权益", ""},
};

// Columns a function words its own way.
struct FunctionEntry {
    int32_t functionId;
    const char* column;
    const char* full;
    const char* brief;
};
const FunctionEntry kFunctionTitles[] = {
    {7413, "exchange_name", "基金公司名称", "公司"},
    {7413, "status_name", "基金状态", "状态"},
    // The company's code beside the company's name.
    {7413, "fund_company", "", ""},
};

// Columns that say what another column of the row says (a deal's date twice, its number twice,
// a company's code beside its name): shown only where the other is not.
struct Repeat {
    const char* column;
    const char* other;
};
const Repeat kRepeats[] = {
    {"init_date", "date"},
    {"business_no", "serial_no"},
    {"fund_company", "company_name"},
};

// The columns a customer reads first, in the order shown. The first three groups say what the
// row is about: a list with none of them is a list of balances, whose order stays as built.
const char* const kWhat[] = {
    // The security (or what stands in its place: a fund, a contract, an asset, the bank).
    "stock_name", "fund_name", "contract_name", "component_name", "asset_name", "bank_name",
    "stock_code", "fund_code", "contract_code", "component_code", "yxzqdm",
    // The business: the direction and what the counter calls it.
    "bs_name", "business_name", "trans_name", "entrust_name", "direction_name", "hold_direction",
    "compact_type_name", "hedge_name"};
const char* const kFigures[] = {
    // Prices.
    "entrust_price", "business_price", "yxsbjg", "futu_average_price", "cost_price", "last_price",
    "futu_last_price", "nav",
    // Quantities.
    "entrust_amount", "business_amount", "withdraw_amount", "current_amount", "hold_amount",
    "real_amount", "enable_amount", "enable_sell_amount", "begin_amount", "today_open_amount",
    "occur_amount", "shares", "current_share", "enable_shares",
    // Amounts of money.
    "business_balance", "entrust_balance", "balance", "occur_balance", "market_value",
    "income_balance", "hold_profit",
    // Where the business stands, and when it was done.
    "status_name", "state_name", "compact_status_name", "repo_status", "econtract_status_name",
    "bank_entrust_status_name", "entrust_time", "business_time", "occur_time", "curr_time"};

// A column's place among those read first; past the end for bookkeeping.
size_t rankOf(const char* column) {
    size_t rank = 0;
    for (const char* c : kWhat) {
        if (std::strcmp(c, column) == 0) return rank;
        ++rank;
    }
    for (const char* c : kFigures) {
        if (std::strcmp(c, column) == 0) return rank;
        ++rank;
    }
    return rank;
}

bool tellsWhat(const char* column) {
    return std::any_of(std::begin(kWhat), std::end(kWhat),
                       [column](const char* c) { return std::strcmp(c, column) == 0; });
}

}  // namespace

ColumnTitles columnTitles(const std::string& column, int32_t functionId) {
    for (const FunctionEntry& e : kFunctionTitles) {
        if (e.functionId == functionId && column == e.column) return {e.full, e.brief};
    }
    for (const Entry& e : kTitles) {
        if (column == e.column) return {e.full, e.brief};
    }
    // A counter titles what it shows: a column without a title is the pages' to read, not the
    // user's, and stays out of the table (still in the answer).
    return {};
}

bool repeatsAnother(const std::string& column, const std::vector<const char*>& columns) {
    for (const Repeat& r : kRepeats) {
        if (column != r.column) continue;
        for (const char* c : columns) {
            if (std::strcmp(c, r.other) == 0) return true;
        }
    }
    return false;
}

std::vector<const char*> shownOrder(const std::vector<const char*>& columns, bool keepFirst) {
    std::vector<const char*> out = columns;
    if (!std::any_of(out.begin(), out.end(), tellsWhat)) return out;
    auto from = out.begin() + (keepFirst && !out.empty() ? 1 : 0);
    std::stable_sort(from, out.end(),
                     [](const char* a, const char* b) { return rankOf(a) < rankOf(b); });
    return out;
}

bool wantsTitles(const std::map<std::string, std::string>& reserved) {
    auto it = reserved.find("qt");
    return it != reserved.end() && it->second == "true";
}

}  // namespace sim
