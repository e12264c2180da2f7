// The titles the counters give their answer columns when a query asks for a titled answer (the
// reserved pair "qt"): the client's query tables show whatever titled columns an answer carries.
#include "sim/handlers/titles.h"

#include <set>

namespace sim {

namespace {

struct Entry {
    const char* column;
    const char* full;
    const char* brief;
};

// Columns that stay out of the tables: errors, paging marks and codes shown by a name column.
const std::set<std::string>& untitled() {
    static const std::set<std::string> columns = {
        "error_no", "error_info", "error_code", "error_result", "position_str", "vc_position_str",
        "entrust_bs", "entrust_status", "cancel_flag", "real_type", "real_status", "hand_flag",
        "entrust_prop", "SessionNo", "UserCode", "UserParam1", "UserParam2", "UserParam3",
        "password", "exchange_type", "futu_exch_type", "ofund_type", "ofcash_status",
        "business_code",
        // The repo contracts' marks, which their pages read and no one reads as text.
        "postpone_flag", "entrust_type", "advance_buy_flag", "appterm_flag", "prev_status",
        "can_postpone_flag"};

    return columns;
}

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
    {"money_type", "币种", "币种"},
    {"money_name", "币种", "币种"},
    {"current_balance", "当前余额", "余额"},
    {"enable_balance", "可用资金", "可用"},
    {"fetch_balance", "可取资金", "可取"},
    {"fetch_cash", "可取现金", ""},
    {"fund_balance", "资金余额", ""},
    {"opfund_market_value", "基金市值", ""},
    {"asset_balance", "总资产", "资产"},
    {"interest", "利息", ""},
    {"pre_interest", "预计利息", ""},
    {"fund_account", "资金账号", "账号"},
    {"client_name", "客户姓名", "姓名"},
    {"holder_rights", "股东权限", ""},
    {"holder_kind", "股东类别", ""},
    {"holder_status", "股东状态", ""},
    {"main_flag", "主账号标志", ""},
    {"register", "指定交易", ""},
    {"delist_agreement_status", "退市协议", ""},
    {"risk_agreement_status", "风险警示协议", ""},
    {"bank_no", "银行代码", ""},
    {"bank_name", "银行名称", "银行"},
    {"bank_account", "银行账号", ""},
    {"occur_balance", "发生金额", "金额"},
    {"remark", "备注", ""},
    {"trans_name", "业务名称", "业务"},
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
    {"bail_balance", "保证金", ""},
    {"rights_balance", "客户权益", "权益"},
    {"debit_balance", "负债金额", ""},
    {"debit_amount", "负债数量", ""},
    {"compact_type", "", ""},
    {"compact_type_name", "合约类型", "类型"},
    {"compact_status", "合约状态", ""},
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
    {"entrust_type", "", ""},
    {"gh_type", "", ""},
    {"stock_account_comm", "普通股东账号", ""},
    {"occur_amount", "发生数量", "数量"},
    {"fare", "手续费", ""},
    {"fin_ratio", "融资保证金比例", ""},
    {"slo_ratio", "融券保证金比例", ""},
    {"fin_status", "", ""},
    {"slo_status", "", ""},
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
    {"etfcode_type", "ETF类别", ""},
    {"stock_code_3", "认购代码", ""},
    {"cash_min", "认购下限", ""},
    {"cash_max", "认购上限", ""},
    {"report_unit", "最小申赎单位", ""},
    {"cashcomponent", "现金替代", ""},
    {"current_share", "当前份额", "份额"},
    {"enable_shares", "可用份额", "可用"},
    {"dividend_name", "分红方式", "分红"},
    {"charge_type", "收费方式", ""},
    {"business_name", "业务名称", "业务"},
    {"balance", "委托金额", "金额"},
    {"shares", "委托份额", "份额"},
    {"trans_code", "转入基金", ""},
    {"trans_amount", "转入份额", ""},
    {"frozen_share", "冻结份额", ""},
    {"fare", "手续费", ""},
    {"occur_time", "发生时间", "时间"},
    {"econtract_no", "合同编号", ""},
    {"econtract_status_name", "合同状态", "状态"},
    {"bond_term", "期限(天)", "期限"},
    {"expire_year_rate", "到期年收益率", "年收益率"},
    {"preend_year_rate", "提前购回年收益率", ""},
    {"low_balance", "最低金额", ""},
    {"buy_unit", "递增单位", ""},
    {"postpone_name", "续约方式", ""},
    {"expire_date", "到期日期", "到期日"},
    {"pre_date", "预约购回日期", ""},
};

}  // namespace

ColumnTitles columnTitles(const std::string& column) {
    if (untitled().count(column)) return {};
    for (const Entry& e : kTitles) {
        if (column == e.column) return {e.full, e.brief};
    }
    // A column without a title of its own shows under its name, so that nothing is lost.
    return {column, ""};
}

bool wantsTitles(const std::map<std::string, std::string>& reserved) {
    auto it = reserved.find("qt");
    return it != reserved.end() && it->second == "true";
}

}  // namespace sim
