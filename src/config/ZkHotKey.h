#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

struct sqlite3;

// One hot-key result row: the code the user types against, the text shown, and the action the
// row runs when chosen (none when the row runs nothing).
class ZkHotKey : public pf::Object {
public:
    std::optional<std::string> code;
    std::optional<std::string> name;
    std::optional<std::string> target;
};

// The read-only hot-key database ("hotkey.sqlite"). Opened on the first query, kept open until
// closed. The typed text reaches the statement only as a bound parameter.
class ZkHotKeyDatabase {
public:
    static constexpr const char* kFileName = "hotkey.sqlite";

    // path: the database file; none looks "hotkey.sqlite" up among the resources on each open.
    explicit ZkHotKeyDatabase(std::optional<std::string> path = std::nullopt);
    ~ZkHotKeyDatabase();
    ZkHotKeyDatabase(const ZkHotKeyDatabase&) = delete;
    ZkHotKeyDatabase& operator=(const ZkHotKeyDatabase&) = delete;

    // True when the handle is open (opening it when needed); on failure the handle is cleared.
    bool openDatabase();
    // True when an open handle was closed.
    bool closeDatabase();
    bool isOpen() const { return db_ != nullptr; }

    // The rows whose code begins with the condition, or holds it from the second character on
    // (LIKE comparison: ASCII case folds, "%" and "_" in the condition are wildcards). Each set
    // is cut to limit rows, the two are joined, sorted by code, cut to limit, and equal rows are
    // merged; a limit below 1 cuts nothing. None when the database cannot be opened; empty when
    // the statement cannot be prepared.
    std::optional<std::vector<std::shared_ptr<ZkHotKey>>> queryHotkeyWithCondition_limit(
        std::string_view condition, int32_t limit);

private:
    std::optional<std::string> path_;
    sqlite3* db_ = nullptr;
};

// What a chosen hot key runs. The table of actions is fixed: a target text finds its entry in it
// and nothing is ever looked up by operation name.
enum class ZkHotKeyActionKind {
    Home,         // the root controller's home tab
    PopUpPage,    // a component created and shown as a pop-up in `rect`
    BrowseIndex,  // a security put first in the browsed list, then message 2019
    MarketPage,   // a component created and shown as market page of `marketType`
    Alert,        // an alert titled "提示" with `message`
};

struct ZkHotKeyAction {
    const char* target = nullptr;
    ZkHotKeyActionKind kind = ZkHotKeyActionKind::Home;
    const char* component = nullptr;       // PopUpPage, MarketPage: component name and id
    const char* sortMarketType = nullptr;  // MarketPage: the "sortmartkettype" parameter, or none
    int32_t marketType = 0;                // MarketPage
    const char* code = nullptr;            // BrowseIndex
    int32_t codeType = 0;                  // BrowseIndex
    const char* message = nullptr;         // Alert
    double x = 0, y = 0, width = 0, height = 0;  // PopUpPage
};

// The steps of the actions that belong to the root view controller. The root controller sets
// itself here when it is built; until then those steps do nothing.
class ZkHotKeyRootActions {
public:
    virtual ~ZkHotKeyRootActions() = default;
    // The home tab.
    virtual void hotKeyGoHome() = 0;
    // Creates `component` under its name as id, without parameters, and pops it up in rect.
    virtual void hotKeyPopUpComponent(const std::string& component, pf::Rect rect) = 0;
    // Creates `component` under its name as id with params and shows it as market page of type.
    virtual void hotKeyShowMarketComponent(const std::string& component,
                                           const pf::Value::Dictionary& params,
                                           int32_t marketType) = 0;
};

class ZkHotKeyActions {
public:
    // The entry of a target; none for a target the table lacks.
    static const ZkHotKeyAction* actionOfTarget(std::string_view target);
    // Every entry, in table order.
    static const std::vector<ZkHotKeyAction>& table();
    // The security the entry of target opens (code and code type), for the entries that open one;
    // none for the others and for an unknown target.
    static std::optional<std::pair<std::string, int32_t>> securityOfTarget(
        const std::optional<std::string>& target);
    // Runs the entry of target; false (nothing run) for none or an unknown target.
    static bool runTarget(const std::optional<std::string>& target);
    static bool run(const ZkHotKeyAction& action);

    // Not retained.
    static void setRootActions(std::weak_ptr<ZkHotKeyRootActions> root);
    static std::shared_ptr<ZkHotKeyRootActions> rootActions();
};

// Text helpers the store and many pages share.
namespace ZkProject {
// Without blanks and line ends at either end.
std::string trim(std::string_view text);
// The text, or "" for none.
std::string arraySafeString(const std::optional<std::string>& text);
}  // namespace ZkProject
