// The customer login of the information area (101/20056).
#include "sim/handlers/customerlogin.h"

#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Customers.h"

namespace sim {

// Checks run from the shape of the request to the credentials, and the first that fails decides
// the answer: a missing table, wrong columns or row count, an unencrypted transport, then the
// login itself. Customer and account are looked up in the service's state under its mutex, and
// success returns the customer's name in the result table.
void registerCustomerLogin(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    registry.on(101, 20056, [service](const Request& r) -> Answer {
        if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
        static const std::vector<ColumnRule> columns = {
            {"vc_machinecode", ZkBusinessTable::kTypeString, true},
            {"vc_passwords", ZkBusinessTable::kTypeString, true},
            {"vc_user_no", ZkBusinessTable::kTypeString, true},
            {"l_depart_no", ZkBusinessTable::kTypeString, true},
        };
        std::string fault = checkColumns(*r.table, columns);
        // The count includes the title row, so one data row makes 2. A column fault found before
        // keeps its own text.
        if (fault.empty() && r.table->getRowCount() != 2) fault = "请求格式错误: 应有一行数据";
        if (!fault.empty()) return Answer::withTable(resultTable(r, 1, fault));
        if (r.transport != Transport::Tls)
            return Answer::withTable(resultTable(r, -2, "用户登录须经加密连接"));
        const std::string user = textColumn(*r.table, "vc_user_no").value_or("");
        const std::string password = textColumn(*r.table, "vc_passwords").value_or("");
        // Held until the answer is built, since customer and account point into the shared state.
        std::lock_guard lock(service->mutex());
        Customer* customer = service->state().customer(user);
        FundAccount* account = customer ? customer->accountOn(kStockCounter) : nullptr;
        // One text for an unknown user and a wrong password.
        if (!account || !checkPassword(account->tradePassword, password))
            return Answer::withTable(resultTable(r, -1, "用户名或密码错误"));
        auto table = resultTable(r, 0, "");
        table->addStringColumn("vc_user_name");
        table->setStringValue_String("vc_user_name", customer->name);
        return Answer::withTable(table);
    });
}

}  // namespace sim
