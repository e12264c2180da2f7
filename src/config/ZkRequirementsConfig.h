#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZkXmlNode;

// One main menu item, and also one added function. Items are equal when their ids are.
class ZkMainmenuItem : public pf::Object {
public:
    ZkMainmenuItem() = default;
    ZkMainmenuItem(std::string itemId, std::string itemName)
        : itemId_(std::move(itemId)), itemName_(std::move(itemName)) {}

    const std::string& itemId() const { return itemId_; }
    void setItemId(std::string id) { itemId_ = std::move(id); }
    const std::string& itemName() const { return itemName_; }
    void setItemName(std::string name) { itemName_ = std::move(name); }
    bool isEqual(const ZkMainmenuItem& other) const { return itemId_ == other.itemId_; }
    std::string description() const;

private:
    std::string itemId_;
    std::string itemName_;
};

// One shortcut of the home pages; shown only while enabled.
class ZkDesktopItem : public pf::Object {
public:
    const std::string& itemId() const { return itemId_; }
    void setItemId(std::string id) { itemId_ = std::move(id); }
    const std::string& itemName() const { return itemName_; }
    void setItemName(std::string name) { itemName_ = std::move(name); }
    const std::string& itemImg() const { return itemImg_; }
    void setItemImg(std::string img) { itemImg_ = std::move(img); }
    const std::string& itemHimg() const { return itemHimg_; }
    void setItemHimg(std::string himg) { itemHimg_ = std::move(himg); }
    bool bEnable() const { return bEnable_; }
    void setBEnable(bool enable) { bEnable_ = enable; }

private:
    std::string itemId_;
    std::string itemName_;
    std::string itemImg_;
    std::string itemHimg_;
    bool bEnable_ = false;
};

// Which edition runs and what its frame offers: the main menu, the home page shortcuts and the
// optional ("added") functions, read once from "requirementsCfg.xml.encode" and overridden by the
// server's items. Overrides change memory only.
//
// The lists change only at creation and while the start-up applies the server's items; a lock
// still guards them, since the start-up steps run on workers.
class ZkRequirementsConfig : public pf::Object {
public:
    static constexpr const char* kFileName = "requirementsCfg.xml.encode";
    static constexpr int kAppTypeStock = 1;
    static constexpr int kAppTypeFutures = 2;

    // Loads on first use. A file that lacks one of its parts raises a pf::Exception (name and
    // reason as the configuration defines them, the detail naming the file and the fault); the
    // next call tries again.
    static std::shared_ptr<ZkRequirementsConfig> sharedManager();
    static void resetForTesting();

    int getAppType() const;
    static int apptype();
    // False for the empty id.
    static bool checkFunctionAddedWithId(const std::string& id);
    std::optional<std::string> _functionAddedNameWithID(const std::string& id) const;
    static std::optional<std::string> functionAddedNameWithID(const std::string& id);
    // New lists sharing the item objects.
    std::vector<std::shared_ptr<ZkDesktopItem>> getDesktopItems() const;
    static std::vector<std::shared_ptr<ZkDesktopItem>> desktopItems();
    std::vector<std::shared_ptr<ZkMainmenuItem>> getMainmenuItems() const;
    static std::vector<std::shared_ptr<ZkMainmenuItem>> mainmenuItems();
    std::vector<std::shared_ptr<ZkMainmenuItem>> getAddValueItems() const;
    static std::vector<std::shared_ptr<ZkMainmenuItem>> addValueItems();
    std::map<std::string, std::string> getDesktopDic() const;

    // One server item: "id", "name", "enable" (only "false" disables), "type" ("a" added
    // function, "d" desktop item, "m" main menu item).
    void enableRequireItem(const pf::Value::Dictionary& item);
    void enableDesktopItem_toEnable_addIfNotExist(const pf::Value::Dictionary& item, bool enable,
                                                  bool add);
    // Applies the items saved under "localRequireParam", in order.
    void appendLocalSaveItem();

    ZkRequirementsConfig() = default;

private:
    void _loadNewRequrementsConfigData();
    bool checkFunctionAdded(const std::string& id) const;
    void enableDesktopLocked(const pf::Value::Dictionary& item, bool enable, bool add);

    mutable std::mutex lock_;
    int appType_ = kAppTypeStock;
    std::map<std::string, std::string> valueAddedDic_;
    std::vector<std::shared_ptr<ZkMainmenuItem>> valueAddedItemArray_;
    std::map<std::string, std::string> desktopItemDic_;
    std::vector<std::shared_ptr<ZkDesktopItem>> desktopItemArray_;
    std::map<std::string, std::string> mainmenuItemDic_;
    std::vector<std::shared_ptr<ZkMainmenuItem>> mainmenuItemArray_;
};
