/*
 * Loads the edition type, the main menu, the home page shortcuts and the added functions from an
 * encoded XML file, lays saved items over them and answers lookups. The first sharedManager call
 * runs the loader, which picks the section named by the type attribute, fills a list and an
 * id-to-name map for each part, then applies the saved items through enableRequireItem. Static
 * lookups fetch the shared object and forward to its members. One mutex guards the lists, maps and
 * type, but the item objects are shared with callers, so a later rename reaches lists already
 * handed out.
 */
#include "config/ZkRequirementsConfig.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkXmlNode.h"
#include "platform/base/Exception.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"

namespace {

pf::SharedInstance<ZkRequirementsConfig>& instance() {
    static pf::SharedInstance<ZkRequirementsConfig> slot;
    return slot;
}

// The comparison is exact, so a text such as "0" or "False" still counts as enabled.
bool isEnabled(const pf::Value::Dictionary& item) {
    return ZkConfigration::itemText(item, "enable") != "false";
}

// Never returns null, which lets the loader chain calls on the result. The exception carries the
// missing element's name.
std::shared_ptr<ZkXmlNode> required(const std::shared_ptr<ZkXmlNode>& parent,
                                    const std::string& name) {
    auto node = parent->getNodeWithName(name);
    if (!node) {
        throw pf::Exception(
            name, "empty item",
            std::string(ZkRequirementsConfig::kFileName) + " has no element " + name);
    }
    return node;
}

}  // namespace

std::string ZkMainmenuItem::description() const {
    return pf::text::format("MainmenuItem:%s : %s", itemId_.c_str(), itemName_.c_str());
}

// The object is filled before the lambda returns it, so an exception from the load drops the
// partly filled one. The loader must work on its own members and not through sharedManager, whose
// call is still in progress.
std::shared_ptr<ZkRequirementsConfig> ZkRequirementsConfig::sharedManager() {
    return instance().get([] {
        auto config = std::make_shared<ZkRequirementsConfig>();
        config->_loadNewRequrementsConfigData();
        return config;
    });
}

void ZkRequirementsConfig::resetForTesting() {
    instance().reset();
}

void ZkRequirementsConfig::_loadNewRequrementsConfigData() {
    std::string error;
    auto root = ZkXmlNode::rootNodeWithEncodeFilePath(kFileName, &error);
    if (!root) throw pf::Exception("requirementsCfg", "empty item", error);
    auto apptype = required(root, "apptype");
    std::string type = apptype->getAttributeValueWithName("type").value_or("");
    // The type also names the section to read, so an empty one is refused before it is used as an
    // element name.
    if (type.empty()) {
        throw pf::Exception("apptype", "empty attribute value",
                            std::string(kFileName) + ": apptype has no type");
    }
    {
        std::lock_guard guard(lock_);
        // "future" gives 2 and "stock" gives 1. Another type gives 0 and still loads the section
        // of that name.
        appType_ = type == "future" ? kAppTypeFutures : type == "stock" ? kAppTypeStock : 0;
    }
    auto section = required(root, type);

    // All three parts are fetched before a list is touched, so a missing element throws while the
    // lists are still empty.
    auto mainmenu = required(section, "mainmenu")->getALLNodes();
    auto desktop = required(section, "desktop")->getALLNodes();
    auto added = required(section, "function-added")->getALLNodes();
    {
        // An item without an id has nothing to be found by; it is left out.
        std::lock_guard guard(lock_);
        // An id listed twice makes two list entries, while the map keeps the later name. The same
        // holds for the two loops below.
        for (const auto& child : mainmenu) {
            auto item = std::make_shared<ZkMainmenuItem>(
                child->getAttributeValueWithName("id").value_or(""),
                child->getAttributeValueWithName("name").value_or(""));
            if (item->itemId().empty()) continue;
            mainmenuItemArray_.push_back(item);
            mainmenuItemDic_[item->itemId()] = item->itemName();
        }
        // A shortcut from the file starts with bEnable false, the class default, since this loop
        // does not set it; enableDesktopLocked sets it later.
        for (const auto& child : desktop) {
            auto item = std::make_shared<ZkDesktopItem>();
            item->setItemId(child->getAttributeValueWithName("id").value_or(""));
            if (item->itemId().empty()) continue;
            item->setItemName(child->getAttributeValueWithName("name").value_or(""));
            item->setItemImg(child->getAttributeValueWithName("img").value_or(""));
            item->setItemHimg(child->getAttributeValueWithName("himg").value_or(""));
            desktopItemArray_.push_back(item);
            desktopItemDic_[item->itemId()] = item->itemName();
        }
        for (const auto& child : added) {
            auto item = std::make_shared<ZkMainmenuItem>(
                child->getAttributeValueWithName("id").value_or(""),
                child->getAttributeValueWithName("name").value_or(""));
            if (item->itemId().empty()) continue;
            valueAddedItemArray_.push_back(item);
            valueAddedDic_[item->itemId()] = item->itemName();
        }
    }
    // Runs after the file's items so that saved ones win, and outside the guarded block because
    // enableRequireItem takes lock_ itself and std::mutex is not recursive.
    appendLocalSaveItem();
}

int ZkRequirementsConfig::getAppType() const {
    std::lock_guard guard(lock_);
    return appType_;
}

int ZkRequirementsConfig::apptype() {
    return sharedManager()->getAppType();
}

// Presence of the id decides; an added function with an empty name still counts.
bool ZkRequirementsConfig::checkFunctionAdded(const std::string& id) const {
    if (id.empty()) return false;
    std::lock_guard guard(lock_);
    return valueAddedDic_.contains(id);
}

bool ZkRequirementsConfig::checkFunctionAddedWithId(const std::string& id) {
    return sharedManager()->checkFunctionAdded(id);
}

// None means the function is not added, while an added one without a name gives "".
std::optional<std::string> ZkRequirementsConfig::_functionAddedNameWithID(
    const std::string& id) const {
    if (id.empty()) return std::nullopt;
    std::lock_guard guard(lock_);
    auto it = valueAddedDic_.find(id);
    if (it == valueAddedDic_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ZkRequirementsConfig::functionAddedNameWithID(const std::string& id) {
    return sharedManager()->_functionAddedNameWithID(id);
}

// The list is copied under the lock, so the caller can walk it without holding one.
std::vector<std::shared_ptr<ZkDesktopItem>> ZkRequirementsConfig::getDesktopItems() const {
    std::lock_guard guard(lock_);
    return desktopItemArray_;
}

std::vector<std::shared_ptr<ZkDesktopItem>> ZkRequirementsConfig::desktopItems() {
    return sharedManager()->getDesktopItems();
}

std::vector<std::shared_ptr<ZkMainmenuItem>> ZkRequirementsConfig::getMainmenuItems() const {
    std::lock_guard guard(lock_);
    return mainmenuItemArray_;
}

std::vector<std::shared_ptr<ZkMainmenuItem>> ZkRequirementsConfig::mainmenuItems() {
    return sharedManager()->getMainmenuItems();
}

std::vector<std::shared_ptr<ZkMainmenuItem>> ZkRequirementsConfig::getAddValueItems() const {
    std::lock_guard guard(lock_);
    return valueAddedItemArray_;
}

std::vector<std::shared_ptr<ZkMainmenuItem>> ZkRequirementsConfig::addValueItems() {
    return sharedManager()->getAddValueItems();
}

std::map<std::string, std::string> ZkRequirementsConfig::getDesktopDic() const {
    std::lock_guard guard(lock_);
    return desktopItemDic_;
}

// Overrides one entry by its type; an unknown type or an empty id changes nothing. Values are read
// before the lock is taken.
void ZkRequirementsConfig::enableRequireItem(const pf::Value::Dictionary& item) {
    std::string id = ZkConfigration::itemText(item, "id");
    if (id.empty()) return;
    bool enabled = isEnabled(item);
    std::string name = ZkConfigration::itemText(item, "name");
    std::string type = ZkConfigration::itemText(item, "type");
    std::lock_guard guard(lock_);
    // Id checks and name lookups of added functions read valueAddedDic_, so this map is what
    // switches them.
    if (type == "a") {
        if (enabled) {
            valueAddedDic_[id] = name;
        } else {
            valueAddedDic_.erase(id);
        }
        // The shortcut with the same id follows the function on or off, but is not created when
        // the list lacks it.
        enableDesktopLocked(item, enabled, false);
    } else if (type == "d") {
        // The switch is passed twice: an enabled shortcut is added when absent, while a disabled
        // one is not added just to be off.
        enableDesktopLocked(item, enabled, enabled);
    } else if (type == "m") {
        auto found = std::find_if(mainmenuItemArray_.begin(), mainmenuItemArray_.end(),
                                  [&](const auto& m) { return m->itemId() == id; });
        if (found == mainmenuItemArray_.end()) {
            if (!enabled) return;
            mainmenuItemArray_.push_back(std::make_shared<ZkMainmenuItem>(id, name));
            mainmenuItemDic_[id] = name;
            return;
        }
        // An enabled item already in the menu is renamed in the list only.
        (*found)->setItemName(name);
        // The erase comes after the rename, because it invalidates the iterator.
        if (!enabled) {
            mainmenuItemArray_.erase(found);
            mainmenuItemDic_.erase(id);
        }
    }
}

void ZkRequirementsConfig::enableDesktopItem_toEnable_addIfNotExist(
    const pf::Value::Dictionary& item, bool enable, bool add) {
    std::lock_guard guard(lock_);
    enableDesktopLocked(item, enable, add);
}

// The caller must hold lock_; this method does not take it, so that enableRequireItem can call it
// under its own guard. A disabled shortcut stays in the list with bEnable false, whereas a
// disabled main menu item is erased.
void ZkRequirementsConfig::enableDesktopLocked(const pf::Value::Dictionary& item, bool enable,
                                               bool add) {
    std::string id = ZkConfigration::itemText(item, "id");
    if (id.empty()) return;
    std::string name = ZkConfigration::itemText(item, "name");
    auto found = std::find_if(desktopItemArray_.begin(), desktopItemArray_.end(),
                              [&](const auto& d) { return d->itemId() == id; });
    std::shared_ptr<ZkDesktopItem> target;
    if (found != desktopItemArray_.end()) {
        target = *found;
    } else if (add) {
        // A shortcut made here has no images, since only the id and the name are taken from the
        // item.
        target = std::make_shared<ZkDesktopItem>();
        target->setItemId(id);
        desktopItemArray_.push_back(target);
        desktopItemDic_[id] = name;
    } else {
        return;
    }
    target->setBEnable(enable);
    target->setItemName(name);
}

// A missing or non-array value leaves the file's settings as they are, and entries that are not
// dictionaries are skipped. For a repeated id the later entry has the last word.
void ZkRequirementsConfig::appendLocalSaveItem() {
    auto saved = ZkConfigration::readConfigWithKey("localRequireParam");
    if (!saved || !saved->isArray()) return;
    for (const pf::Value& item : saved->asArray()) {
        if (item.isDictionary()) enableRequireItem(item.asDictionary());
    }
}
