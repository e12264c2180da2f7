#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

// One function switch: an id such as "1-21-4-28", its title and whether it is offered.
class ZkFunctionItem : public pf::Object {
public:
    const std::string& itemId() const { return itemId_; }
    void setItemId(std::string id) { itemId_ = std::move(id); }
    const std::string& itemName() const { return itemName_; }
    void setItemName(std::string name) { itemName_ = std::move(name); }
    const std::string& itemHint() const { return itemHint_; }
    void setItemHint(std::string hint) { itemHint_ = std::move(hint); }
    bool bEnable() const { return bEnable_; }
    void setBEnable(bool enable) { bEnable_ = enable; }

private:
    std::string itemId_;
    std::string itemName_;
    std::string itemHint_;
    bool bEnable_ = false;
};

// Which functions of the trade menus are offered, and under which title: read once from
// "sysparam.xml.encode" (a switch is off unless it says "true"), then the server's switches on
// top (on unless they say "false").
class ZkFunctionConfig : public pf::Object {
public:
    static constexpr const char* kFileName = "sysparam.xml.encode";

    // Loads on first use; a file without its switches raises a pf::Exception ("SysParam" or
    // "functions" / "empty item", the detail naming the file and the fault).
    static std::shared_ptr<ZkFunctionConfig> sharedManager();
    static void resetForTesting();

    static bool isDisplayWithFunctionID(const std::string& id);
    static std::optional<std::string> functionNameWithFunctionID(const std::string& id);
    bool _isDisplayWithFunctionID(const std::string& id) const;
    std::optional<std::string> _functionNameWithFunctionID(const std::string& id) const;

    // One server switch: "id", "name" (an empty one keeps the title), "enable".
    void enableFunctionItem(const pf::Value::Dictionary& item);
    // Applies the switches saved under "localSystemParam", in order.
    void appendLocalSaveItem();

    std::vector<std::shared_ptr<ZkFunctionItem>> functionItemArray() const;

    ZkFunctionConfig() = default;

private:
    void _loadFunctionConfigData();

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<ZkFunctionItem>> functionItemArray_;
    std::map<std::string, std::string> functionItemDic_;
};
