/*
 * Lays out the request tables of the fund packets. The order matters: column names first, then the
 * data row, then the empty values, because row 0 holds the names and a value needs row 1 to land
 * in. The setters later overwrite that same row.
 */
#include "trade/packets/ZkFundTradePackets.h"

// Stops short of appendRow, so a subclass can still add columns: ZkTradeFundRiskQuery puts
// client_id fourteenth and then appends its row.
ZkTrade4Fund::ZkTrade4Fund(int32_t functionId) : ZkTradePacket(functionId) {
    addStringColumn("password");
    addStringColumn("op_entrust_way");
    addIntColumn("branch_no");
    for (const char* name :
         {"trans_account", "stock_account", "risk_flag", "fund_company", "fund_code",
          "fund_account", "dividend_flag", "charge_type", "balance"})
        addStringColumn(name);
    addIntColumn("amount");
}

void ZkTrade4Fund::setTradeFundDefault() {
    // Never the header row: there a value would rename the column.
    if (getRowCount() < 2 || getCurrentRow() < 1) return;
    for (const char* name :
         {"password", "op_entrust_way", "trans_account", "stock_account", "risk_flag",
          "fund_company", "fund_code", "fund_account", "charge_type", "balance"})
        setStringValue_ColumnName("", name);
    setIntValue_ColumnName(0, "branch_no");
    setIntValue_ColumnName(0, "amount");
}

void ZkTradeDividendForFund::layOut() {
    // These three columns and the seven new names among the eight below make ten, with
    // dividendmethod last.
    addStringColumn("password");
    addStringColumn("fund_account");
    addIntColumn("branch_no");
    // fund_account a second time changes nothing: it stays second.
    for (const char* name : {"trans_account", "stock_account", "fund_account", "fund_company",
                             "fund_code", "dividend_flag", "charge_type", "dividendmethod"})
        addStringColumn(name);
    appendRow();
}

void ZkTradeFundlotQuery::layOut() {
    initTableColumn({"op_station", "password", "branch_no", "fund_account", "fund_company",
                     "fund_code", "charge_type", "query_mode", "request_num", "position_str",
                     "mac_addr"});
    appendRow();
}

void ZkTradeFundQuoteinfoQuery::layOut() {
    initTableColumn({"fund_account", "op_station", "password", "branch_no", "fund_company",
                     "fund_code", "request_num", "position_str", "mac_addr"});
    appendRow();
}

// Has no fund_code column, so the request cannot be narrowed to one fund.
void ZkTradeFundAccountinfoQuery::layOut() {
    initTableColumn({"op_station", "password", "branch_no", "fund_account", "fund_company",
                     "request_num", "position_str", "mac_addr"});
    appendRow();
}
