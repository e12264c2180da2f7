/*
 * Builds a list of function switches from an encoded XML file on first use, lays the locally saved
 * switches over it, and answers whether a switch is on and what it is called. The list decides the
 * on state and a map from id to name answers name lookups; both are guarded by lock_, and a change
 * to one must be carried into the other. A file that cannot be read, or one without the expected
 * element, ends the load with an exception.
 */
#include "config/ZkFunctionConfig.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkXmlNode.h"
#include "platform/base/Exception.h"
#include "platform/base/SharedInstance.h"

namespace {

pf::SharedInstance<ZkFunctionConfig>& instance() {
    static pf::SharedInstance<ZkFunctionConfig> slot;
    return slot;
}

}  // namespace

std::shared_ptr<ZkFunctionConfig> ZkFunctionConfig::sharedManager() {
    return instance().get([] {
        auto config = std::make_shared<ZkFunctionConfig>();
        // The load works on the new object directly, since sharedManager() has not yet handed it
        // out.
        config->_loadFunctionConfigData();
        return config;
    });
}

void ZkFunctionConfig::resetForTesting() {
    instance().reset();
}

void ZkFunctionConfig::_loadFunctionConfigData() {
    std::string error;
    auto root = ZkXmlNode::rootNodeWithEncodeFilePath(kFileName, &error);
    if (!root) throw pf::Exception("SysParam", "empty item", error);
    auto functions = root->getNodeWithName("functions");
    if (!functions) {
        throw pf::Exception("functions", "empty item",
                            std::string(kFileName) + " has no element functions");
    }
    {
        // The guard's scope ends before appendLocalSaveItem(), because enableFunctionItem() takes
        // lock_ again for each saved entry.
        std::lock_guard guard(lock_);
        for (const auto& child : functions->getALLNodes()) {
            auto item = std::make_shared<ZkFunctionItem>();
            item->setItemId(child->getAttributeValueWithName("id").value_or(""));
            // A switch without an id cannot be asked for; it is left out.
            if (item->itemId().empty()) continue;
            item->setItemName(child->getAttributeValueWithName("name").value_or(""));
            item->setItemHint(child->getAttributeValueWithName("hint").value_or(""));
            // Only the exact text "true" switches an item on; a missing attribute or "TRUE" leaves
            // it off.
            item->setBEnable(child->getAttributeValueWithName("enable").value_or("") == "true");
            // For a repeated id the map keeps the last name, while the list keeps every entry.
            functionItemDic_[item->itemId()] = item->itemName();
            functionItemArray_.push_back(item);
        }
    }
    appendLocalSaveItem();
}

bool ZkFunctionConfig::isDisplayWithFunctionID(const std::string& id) {
    return sharedManager()->_isDisplayWithFunctionID(id);
}

std::optional<std::string> ZkFunctionConfig::functionNameWithFunctionID(const std::string& id) {
    return sharedManager()->_functionNameWithFunctionID(id);
}

bool ZkFunctionConfig::_isDisplayWithFunctionID(const std::string& id) const {
    std::lock_guard guard(lock_);
    // A repeated id counts as offered when any of its entries is on.
    return std::any_of(functionItemArray_.begin(), functionItemArray_.end(),
                       [&](const auto& item) { return item->itemId() == id && item->bEnable(); });
}

std::optional<std::string> ZkFunctionConfig::_functionNameWithFunctionID(
    const std::string& id) const {
    // Both places that fill the map refuse an empty id, so the answer is known without taking the
    // lock.
    if (id.empty()) return std::nullopt;
    std::lock_guard guard(lock_);
    auto it = functionItemDic_.find(id);
    if (it == functionItemDic_.end()) return std::nullopt;
    return it->second;
}

void ZkFunctionConfig::enableFunctionItem(const pf::Value::Dictionary& switchItem) {
    std::string id = ZkConfigration::itemText(switchItem, "id");
    if (id.empty()) return;
    std::lock_guard guard(lock_);
    auto found = std::find_if(functionItemArray_.begin(), functionItemArray_.end(),
                              [&](const auto& item) { return item->itemId() == id; });
    std::shared_ptr<ZkFunctionItem> item;
    if (found != functionItemArray_.end()) {
        // The item is changed in place, so it keeps its position in the list.
        item = *found;
    } else {
        item = std::make_shared<ZkFunctionItem>();
        item->setItemId(id);
        functionItemArray_.push_back(item);
    }
    std::string name = ZkConfigration::itemText(switchItem, "name");
    // A switch entry without a name leaves the known name alone, so an entry can change the on
    // state only.
    if (!name.empty()) item->setItemName(name);
    // The default is the reverse of the file's: an entry counts as on unless it says exactly
    // "false", so a missing "enable" switches it on.
    item->setBEnable(ZkConfigration::itemText(switchItem, "enable") != "false");
    functionItemDic_[id] = item->itemName();
}

void ZkFunctionConfig::appendLocalSaveItem() {
    // This must follow the reading of the file, so that saved entries override it. They apply in
    // stored order, the later one winning for the same id; a value that is not an array is
    // ignored.
    auto saved = ZkConfigration::readConfigWithKey("localSystemParam");
    if (!saved || !saved->isArray()) return;
    for (const pf::Value& item : saved->asArray()) {
        if (item.isDictionary()) enableFunctionItem(item.asDictionary());
    }
}

std::vector<std::shared_ptr<ZkFunctionItem>> ZkFunctionConfig::functionItemArray() const {
    std::lock_guard guard(lock_);
    // The list is copied but its items are shared: a later enableFunctionItem() on a listed id
    // shows through the copy, while a newly appended item does not.
    return functionItemArray_;
}
