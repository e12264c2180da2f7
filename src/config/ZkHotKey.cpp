/*
 * Searches a read-only SQLite table of hot keys and runs the actions its rows name. A query opens
 * the database on demand, binds the typed text and copies each result into a ZkHotKey; the row's
 * target is the text that runTarget looks up in a fixed in-memory table before handing the entry
 * to run. Steps that belong to the root controller go through one weakly held object in a
 * mutex-guarded slot, so they do nothing before setRootActions is called or after the root is
 * gone. The database object has no lock of its own.
 */
#include "config/ZkHotKey.h"

#include <sqlite3.h>

#include <mutex>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkMessageCenter.h"
#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"

namespace {

// Two sets over the first three columns: codes that begin with the text, and codes that hold it
// from the second character on. Each set is cut first, then the join is sorted and cut, and equal
// rows merge. The typed text is only ever the bound parameter ?1; a limit of -1 cuts nothing.
constexpr const char* kQuery =
    "SELECT DISTINCT * FROM ("
    " SELECT * FROM (SELECT * FROM hotkey_table WHERE hotkey_code LIKE ?1 || '%' LIMIT ?2)"
    " UNION ALL"
    " SELECT * FROM (SELECT * FROM hotkey_table WHERE hotkey_code LIKE '_%' || ?1 || '%'"
    " LIMIT ?2)"
    " ORDER BY hotkey_code LIMIT ?2)"
    " ORDER BY hotkey_code";

// A column the result lacks and an SQL NULL both give none. The byte count is read after
// sqlite3_column_text, so it measures the UTF-8 form, and the text is copied because SQLite's
// pointer dies with the next step or finalize.
std::optional<std::string> columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_count(statement) <= column) return std::nullopt;
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// The actions a hot key can run, by target. Fixed: the database names an entry, never code.
std::vector<ZkHotKeyAction> makeTable() {
    using K = ZkHotKeyActionKind;
    // The ranking entries differ only in target and sort type: "SHAStocks" opens "rankingpage" as
    // market type 2 with the sort parameter "61".
    auto ranking = [](const char* target, const char* sortType) {
        return ZkHotKeyAction{.target = target,
                              .kind = K::MarketPage,
                              .component = "rankingpage",
                              .sortMarketType = sortType,
                              .marketType = 2};
    };
    return {
        {.target = "home", .kind = K::Home},
        {.target = "help",
         .kind = K::PopUpPage,
         .component = "helppage",
         .x = 200,
         .y = 100,
         .width = 600,
         .height = 580},
        {.target = "SHIndexQuote", .kind = K::BrowseIndex, .code = "1A0001", .codeType = 4352},
        {.target = "SZIndexQuote", .kind = K::BrowseIndex, .code = "2A01", .codeType = 4608},
        ranking("HSAStocks", "60"),
        ranking("SHAStocks", "61"),
        ranking("SHBStocks", "62"),
        ranking("SZAStocks", "63"),
        ranking("SZBStocks", "64"),
        ranking("SHZQStocks", "65"),
        ranking("SZZQStocks", "66"),
        ranking("QYBStocks", "31"),
        {.target = "ZZIndexList",
         .kind = K::MarketPage,
         .component = "marketZHZpage",
         .marketType = 11},
        {.target = "SZIndexList",
         .kind = K::MarketPage,
         .component = "marketSHZpage",
         .marketType = 12},
        {.target = "test", .kind = K::Alert, .message = "这个一个测试"},
        {.target = "otherTet", .kind = K::Alert, .message = "这个另一个测试"},
    };
}

// The slot does not keep the root alive. The lock covers both replacing the weak pointer and
// reading it, since one thread may not assign it while another calls lock() on it.
struct RootSlot {
    std::mutex lock;
    std::weak_ptr<ZkHotKeyRootActions> root;
};

RootSlot& rootSlot() {
    static RootSlot slot;
    return slot;
}

}  // namespace

// --- The database
// ---------------------------------------------------------------------------------

ZkHotKeyDatabase::ZkHotKeyDatabase(std::optional<std::string> path) : path_(std::move(path)) {}

// Each query finalizes its statement before it returns, so no statement of this class is left to
// make the close fail.
ZkHotKeyDatabase::~ZkHotKeyDatabase() {
    closeDatabase();
}

bool ZkHotKeyDatabase::openDatabase() {
    if (db_) return true;
    std::optional<std::string> path = path_ ? path_ : ZkConfigration::getFilePath(kFileName);
    if (!path || path->empty()) return false;
    // Read-only: the shipped file is never changed, and a missing file is not created.
    int rc = sqlite3_open_v2(path->c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails, and it must still be closed;
    // closing null does nothing. With db_ cleared, the next call tries again.
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // The file may come from the writable data folder: its schema gets no say in what runs, and
    // nothing may write through the handle.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The pattern includes the wildcards the query adds, three bytes in the second set, so a
    // condition of 997 bytes is the longest that fits there. A pattern over the limit makes the
    // step fail, which ends the row loop.
    sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    return true;
}

// A refused close leaves the handle valid, so db_ is kept for another attempt. False therefore
// means either nothing was open or the close was refused.
bool ZkHotKeyDatabase::closeDatabase() {
    if (!db_) return false;
    if (sqlite3_close(db_) != SQLITE_OK) return false;
    db_ = nullptr;
    return true;
}

// Equal rows merge only after the last cut, so fewer rows than the limit can come back. With "60",
// limit 2 and the codes "6060" and "6061", the first set holds both and the second holds "6060"
// again; sorting and cutting leaves "6060" twice, which merges into one row.
std::optional<std::vector<std::shared_ptr<ZkHotKey>>>
ZkHotKeyDatabase::queryHotkeyWithCondition_limit(std::string_view condition, int32_t limit) {
    if (!openDatabase()) return std::nullopt;
    std::vector<std::shared_ptr<ZkHotKey>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, kQuery, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rows;
    }
    // The size is passed because a string_view need not end in a null byte, and SQLITE_TRANSIENT
    // makes SQLite take its own copy.
    bool bound =
        sqlite3_bind_text(statement, 1, condition.data(), static_cast<int>(condition.size()),
                          SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_int64(statement, 2, limit >= 1 ? limit : -1) == SQLITE_OK;
    while (bound && sqlite3_step(statement) == SQLITE_ROW) {
        auto row = std::make_shared<ZkHotKey>();
        row->code = columnText(statement, 0);
        row->name = columnText(statement, 1);
        row->target = columnText(statement, 2);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

// --- The actions
// ----------------------------------------------------------------------------------

const std::vector<ZkHotKeyAction>& ZkHotKeyActions::table() {
    // Built once and never changed, so the entry pointers that actionOfTarget returns stay valid.
    static const std::vector<ZkHotKeyAction> table = makeTable();
    return table;
}

// The comparison is exact, case included: "home" is found, "Home" is not.
const ZkHotKeyAction* ZkHotKeyActions::actionOfTarget(std::string_view target) {
    for (const auto& action : table())
        if (target == action.target) return &action;
    return nullptr;
}

// The kind is tested before the pair is built, because the other kinds leave code null and a
// std::string cannot be made from that. "SHIndexQuote" gives "1A0001" and 4352.
std::optional<std::pair<std::string, int32_t>> ZkHotKeyActions::securityOfTarget(
    const std::optional<std::string>& target) {
    const ZkHotKeyAction* action = target ? actionOfTarget(*target) : nullptr;
    if (!action || action->kind != ZkHotKeyActionKind::BrowseIndex) return std::nullopt;
    return std::pair<std::string, int32_t>(action->code, action->codeType);
}

bool ZkHotKeyActions::runTarget(const std::optional<std::string>& target) {
    if (!target) return false;
    const ZkHotKeyAction* action = actionOfTarget(*target);
    return action && run(*action);
}

// True means the entry has a known kind, not that anything was shown: without a root, the root's
// steps are skipped and the result is still true. The local shared pointer keeps the root alive
// during the call, and the slot's lock is already released, so the root may call setRootActions
// from inside.
bool ZkHotKeyActions::run(const ZkHotKeyAction& action) {
    auto root = rootActions();
    switch (action.kind) {
        case ZkHotKeyActionKind::Home:
            if (root) root->hotKeyGoHome();
            return true;
        case ZkHotKeyActionKind::PopUpPage:
            if (root)
                root->hotKeyPopUpComponent(
                    action.component, pf::Rect(action.x, action.y, action.width, action.height));
            return true;
        case ZkHotKeyActionKind::MarketPage: {
            pf::Value::Dictionary params;
            if (action.sortMarketType) params["sortmartkettype"] = action.sortMarketType;
            if (root) root->hotKeyShowMarketComponent(action.component, params, action.marketType);
            return true;
        }
        case ZkHotKeyActionKind::BrowseIndex:
            // The security goes into the browsed list before the message is sent, so a receiver
            // that reads the list finds it there.
            ZkSysConfig::addLastBrowseStock(
                ZkCodeInfo::initWithCode_AndType(action.code, action.codeType));
            ZkMessageCenter::sendMessage(ZkMessage::create(ZkSysConfig::kMsgShowLastBrowse));
            return true;
        case ZkHotKeyActionKind::Alert:
            ZkConfigration::MessageBox_title(action.message, std::string("提示"));
            return true;
    }
    return false;
}

void ZkHotKeyActions::setRootActions(std::weak_ptr<ZkHotKeyRootActions> root) {
    auto& slot = rootSlot();
    std::lock_guard guard(slot.lock);
    slot.root = std::move(root);
}

// Null when no root was set or the root has been destroyed; callers must test it.
std::shared_ptr<ZkHotKeyRootActions> ZkHotKeyActions::rootActions() {
    auto& slot = rootSlot();
    std::lock_guard guard(slot.lock);
    return slot.root.lock();
}

// --- Text helpers
// ---------------------------------------------------------------------------------

std::string ZkProject::trim(std::string_view text) {
    return pf::text::trim(text);
}

std::string ZkProject::arraySafeString(const std::optional<std::string>& text) {
    return text.value_or("");
}
