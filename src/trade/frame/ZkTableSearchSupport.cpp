/*
 * Builds and sends table queries, lays their answers out as rows of cells for the delegate, and
 * composes order cancels from a table row and the logged-in account. Queries leave through send(),
 * which notes the sender id under the event id; onNetResponse looks it up again to choose how the
 * answer is read. Cancels take another way, through the order desk the caller passes in.
 * _currFunctionId and _isFirstSearchRequest are set while a query is built and read when its
 * answer comes. A table query that cannot be sent or comes back as an error ends in tellFailure,
 * so the table does not go on waiting.
 */
#include "trade/frame/ZkTableSearchSupport.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginCounterPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/packets/ZkThirdMarketPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Guards only the shared pointer itself; the fields of the manager are not covered by it.
std::mutex gLock;
std::shared_ptr<ZkTableSearchSupport> gShared;

constexpr const char* kSignTitle = "签署";
constexpr const char* kOperationTitle = "操作";
constexpr const char* kContractStatusKey = "codeAndStatueDicInMemory";

// A parameter's value as the text a request column carries.
std::string valueText(const pf::Value& v) {
    // The type decides the form: true gives "1", the integer 20 gives "20". A value of another
    // kind, such as a dictionary, gives an empty text.
    if (v.isText()) return v.asText();
    if (v.isBool()) return v.asBool() ? "1" : "0";
    if (v.isInteger()) return std::to_string(v.asInteger());
    if (v.isDouble()) {
        char text[64];
        // Fifteen significant digits keep a decimal as it was typed: 0.1 gives "0.1", where
        // seventeen digits would give 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", v.asDouble());
        return text;
    }
    return {};
}

// Folds an empty text into no value, so that a blank session field and a missing one reach the
// query in the same form.
std::optional<std::string> nonEmpty(const std::optional<std::string>& v) {
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// A missing column and an empty one look the same to the caller, and rowOr relies on that to fall
// back in both cases.
std::string columnOf(const ZkTableRowColumns& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

// The row's own value when it has one, else the session's.
std::optional<std::string> rowOr(const ZkTableRowColumns& row, const char* name,
                                 const std::optional<std::string>& fallback) {
    const std::string own = columnOf(row, name);
    return own.empty() ? fallback : std::optional<std::string>(own);
}

// Null is possible, and the callers test for it before they read login data.
std::shared_ptr<ZkUserTradeInfoModels> currentAccount() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

// The position is kept as text and counted from 1: record 0 gives "1". It is the place in the
// server's answer, not in the filtered table.
pf::Value::Dictionary realRow(size_t record) {
    return {{"realRow", pf::Value(std::to_string(record + 1))}};
}

// Decides by function id whether a record stays in a filtered list. A missing column, or one
// shorter than the record index, reads as an empty text, and the cases treat that differently:
// 1504 drops such a record because an empty status matches none of its three, while 713 keeps it
// because an empty flag is not "0". A function id without a case keeps the record.
bool keptByFilter(int32_t functionId, const ZkTableColumnLists& columns, size_t record) {
    auto at = [&](const char* name) {
        auto it = columns.find(name);
        return it == columns.end() || record >= it->second.size() ? std::string()
                                                                  : it->second[record];
    };
    switch (functionId) {
        case 1504: {
            const std::string status = at("status_name");
            return status == "未报" || status == "已报" || status == "部成";
        }
        case 713:
        // The subscription revoke lists: what can no longer be cancelled leaves the refreshed list.
        case 9836:
        case 9838:
            return at("cancel_flag") != "0";
        // Both conditions must hold: type "m" with cash status "0" stays, type "m" with "1" goes.
        case 7439:
            return at("ofund_type") == "m" && at("ofcash_status") == "0";
        default:
            return true;
    }
}

// The fund code to contract status map the e-contract signing page keeps; empty until it ran.
std::map<std::string, std::string> contractStatuses() {
    std::map<std::string, std::string> out;
    auto value = ZkConfigration::readConfigWithKey(kContractStatusKey);
    if (!value || !value->isDictionary()) return out;
    // Statuses pass through valueText, so a stored integer 1 and a stored text "1" compare alike
    // later on.
    for (const auto& [code, status] : value->asDictionary()) out[code] = valueText(status);
    return out;
}

}  // namespace

// The object is created at the first call and owned by a shared_ptr, which shared_from_this() in
// send() depends on.
std::shared_ptr<ZkTableSearchSupport> ZkTableSearchSupport::sharedManager() {
    std::lock_guard lock(gLock);
    if (!gShared) gShared = std::make_shared<ZkTableSearchSupport>();
    return gShared;
}

void ZkTableSearchSupport::resetForTesting() {
    std::shared_ptr<ZkTableSearchSupport> old;
    {
        std::lock_guard lock(gLock);
        // The pointer is moved out under the lock, but the listener is removed and the object let
        // go after it, so neither runs with the lock held.
        old = std::move(gShared);
    }
    if (old) ZkNetworkController::removeNetworkListener(old.get());
}

bool ZkTableSearchSupport::isTradeCounter(int32_t subSysNo) {
    return ZkNetworkController::isTradeSystemNo(subSysNo);
}

// Gives one cell for each text, in the same order and of one type; callers append a button or
// status cell afterwards.
ZkTradeTableRow ZkTableSearchSupport::adapterCellDatas_withType(
    const std::vector<std::string>& texts, int32_t type) {
    ZkTradeTableRow row;
    row.reserve(texts.size());
    for (const auto& text : texts)
        row.emplace_back(ZkTradeTableCellData::withType_title(type, text));
    return row;
}

// --- Table queries -------------------------------------------------------------------------------

std::shared_ptr<ZkNetEvent> ZkTableSearchSupport::tableQueryEvent(
    const pf::Value::Dictionary& params, int32_t senderId) {
    // A missing key reads as 0, so a query without subSysNo or functionId is still built, with 0
    // in that place.
    auto number = [&](const char* key) -> int32_t {
        auto it = params.find(key);
        return it == params.end()
                   ? 0
                   : static_cast<int32_t>(ZkConfigration::integerOfValue(it->second));
    };
    const int32_t subSysNo = number("subSysNo");
    const int32_t functionId = number("functionId");
    auto query = ZkTradeQueryPacket::initWithSubSysNo_funId(subSysNo, functionId);
    // Remembered for keptByFilter, which picks its rule by this number when the answer is laid
    // out.
    _currFunctionId = functionId;

    // The login columns travel only to the trade counters, over TLS.
    if (auto account = currentAccount(); account && isTradeCounter(subSysNo)) {
        query->setValue_forColumn(account->password(), "password");
        query->setValue_forColumn(account->account(), "fund_account");
        query->setValue_forColumn(account->branchNo(), "branch_no");
        query->setValue_forColumn(account->clientID(), "client_id");
        query->setValue_forColumn(ZkTradeConfigration::sharedManager()->entrustWayForTradeType(),
                                  "op_entrust_way");
        query->setValue_forColumn(account->telphone(), "op_station");
        query->setValue_forColumn(std::string(ZkUserTradeInfoModels::kInternalIp), "internal_ip");
        query->setValue_forColumn(
            ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyClientVersion), "client_ver");
        query->setValue_forColumn(std::string(), "version");
        const pf::Value device =
            pf::UserDefaults::standard().objectForKey(IdentifierAddition::kDefaultsDeviceId);
        // The device id is sent only when the defaults hold a non-empty text; otherwise the column
        // is not set at all.
        if (device.isText() && !device.asText().empty())
            query->setValue_forColumn(device.asText(), "mac_addr");
        query->setValue_forColumn(nonEmpty(account->userCode()), "UserCode");
        query->setValue_forColumn(nonEmpty(account->sessionNo()), "SessionNo");
        query->setValue_forColumn(nonEmpty(account->userParam1()), "UserParam1");
        query->setValue_forColumn(nonEmpty(account->userParam2()), "UserParam2");
        query->setValue_forColumn(nonEmpty(account->userParam3()), "UserParam3");
    }
    if (senderId == kSenderTableQuery) {
        // A query counts as the first page unless position_str is a number above 0: missing, empty
        // or "0" is a first page, "20" a following one. onNetResponse uses this to tell a failed
        // first load from a failed further page.
        _isFirstSearchRequest = true;
        auto it = params.find("position_str");
        if (it != params.end()) {
            const std::string pos = valueText(it->second);
            if (!pos.empty() && pf::text::longLongValue(pos) > 0) _isFirstSearchRequest = false;
        }
    }
    std::string sfn;
    for (const auto& [key, value] : params) {
        // These two address the query itself and were used above, so they are not repeated as
        // columns.
        if (key == "subSysNo" || key == "functionId") continue;
        // For the plain table query sfn is held back from the columns and may travel as reserved
        // data of the event instead. For the other senders it is an ordinary column.
        if (senderId == kSenderTableQuery && key == "sfn") {
            sfn = valueText(value);
            continue;
        }
        query->setValue_forColumn(valueText(value), key);
    }
    auto event = ZkNetEvent::initWithPacketObject(&query->tablePacket());
    event->setSenderId(senderId);
    event->setResveredData_forKey(std::string("true"), "qt");
    // Only "01" to "05" are passed on; a plain query with sfn "06" sends it neither as a column
    // nor as reserved data.
    if (sfn == "01" || sfn == "02" || sfn == "03" || sfn == "04" || sfn == "05")
        event->setResveredData_forKey(sfn, "sfn");
    return event;
}

// False means the delegate has already been told, so a caller need not report the failure a second
// time.
bool ZkTableSearchSupport::sendTableQuery(const pf::Value::Dictionary& params, int32_t senderId) {
    if (send(tableQueryEvent(params, senderId), senderId)) return true;
    // No answer will come: the table must not wait for one.
    tellFailure(senderId);
    return false;
}

// Records the sender only after the network controller has accepted the event, so a refused event
// leaves no entry behind. The manager itself is the listener for what it sends here.
bool ZkTableSearchSupport::send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    event->setSenderId(senderId);
    auto self = std::static_pointer_cast<ZkTableSearchSupport>(shared_from_this());
    if (!ZkNetworkController::sendRequest_Delegate(event, self)) return false;
    pendingSenders_[event->getEventID()] = senderId;
    return true;
}

// Takes the entry out while reading it, so an event id is matched once. An event without an entry
// falls back on the sender id it carries itself.
int32_t ZkTableSearchSupport::senderOf(const ZkNetEvent& event) {
    auto it = pendingSenders_.find(event.getEventID());
    if (it == pendingSenders_.end()) return event.getSenderId();
    const int32_t senderId = it->second;
    pendingSenders_.erase(it);
    return senderId;
}

bool ZkTableSearchSupport::sendTableListQuery(const pf::Value::Dictionary& params) {
    return sendTableQuery(params, kSenderTableQuery);
}

bool ZkTableSearchSupport::sendTableListQueryWithOP(const pf::Value::Dictionary& params) {
    return sendTableQuery(params, kSenderTableQueryWithOP);
}

bool ZkTableSearchSupport::sendTableListQueryFilter(const pf::Value::Dictionary& params) {
    return sendTableQuery(params, kSenderTableQueryFilter);
}

// Only the three table queries and the e-contract list have a table waiting; other senders, such
// as the code search, are passed over. The delegate is held weakly, so one that has gone is
// skipped.
void ZkTableSearchSupport::tellFailure(int32_t senderId) {
    if (senderId != kSenderTableQuery && senderId != kSenderTableQueryWithOP &&
        senderId != kSenderTableQueryFilter && senderId != kSenderEContracts)
        return;
    if (auto delegate = _delegate.lock()) delegate->tableQueryDidFail(senderId);
}

void ZkTableSearchSupport::reponseTradeTableSearch(const std::shared_ptr<ZkNetEvent>& event,
                                                   int32_t senderId) {
    auto packet = ZkTradeQueryPacket::initWithStream(event->getMessageBody());
    auto& table = packet->tablePacket();
    // The message depends on _showErrorLog, but the delegate is told either way.
    if (table.getErrorNO() != 0) {
        if (_showErrorLog) ZkConfigration::MessageBox_title(table.getErrorInfo(), kErrorTitle);
        tellFailure(senderId);
        return;
    }
    auto model = ZkTradeQueryDataModel::initWithPacket(packet);
    const auto& full = model->fullDataTable();
    // Without even a header row there is no table to show, so this counts as a failure. A header
    // with no records below it goes on and is delivered as an empty table.
    if (full.empty()) {
        tellFailure(senderId);
        return;
    }
    // A negative row count is treated as 0, since it would become a huge number in the reserve
    // below.
    const int32_t records = std::max(packet->contentRowCount(), 0);
    const auto titles = packet->fullTitles().value_or(std::vector<std::string>{});
    ZkTableKeyValues keyValues;
    // Collects each column over all records, under its title in keyValues[0] and under its column
    // name in keyValues[1]. Records filtered out of the rows later stay in these lists.
    for (int32_t i = 0; i < table.getColumnCount(); ++i) {
        const std::string column = table.getColumnNameWithIndex(i);
        std::vector<std::string> texts;
        texts.reserve(static_cast<size_t>(records));
        for (int32_t n = 0; n < records; ++n)
            texts.push_back(packet->contentAtRow_withColumn(n, column).value_or(""));
        const size_t at = static_cast<size_t>(i);
        // The copy under the title has to come before the move below, which empties the list. A
        // column without a title is reachable by its name only.
        if (at < titles.size() && !titles[at].empty()) keyValues[0][titles[at]] = texts;
        keyValues[1][column] = std::move(texts);
    }

    ZkTradeTableRows rows;
    rows.push_back(adapterCellDatas_withType(full.front(), ZkTradeTableCellData::kTypeHeader));
    // The contract statuses are read only for the signing list; the other senders get an empty
    // map.
    const auto statuses = senderId == kSenderTableQueryWithOP
                              ? contractStatuses()
                              : std::map<std::string, std::string>{};
    if (senderId == kSenderTableQueryWithOP)
        rows.front().emplace_back(ZkTradeTableCellData::withType_title(
            ZkTradeTableCellData::kTypeHeader, kOperationTitle));
    // The first line of the full table is the header, so record n is line n + 1; with a header
    // alone the loop does not run.
    for (size_t n = 0; n + 1 < full.size(); ++n) {
        ZkTradeTableRow row =
            adapterCellDatas_withType(full[n + 1], ZkTradeTableCellData::kTypeText);
        if (senderId == kSenderTableQueryWithOP) {
            auto at = [&](const char* name) {
                const auto& list = keyValues[1][name];
                return n < list.size() ? list[n] : std::string();
            };
            const std::string code = at("fund_code");
            auto status = statuses.find(code);
            // An "m" fund is offered for signing only when its stored status is "1": with "2", or
            // with no entry, it is left out. A fund of another type is offered only while it has
            // no entry at all.
            const bool shown = at("ofund_type") == "m"
                                   ? status != statuses.end() && status->second == "1"
                                   : status == statuses.end();
            if (!shown) continue;
            row.emplace_back(ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton,
                                                                  kSignTitle));
        } else if (senderId == kSenderTableQueryFilter) {
            if (!keptByFilter(_currFunctionId, keyValues[1], n)) continue;
        }
        // The record's position goes on the first cell because filtering shifts the rows: if
        // record 1 is dropped, record 2 becomes the second row but still carries "3", and its
        // values are at index 2 of the keyValues lists. The plain query filters nothing and
        // carries no position.
        if (senderId != kSenderTableQuery && !row.empty()) {
            if (const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(row.front()))
                cell->setParams(realRow(n));
        }
        rows.push_back(std::move(row));
    }
    // One row means the header alone. The delegate still gets it, so the table is replaced by an
    // empty one.
    if (rows.size() == 1 && _showErrorLog) ZkConfigration::MessageBox(kNoRecord);
    if (auto delegate = _delegate.lock()) delegate->arrayDataCallBack_keyValues(rows, keyValues);
}

// --- Fund electronic contracts -------------------------------------------------------------------

bool ZkTableSearchSupport::sendEContractsQueryRequest(const pf::Value::Dictionary& params) {
    auto text = [&](const char* key, const char* fallback) {
        auto it = params.find(key);
        return it == params.end() ? std::string(fallback) : valueText(it->second);
    };
    auto packet = ZkOrvoEContractFundCodeQuery::init();
    packet->setPositionStr(text("position_str", ""));
    packet->setRequestNum(text("request_num", "21"));
    if (send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderEContracts)) return true;
    tellFailure(kSenderEContracts);
    return false;
}

void ZkTableSearchSupport::reponseEContractsQueryRequest(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkOrvoEContractFundCodeQuery::initWithStream(event->getMessageBody());
    if (answer->getErrorNO() != 0) {
        if (_showErrorLog) ZkConfigration::MessageBox(answer->getErrorInfo());
        tellFailure(kSenderEContracts);
        return;
    }
    // Indexed by the status digit, so its length and order must match the '0' to '4' range tested
    // below.
    static const char* const kStatusTexts[] = {"未报", "已报", "成功", "补证", "结束"};
    const auto statuses = contractStatuses();
    ZkTradeTableRows rows;
    rows.push_back(adapterCellDatas_withType(
        {"基金公司名称", "基金公司代码", "基金名称", "基金代码", kOperationTitle},
        ZkTradeTableCellData::kTypeHeader));
    std::vector<std::string> companyNames, companies, names, codes;
    // Counts records read, shown or not, so that realRow still points into the lists when a row is
    // left out.
    size_t record = 0;
    // The cursor is put before the first record because nextRow() steps forward before each read.
    answer->beforeFirst();
    while (answer->nextRow()) {
        companyNames.push_back(answer->getCompanyName());
        companies.push_back(answer->getFundCompany());
        names.push_back(answer->getFundName());
        codes.push_back(answer->getFundCode());
        ZkTradeTableRow row = adapterCellDatas_withType(
            {companyNames.back(), companies.back(), names.back(), codes.back()},
            ZkTradeTableCellData::kTypeText);
        // A signed fund shows its contract's status; one of an unknown status gets no row.
        auto status = statuses.find(codes.back());
        bool shown = true;
        if (status == statuses.end()) {
            row.emplace_back(ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton,
                                                                  kSignTitle));
        } else {
            const std::string& code = status->second;
            // Only a single digit from 0 to 4 is accepted: "2" gives index 2 and the text 成功,
            // while "5", "10" or an empty status gives -1 and hides the row.
            const int n = code.size() == 1 && code[0] >= '0' && code[0] <= '4' ? code[0] - '0' : -1;
            shown = n >= 0;
            if (shown)
                row.emplace_back(ZkTradeTableCellData::withType_title(
                    ZkTradeTableCellData::kTypeText, kStatusTexts[n]));
        }
        if (shown) {
            std::get<std::shared_ptr<ZkTradeTableCellData>>(row.front())
                ->setParams(realRow(record));
            rows.push_back(std::move(row));
        }
        ++record;
    }
    ZkTableKeyValues keyValues;
    // Both maps hold the same four lists, once by the titles on screen and once by column name,
    // the shape that table queries deliver too.
    keyValues[0] = {{"基金公司名称", companyNames},
                    {"基金公司代码", companies},
                    {"基金名称", names},
                    {"基金代码", codes}};
    keyValues[1] = {{"company_name", companyNames},
                    {"fund_company", companies},
                    {"fund_name", names},
                    {"fund_code", codes}};
    if (rows.size() == 1 && _showErrorLog) ZkConfigration::MessageBox(kNoRecord);
    if (auto delegate = _delegate.lock()) delegate->arrayDataCallBack_keyValues(rows, keyValues);
}

// --- Cancels -------------------------------------------------------------------------------------

bool ZkTableSearchSupport::sendCancel(ZkTablePacket& packet, int32_t senderId,
                                      zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(senderId);
    return desk.send(event, std::move(how));
}

namespace {

// The cancels of orders with a shareholder account: the login fields, then the order's columns,
// the accounts from the cancelled row where it has them.
template <class Packet>
std::shared_ptr<Packet> orderCancel(const std::string& entrustNo, const std::string& exchangeType,
                                    const ZkTableRowColumns& row) {
    auto packet = Packet::init();
    auto account = currentAccount();
    // The login fields come first, so that the columns of this order are the last ones written to
    // the packet.
    if (account) account->setLoginInfoToPacket(*packet);
    packet->setExchangeType(exchangeType);
    // The row's account wins over the session's: a row listing another fund account is cancelled
    // under that account. An empty or missing column falls back on the logged-in one.
    packet->setFundAccount(rowOr(row, "fund_account", account ? account->account() : std::nullopt));
    packet->setPassword(account ? account->password() : std::nullopt);
    packet->setEntrustNo(entrustNo);
    packet->setBranchNo(account ? account->branchNo() : std::nullopt);
    std::optional<std::string> holder;
    if (account) {
        // The shareholder account depends on the exchange, so it is looked up by the order's
        // exchange type. Without a login or a matching model it stays unset, and only the row can
        // supply it.
        if (auto model = account->accountModelWithExchangeType(exchangeType))
            holder = model->stockAccount();
    }
    packet->setStockAccount(rowOr(row, "stock_account", holder));
    return packet;
}

}  // namespace

bool ZkTableSearchSupport::stockWithdrawByEntrustNo_exchangeType(const std::string& entrustNo,
                                                                 const std::string& exchangeType,
                                                                 const ZkTableRowColumns& row,
                                                                 zkorder::OrderDesk& desk,
                                                                 zkorder::OrderDesk::Order how) {
    auto packet = orderCancel<ZkCancelEntrustPacket>(entrustNo, exchangeType, row);
    return sendCancel(*packet, kSenderStockWithdraw, desk, std::move(how));
}

bool ZkTableSearchSupport::marginStockWithdrawByEntrustNo_exchangeType(
    const std::string& entrustNo, const std::string& exchangeType, const ZkTableRowColumns& row,
    zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
    auto packet = orderCancel<ZkMarginCancelEntrustPacket>(entrustNo, exchangeType, row);
    return sendCancel(*packet, kSenderMarginWithdraw, desk, std::move(how));
}

bool ZkTableSearchSupport::thirdMarketWithdrawByEntrustNo_exchangeType(
    const std::string& entrustNo, const std::string& exchangeType, const ZkTableRowColumns& row,
    zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
    auto packet = orderCancel<ZkThirdMarketCancelEntrustPacket>(entrustNo, exchangeType, row);
    return sendCancel(*packet, kSenderThirdMarketWithdraw, desk, std::move(how));
}

// Works like orderCancel, but the packet takes the futures exchange type and no shareholder
// account, so it is filled here and not by the template.
bool ZkTableSearchSupport::futureStockWithdrawByEntrustNo_exchangeType(
    const std::string& entrustNo, const std::string& futuExchType, const ZkTableRowColumns& row,
    zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
    auto packet = ZkFutsEntrustCancelPacket::init();
    auto account = currentAccount();
    if (account) account->setLoginInfoToPacket(*packet);
    packet->setFutuExchType(futuExchType);
    packet->setFundAccount(rowOr(row, "fund_account", account ? account->account() : std::nullopt));
    packet->setPassword(account ? account->password() : std::nullopt);
    packet->setEntrustNo(entrustNo);
    packet->setBranchNo(account ? account->branchNo() : std::nullopt);
    return sendCancel(*packet, kSenderFutureWithdraw, desk, std::move(how));
}

bool ZkTableSearchSupport::marginSeucWithdrawByEntrustNo_stockCode_exchangeType(
    const std::string& entrustNo, const std::string&, const std::string& exchangeType,
    const ZkTableRowColumns& row, zkorder::OrderDesk& desk, zkorder::OrderDesk::Order how) {
    auto packet = ZkMarginCollateralSubmitOrBackWithDrawPacket::init();
    auto account = currentAccount();
    if (account) account->setLoginInfoToPacket(*packet);
    // The account from the row comes first, then the one the session holds for this exchange; with
    // neither, the field is given no value.
    packet->setStockAccount(
        rowOr(row, "stock_account",
              account ? account->stockAccountWithExchangeType(exchangeType) : std::nullopt));
    packet->setExchangeType(exchangeType);
    packet->setEntrustNo(entrustNo);
    packet->setBatchFlag(std::string("0"));
    return sendCancel(*packet, kSenderMarginSecurityWithdraw, desk, std::move(how));
}

bool ZkTableSearchSupport::fundWithdraw_fundCode(const std::string& entrustNo,
                                                 const std::string& fundCode,
                                                 const ZkTableRowColumns&, zkorder::OrderDesk& desk,
                                                 zkorder::OrderDesk::Order how) {
    auto packet = ZkFundCancelEntrustPacket::init();
    if (auto account = currentAccount()) account->setLoginInfoToPacket(*packet);
    packet->setEntrustNo(entrustNo);
    packet->setFundCode(fundCode);
    // Replaces whatever business the caller put into how, so a fund cancel goes to the desk as a
    // serial cancel. The other cancels pass how on unchanged.
    how.business = &zkorder::kSerialCancel;
    return sendCancel(*packet, kSenderFundWithdraw, desk, std::move(how));
}

// The order is described by the row alone: exchange, entrust number, stock code and type come from
// its columns, and a missing column is sent as an empty text. The session adds just the login
// fields.
bool ZkTableSearchSupport::sendEtfSubcribeRedeemQueryRevoke(const ZkTableRowColumns& row,
                                                            zkorder::OrderDesk& desk,
                                                            zkorder::OrderDesk::Order how) {
    auto packet = ZkShEtfInternalCancellationPacket::init();
    if (auto account = currentAccount()) account->setLoginInfoToPacket(*packet);
    packet->setExchangeType(columnOf(row, "exchange_type"));
    packet->setEntrustNo(columnOf(row, "entrust_no"));
    packet->setStockCode(columnOf(row, "stock_code"));
    packet->setEtfcodeType(columnOf(row, "etfcode_type"));
    return sendCancel(*packet, kSenderEtfRevoke, desk, std::move(how));
}

// --- Lookups -------------------------------------------------------------------------------------

bool ZkTableSearchSupport::sendCodeSearchRequest(const std::string& code) {
    auto packet = ZkOrvoStockExQuery::init();
    packet->setType(0);
    packet->setCount(20);
    packet->setCode(code);
    return send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderCodeSearch);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkTableSearchSupport::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Looked up before the error check, so the pending entry is released for a failed answer too.
    const int32_t senderId = senderOf(*event);
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        // A failed first page also gets a callback with no rows and no values, which differs from
        // an empty table that still has its header. On a failed further page this call is left
        // out, and only the failure notice follows.
        if (senderId == kSenderTableQuery && _isFirstSearchRequest) {
            if (auto delegate = _delegate.lock())
                delegate->arrayDataCallBack_keyValues(std::nullopt, std::nullopt);
        }
        tellFailure(senderId);
        return false;
    }
    switch (senderId) {
        case kSenderTableQuery:
        case kSenderTableQueryWithOP:
        case kSenderTableQueryFilter:
            reponseTradeTableSearch(event, senderId);
            return true;
        case kSenderEContracts:
            reponseEContractsQueryRequest(event);
            return true;
        default:
            return true;
    }
}

void ZkTableSearchSupport::cancleNetworkListener() {
    ZkNetworkController::removeNetworkListener(this);
    // Once the listener is removed no answer would come to take these entries out, so they are
    // cleared with it.
    pendingSenders_.clear();
}

void ZkTableSearchSupport::refreshFundStatus() {
    // A weak pointer is passed, so the notification does not keep the manager alive.
    zkorder::notifyOrderPlaced(weak_from_this());
}
