// The access service's operation records (104/229): one record of a user action per request,
// answered with "error_no" 0. The columns are checked strictly, in the order the client lays
// them out, so a slip in the client's record shows as a refusal naming the column.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kOperationRecord = 229;
constexpr int32_t kRecordRefused = 1201;

// The record's columns in their order: the operation type comes with the reported kinds, the
// account only with a trade login.
const std::vector<ColumnRule>& recordColumns() {
    static const std::vector<ColumnRule> columns = {
        {"vc_station", ZkBusinessTable::kTypeString, true},
        {"vc_locus", ZkBusinessTable::kTypeString, true},
        {"vc_client_type", ZkBusinessTable::kTypeString, true},
        {"vc_client_version", ZkBusinessTable::kTypeString, true},
        {"l_action_in", ZkBusinessTable::kTypeLong, true},
        {"vc_mobile_tel", ZkBusinessTable::kTypeString, true},
        {"vc_op_type", ZkBusinessTable::kTypeString, false},
        {"vc_account", ZkBusinessTable::kTypeString, false},
    };
    return columns;
}

Answer record(const Request& r) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    std::string fault = checkColumns(*r.table, recordColumns());
    if (!fault.empty()) return Answer::withTable(resultTable(r, kRecordRefused, fault));
    return Answer::withTable(resultTable(r, 0, ""));
}

}  // namespace

void registerUserActionHandlers(HandlerRegistry& registry, const ServerOptions& /*options*/) {
    registry.on(kAccessService, kOperationRecord, [](const Request& r) { return record(r); });
}

}  // namespace sim
