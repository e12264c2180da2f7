// The access service's branch list (104/202), which the trade login offers for a customer to
// choose from: the branches of the counters' customers. The company and the kind ("stock") are
// the server's own business; this server has one company and answers the same list for each.
#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"

namespace sim {

void registerBranchList(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    registry.on(104, 202, [service](const Request& r) -> Answer {
        if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
        static const std::vector<ColumnRule> columns = {
            {"company_id", ZkBusinessTable::kTypeLong, true},
            {"type", ZkBusinessTable::kTypeString, false},
        };
        std::string fault = checkColumns(*r.table, columns);
        if (fault.empty() && r.table->getRowCount() != 2) fault = "请求格式错误: 应有一行数据";
        if (!fault.empty()) return Answer::withTable(resultTable(r, 1, fault));
        const std::string type = textColumn(*r.table, "type").value_or("");
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addLongColumn("error_no");
        table->addStringColumn("error_info");
        table->addStringColumn("type");
        table->addStringColumn("branch_id");
        table->addStringColumn("name");
        std::lock_guard lock(service->mutex());
        for (const Branch& b : service->state().branches) {
            table->appendRow();
            table->setLong_Value("error_no", 0);
            table->setStringValue_String("error_info", "");
            table->setStringValue_String("type", type);
            table->setStringValue_String("branch_id", b.branchNo);
            table->setStringValue_String("name", b.name);
        }
        return Answer::withTable(table);
    });
}

}  // namespace sim
