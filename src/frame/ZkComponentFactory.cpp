/*
 * Turns component names into live objects and files them in a parent's dictionary. Creators sit in
 * a static table keyed by class name and selector; the shared factory maps component names to
 * creators copied from that table, and requirement ids to component names. So the order matters:
 * the class must be in the table when a name is registered, and a name must be registered when it
 * is created. Creation runs from requirement id to name to creator, then registerIn sets id and
 * parent and stores the component, under the root controller unless the caller names another
 * parent.
 */
#include "frame/ZkComponentFactory.h"

#include <utility>

#include "config/ZkXmlNode.h"
#include "frame/ZkViewController.h"
#include "platform/base/Exception.h"
#include "platform/base/SharedInstance.h"

namespace {

constexpr const char* kRegComponentError = "RegComponentError";
constexpr const char* kEmptyItem = "empty item";

// Filled by the registrars of the program's classes before main runs, read afterwards.
std::unordered_map<std::string, ZkComponentClassTable::Creators>& classTable() {
    // Built on the first call, so a registrar that runs during static initialization finds a
    // constructed map, whatever order the source files are initialized in.
    static std::unordered_map<std::string, ZkComponentClassTable::Creators> table;
    return table;
}

pf::SharedInstance<ZkComponentFactory>& instance() {
    static pf::SharedInstance<ZkComponentFactory> slot;
    return slot;
}

// The value of an item's attribute; empty when missing.
std::string attributeOf(ZkXmlNode& item, const std::string& name) {
    // A missing attribute and an empty one look the same from here on, so a single empty() test in
    // the loaders refuses both.
    return item.getAttributeValueWithName(name).value_or("");
}

// The items of an encoded bundle file: the root's child elements in document order. An
// unreadable file has none.
ZkXmlNode::List itemsOf(const std::string& fileName) {
    // With an unreadable file the loaders loop over nothing: no name is registered and nothing is
    // thrown.
    auto root = ZkXmlNode::rootNodeWithEncodeFilePath(fileName);
    if (!root) return {};
    return root->getALLElements();
}

// Items are counted from 1 in the text: index 0 is reported as "item 1".
[[noreturn]] void throwEmptyItem(const std::string& fileName, size_t index) {
    throw pf::Exception(kRegComponentError, kEmptyItem,
                        fileName + ": item " + std::to_string(index + 1));
}

// Gives the component its id and parent and stores it in the parent's dictionary. None when the
// object is no component (it cannot be given an id).
std::shared_ptr<pf::Object> registerIn(const std::shared_ptr<pf::Object>& object,
                                       const std::string& componentID,
                                       const std::shared_ptr<pf::Object>& parent) {
    // Both casts give null for a null pointer, so a creation that failed can be passed straight
    // in. Both are checked before anything is set, so a refused call leaves the object and the
    // parent's dictionary as they were.
    auto component = std::dynamic_pointer_cast<ZkComponent>(object);
    auto* parentComponent = dynamic_cast<ZkComponent*>(parent.get());
    if (!component || !parentComponent) return nullptr;
    component->setComponentID(componentID);
    component->setParentComponent(parent);
    // Assignment, not insertion: a component already stored under this id is replaced.
    parentComponent->componentsDic()[componentID] = component;
    return object;
}

std::shared_ptr<pf::Object> rootController() {
    return ZkViewController::sharedManager();
}

}  // namespace

// The first creator for a class and selector stays; a second one for the same pair is refused with
// false.
bool ZkComponentClassTable::addCreator(const std::string& className, const std::string& selector,
                                       ZkComponentCreator creator) {
    if (className.empty() || selector.empty() || !creator) return false;
    return classTable()[className].emplace(selector, std::move(creator)).second;
}

// The pointer leads into the table itself. Adding other entries keeps it valid, but erasing this
// one does not, so copy the creator rather than keep the pointer.
const ZkComponentCreator* ZkComponentClassTable::creatorOf(const std::string& className,
                                                           const std::string& selector) {
    auto& table = classTable();
    auto cls = table.find(className);
    if (cls == table.end()) return nullptr;
    auto it = cls->second.find(selector);
    return it == cls->second.end() ? nullptr : &it->second;
}

bool ZkComponentClassTable::hasClass(const std::string& className) {
    return classTable().count(className) != 0;
}

// Returns the creator that was there, to be handed back to restoreCreatorForTesting. An empty
// result means the pair had none, or that the arguments were refused and nothing changed.
ZkComponentCreator ZkComponentClassTable::replaceCreatorForTesting(const std::string& className,
                                                                   const std::string& selector,
                                                                   ZkComponentCreator creator) {
    if (className.empty() || selector.empty() || !creator) return {};
    auto& slot = classTable()[className][selector];
    std::swap(slot, creator);
    return creator;
}

// An empty creator says the pair did not exist before the replacement, so it is erased instead of
// being stored as an entry that cannot be called.
void ZkComponentClassTable::restoreCreatorForTesting(const std::string& className,
                                                     const std::string& selector,
                                                     ZkComponentCreator creator) {
    auto& table = classTable();
    if (creator) {
        table[className][selector] = std::move(creator);
        return;
    }
    auto cls = table.find(className);
    if (cls == table.end()) return;
    cls->second.erase(selector);
    // hasClass only looks for the class key, so a class left without selectors must go too or it
    // would still be reported as present.
    if (cls->second.empty()) table.erase(cls);
}

// Takes the class's whole selector map out of the table without copying it; an unknown class gives
// an empty map.
ZkComponentClassTable::Creators ZkComponentClassTable::removeClassForTesting(
    const std::string& className) {
    auto node = classTable().extract(className);
    return node ? std::move(node.mapped()) : Creators();
}

// An empty map is ignored, so removing and restoring an unknown class does not make hasClass true
// for it.
void ZkComponentClassTable::restoreClassForTesting(const std::string& className,
                                                   Creators creators) {
    if (className.empty() || creators.empty()) return;
    classTable()[className] = std::move(creators);
}

std::shared_ptr<ZkComponentFactory> ZkComponentFactory::sharedManager() {
    return instance().get();
}

void ZkComponentFactory::resetForTesting() {
    instance().reset();
}

void ZkComponentFactory::registerComponentsWithXml(const std::string& fileName) {
    auto items = itemsOf(fileName);
    auto factory = sharedManager();
    for (size_t i = 0; i < items.size(); ++i) {
        auto name = attributeOf(*items[i], "name");
        auto className = attributeOf(*items[i], "class");
        auto selector = attributeOf(*items[i], "selector");
        // Items are registered as they are read: if the third lacks its class, the first two stay
        // registered when the exception leaves. A repeated name is no error; registerLocal refuses
        // it and the earlier entry stays.
        if (name.empty() || className.empty() || selector.empty()) throwEmptyItem(fileName, i);
        factory->registerLocal(name, className, selector);
    }
}

void ZkComponentFactory::mapRequirementsWithXml(const std::string& fileName) {
    auto items = itemsOf(fileName);
    auto factory = sharedManager();
    for (size_t i = 0; i < items.size(); ++i) {
        auto name = attributeOf(*items[i], "name");
        auto requirementID = attributeOf(*items[i], "id");
        if (name.empty() || requirementID.empty()) throwEmptyItem(fileName, i);
        // The name is not checked against the registered components, so the two files may be
        // loaded in either order, as long as both are in before the requirement is created.
        factory->registerRequirement_withComponentName(requirementID, name);
    }
}

bool ZkComponentFactory::registerComponent_withClassName_selector(const std::string& name,
                                                                  const std::string& className,
                                                                  const std::string& selector) {
    return sharedManager()->registerLocal(name, className, selector);
}

// True means the name was free, not that it can be created. With an unknown class or selector the
// name is still taken by an empty entry: createLocal then gives null for it, and a later
// registration under that name is refused.
bool ZkComponentFactory::registerLocal(const std::string& name, const std::string& className,
                                       const std::string& selector) {
    if (regComponentDic_.count(name)) return false;
    auto reg = std::make_shared<ZkComponentRegStruct>();
    // Only classes of the program's own table can be named; any other text finds no class.
    if (const auto* creator = ZkComponentClassTable::creatorOf(className, selector)) {
        reg->createClass = className;
        reg->selectorName = selector;
        // A copy, so replacing the creator in the class table afterwards affects only names
        // registered later.
        reg->selector = *creator;
    }
    regComponentDic_.emplace(name, std::move(reg));
    return true;
}

// Unlike component names, the last mapping of a requirement id wins.
void ZkComponentFactory::registerRequirement_withComponentName(const std::string& requirementID,
                                                               const std::string& name) {
    regRequirementDic_[requirementID] = name;
}

std::shared_ptr<pf::Object> ZkComponentFactory::createLocal(const std::string& name,
                                                            const pf::Value& param) const {
    auto it = regComponentDic_.find(name);
    if (it == regComponentDic_.end() || !it->second->selector) return nullptr;
    return it->second->selector(param);
}

std::shared_ptr<pf::Object> ZkComponentFactory::createComponent_withParam(const std::string& name,
                                                                          const pf::Value& param) {
    return sharedManager()->createLocal(name, param);
}

std::shared_ptr<pf::Object> ZkComponentFactory::createAndRegComponent_withParam_ID(
    const std::string& name, const pf::Value& param, const std::string& componentID) {
    return createComponent_withParam_ID_parent(name, param, componentID, rootController());
}

// The name doubles as the id, which is what lets reusePageWithName_params find the component again
// by name.
std::shared_ptr<pf::Object> ZkComponentFactory::createAndRegComponent_withParam(
    const std::string& name, const pf::Value& param) {
    return createAndRegComponent_withParam_ID(name, param, name);
}

std::shared_ptr<pf::Object> ZkComponentFactory::createAndRegComponentWithID_params_ID(
    const std::string& requirementID, const pf::Value& param, const std::string& componentID) {
    return sharedManager()->createComponentWithID_params_ID(requirementID, param, componentID);
}

std::shared_ptr<pf::Object> ZkComponentFactory::createComponentWithID_params_ID(
    const std::string& requirementID, const pf::Value& param, const std::string& componentID) {
    auto it = regRequirementDic_.find(requirementID);
    if (it == regRequirementDic_.end()) return nullptr;
    return registerIn(createLocal(it->second, param), componentID, rootController());
}

// The id is the component name, not the requirement id. Two requirements mapped to the same name
// therefore share one place in the root controller's dictionary, and the second creation replaces
// the first.
std::shared_ptr<pf::Object> ZkComponentFactory::createComponentWithID_params(
    const std::string& requirementID, const pf::Value& param) {
    auto name = componentNameOfRequirement(requirementID);
    if (name.empty()) return nullptr;
    return createComponentWithID_params_ID(requirementID, param, name);
}

std::shared_ptr<pf::Object> ZkComponentFactory::createAndRegComponentWithID_params(
    const std::string& requirementID, const pf::Value& param) {
    return sharedManager()->createComponentWithID_params(requirementID, param);
}

// The creator runs before the parent is looked at, so its side effects happen even when the parent
// is no component and the result is null.
std::shared_ptr<pf::Object> ZkComponentFactory::createComponent_withParam_ID_parent(
    const std::string& name, const pf::Value& param, const std::string& componentID,
    const std::shared_ptr<pf::Object>& parent) {
    return registerIn(createComponent_withParam(name, param), componentID, parent);
}

std::shared_ptr<pf::Object> ZkComponentFactory::reusePageWithName_params(
    const std::string& name, const pf::Value::Dictionary& params) {
    auto& components = ZkViewController::sharedManager()->componentsDic();
    auto it = components.find(name);
    if (it != components.end()) {
        auto* page = dynamic_cast<ZkPage*>(it->second.get());
        auto object = std::dynamic_pointer_cast<pf::Object>(it->second);
        // The stored page is kept only if it accepts the new parameters. Otherwise a new one is
        // created under the same id and takes its place; if that creation fails, the old entry
        // stays and null is returned.
        if (page && object && page->updateWithParams(params)) return object;
    }
    return createAndRegComponent_withParam(name, params);
}

// Hands out the factory's own entry, not a copy: a change made through it affects later creations.
std::shared_ptr<ZkComponentRegStruct> ZkComponentFactory::regStructOf(
    const std::string& name) const {
    auto it = regComponentDic_.find(name);
    return it == regComponentDic_.end() ? nullptr : it->second;
}

std::string ZkComponentFactory::componentNameOfRequirement(const std::string& requirementID) const {
    auto it = regRequirementDic_.find(requirementID);
    return it == regRequirementDic_.end() ? std::string() : it->second;
}
