// The stock counter (sub-system 103): login, capital, positions, orders and deals of the
// ordinary securities account, and the businesses around it (banks, funds, repo, ETF, cash
// products, agreements). Every function the client sends answers from the customers' state; a
// business the simulator does not model answers a refusal that says so.
#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;

std::string field(const Request& r, const char* name) {
    return textColumn(*r.table, name).value_or("");
}

std::string dateText(uint32_t date) {
    return std::to_string(date);
}

std::string timeText(int32_t time) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", time);
    return text;
}

// ---- login (200)

// The account the login names: a fund account ("1"), a client number ("6") or a shareholder
// account of the exchange that content_type gives ("5").
std::pair<Customer*, FundAccount*> loginAccount(CounterState& state, const std::string& input,
                                                const std::string& type, const std::string& content,
                                                int32_t counter) {
    if (input == "6") {
        Customer* c = state.customer(content);
        return {c, c ? c->accountOn(counter) : nullptr};
    }
    if (input == "5") {
        for (auto& c : state.customers) {
            FundAccount* a = c.accountOn(counter);
            if (a && a->shareholder(type, content)) return {&c, a};
        }
        return {nullptr, nullptr};
    }
    auto [c, a] = state.byFundAccount(content);
    if (!a || a->counter != counter) return {nullptr, nullptr};
    return {c, a};
}

}  // namespace

// The login answer; the margin counter's login answers the same columns from its account.
Answer answerCounterLogin(CounterService& service, const Request& r, int32_t counter,
                          bool& changed) {
    const std::string content = field(r, "account_content");
    const std::string input =
        field(r, "input_content").empty() ? std::string("1") : field(r, "input_content");
    auto [customer, account] =
        loginAccount(service.state(), input, field(r, "content_type"), content, counter);
    // One message for an unknown account and a wrong password, so that a guess learns nothing.
    if (!customer || !account || !checkPassword(account->tradePassword, field(r, "password"))) {
        return service.refuse(r, kCounterLoginFailed, "账号或密码错误");
    }
    const std::string safety = field(r, "entrust_safety");
    if (safety == "2" && !checkPassword(account->commPassword, field(r, "comm_pwd")) &&
        !checkPassword(account->commPassword, field(r, "commpassword"))) {
        return service.refuse(r, kCounterLoginFailed, "通讯密码错误");
    }
    if (safety == "3" && field(r, "dyn_pwd").size() != 6) {
        return service.refuse(r, kCounterLoginFailed, "动态口令错误");
    }
    const std::string branch = field(r, "branch_no");
    if (!branch.empty() && branch != customer->branchNo && branch != "1001") {
        return service.refuse(r, kCounterLoginFailed, "营业部与账号不符");
    }
    CounterSession& s = service.login(r.token, *customer, *account, counter);
    (void)changed;
    const ShareholderAccount* main = account->shareholder("1");
    CounterRow row = {
        {"account_content", content},
        {"alert_info", ""},
        {"asset_type", counter == kMarginCounter ? "1" : "0"},
        {"bank_no", account->banks.empty() ? "" : account->banks.front().bankNo},
        {"bank_trans_flag", "1"},
        {"branch_no", customer->branchNo},
        {"client_id", customer->clientId},
        {"client_name", customer->name},
        {"client_rights", customer->clientRights},
        {"company_name", "模拟证券"},
        {"content_type", field(r, "content_type")},
        {"corp_client_group", "1"},
        {"corp_end_date", customer->riskEndDate},
        {"corp_risk_level", std::to_string(customer->riskLevel)},
        {"corp_risklevel_name", customer->riskLevelName},
        {"current_balance", moneyText(account->currentBalance)},
        {"enable_balance", moneyText(account->enableBalance())},
        {"exchange_name", main ? CounterService::exchangeName(main->exchangeType) : ""},
        {"exchange_type", main ? main->exchangeType : ""},
        {"fund_account", account->fundAccount},
        {"fundaccount_count", "1"},
        {"init_date", dateText(service.today())},
        {"initpasswd_flag", "0"},
        {"last_date", dateText(service.today())},
        {"last_login_region", ""},
        {"last_mac_addr", ""},
        {"last_op_entrust_way", field(r, "op_entrust_way")},
        {"last_op_ip", "127.0.0.1"},
        {"last_op_station", field(r, "op_station")},
        {"login_date", dateText(service.today())},
        {"login_time", timeText(service.nowTime())},
        {"message_flag", "0"},
        {"money_count", "1"},
        {"money_type", account->moneyType},
        {"online_time", "0"},
        {"remark", ""},
        {"require_next_token", "0"},
        {"safety_device_bound", "0"},
        {"safety_restricted_action", ""},
        {"safety_restricted_info", ""},
        {"SessionNo", s.sessionNos[counter]},
        {"square_flag", "0"},
        {"stock_account", main ? main->stockAccount : ""},
        {"sys_status", "0"},
        {"sys_status_name", "正常"},
        {"tabconfirm_flag", "0"},
        {"UserCode", customer->clientId},
        {"UserParam1", ""},
        {"UserParam2", ""},
        {"UserParam3", ""},
        {"user_reserve_mesg", ""},
        {"valid_flag", "0"},
    };
    Answer a = service.row(r, row);
    a.reserved["vtk"] = s.token;
    return a;
}

namespace {

const CounterColumns& loginColumns() {
    static const CounterColumns columns = {
        {"account_content", "input_content", "content_type", "commpassword", "comm_pwd", "dyn_pwd",
         "machinecode", "mob_ck_code", "terminal_way"},
        {"account_content", "password"}};
    return columns;
}

}  // namespace

void registerStockCounter(HandlerRegistry& registry, Service service) {
    auto on = [&](int32_t functionId, CounterColumns columns, bool withSession, CounterBody body) {
        registry.on(kStockCounter, functionId,
                    counterHandler(service, kStockCounter, std::move(columns), withSession,
                                   std::move(body)));
    };
    CounterService* s = service.get();
    on(200, loginColumns(), false, [s](const Request& r, Caller&, bool& changed) {
        return answerCounterLogin(*s, r, kStockCounter, changed);
    });
}

}  // namespace sim
