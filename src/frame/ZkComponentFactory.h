#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "frame/ZkPage.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

// Makes a new component from its parameter object (as a rule a dictionary, possibly none); none
// when it cannot.
using ZkComponentCreator = std::function<std::shared_ptr<pf::Object>(const pf::Value& param)>;

// The program's table of classes that can be made by name: class name -> creator name (with its
// trailing colon, "createHomePage:") -> creator. Filled only by the classes themselves, through
// ZkComponentClassRegistrar; the registry file can name only what is in it.
class ZkComponentClassTable {
public:
    // False (and the earlier entry kept) when the pair is known already, or a name is empty.
    static bool addCreator(const std::string& className, const std::string& selector,
                           ZkComponentCreator creator);
    // None when the class or its creator is unknown.
    static const ZkComponentCreator* creatorOf(const std::string& className,
                                               const std::string& selector);
    static bool hasClass(const std::string& className);
    // Puts a test's stand-in in place of the class's creator, registered or not; the creator it
    // replaced, none when there was none, for the test to put back.
    static ZkComponentCreator replaceCreatorForTesting(const std::string& className,
                                                       const std::string& selector,
                                                       ZkComponentCreator creator);
    // Puts back what a stand-in replaced: the creator, or no entry when it is empty.
    static void restoreCreatorForTesting(const std::string& className, const std::string& selector,
                                         ZkComponentCreator creator);

    // A class's creators by selector.
    using Creators = std::unordered_map<std::string, ZkComponentCreator>;
    // Takes the class out of the table, so that a test sees the program as one built without it;
    // its creators, none when it had none, for the test to put back.
    static Creators removeClassForTesting(const std::string& className);
    // Puts back what removeClassForTesting took out.
    static void restoreClassForTesting(const std::string& className, Creators creators);
};

// A page class registers its creator with a static object of this type in its own source file:
//   static const ZkComponentClassRegistrar kRegistrar("ZkHomePage", "createHomePage:",
//                                                      &ZkHomePage::createHomePage);
// where the creator is a static member taking the parameter object and returning the new page.
class ZkComponentClassRegistrar {
public:
    template <typename Creator>
    ZkComponentClassRegistrar(const std::string& className, const std::string& selector,
                              Creator creator) {
        ZkComponentClassTable::addCreator(
            className, selector, [creator](const pf::Value& param) -> std::shared_ptr<pf::Object> {
                return creator(param);
            });
    }
};

// One registered component: the class whose creator is called (empty when the registered class
// name names no class of the program) and that creator (none then).
class ZkComponentRegStruct : public pf::Object {
public:
    std::string createClass;
    std::string selectorName;
    ZkComponentCreator selector;
};

// Creates components by component name or by requirement id. Which names exist and which class
// serves each is data: the registry "componentreg.xml.encode" and the requirement map
// "requirementsmap.xml.encode" of the bundle, read once at launch. Main thread only.
class ZkComponentFactory : public pf::Object {
public:
    static constexpr const char* kRegistryFile = "componentreg.xml.encode";
    static constexpr const char* kRequirementMapFile = "requirementsmap.xml.encode";

    static std::shared_ptr<ZkComponentFactory> sharedManager();
    // Empty tables on the next sharedManager().
    static void resetForTesting();

    // Registers the items of an encoded registry file of the bundle, in document order: each
    // child of the root with the attributes name, class and selector. An item missing one of them
    // raises pf::Exception "RegComponentError" / "empty item"; the items before it stay
    // registered, the rest are not read. An unreadable file registers nothing and raises nothing.
    static void registerComponentsWithXml(const std::string& fileName);
    // The same walk over the requirement map's items (attributes name and id); each good item
    // maps id -> name, a later item for the same id replacing the earlier.
    static void mapRequirementsWithXml(const std::string& fileName);

    // False when the name was registered before (the first registration wins). A class name that
    // the program does not know is still registered, with no class: creating it gives none.
    static bool registerComponent_withClassName_selector(const std::string& name,
                                                         const std::string& className,
                                                         const std::string& selector);
    void registerRequirement_withComponentName(const std::string& requirementID,
                                               const std::string& name);

    // The new component, registered nowhere; none for an unknown name, a name without class, or
    // a creator that gives none.
    static std::shared_ptr<pf::Object> createComponent_withParam(const std::string& name,
                                                                 const pf::Value& param);
    // Creates, gives the component the id and the root controller as parent, and stores it in
    // the root controller's component dictionary under the id (replacing what was there). None,
    // and nothing stored, when nothing was made or what was made is no component.
    static std::shared_ptr<pf::Object> createAndRegComponent_withParam_ID(
        const std::string& name, const pf::Value& param, const std::string& componentID);
    // The same with the component name as its id.
    static std::shared_ptr<pf::Object> createAndRegComponent_withParam(const std::string& name,
                                                                       const pf::Value& param);
    // By requirement id: the mapped component name, created and registered under the given id.
    static std::shared_ptr<pf::Object> createAndRegComponentWithID_params_ID(
        const std::string& requirementID, const pf::Value& param, const std::string& componentID);
    std::shared_ptr<pf::Object> createComponentWithID_params_ID(const std::string& requirementID,
                                                                const pf::Value& param,
                                                                const std::string& componentID);
    // With the component name as the id.
    std::shared_ptr<pf::Object> createComponentWithID_params(const std::string& requirementID,
                                                             const pf::Value& param);
    static std::shared_ptr<pf::Object> createAndRegComponentWithID_params(
        const std::string& requirementID, const pf::Value& param);
    // Creates like createAndRegComponent_withParam_ID with the given parent (a component), in
    // whose dictionary it stores the new component.
    static std::shared_ptr<pf::Object> createComponent_withParam_ID_parent(
        const std::string& name, const pf::Value& param, const std::string& componentID,
        const std::shared_ptr<pf::Object>& parent);
    // The component stored under the name in the root controller's dictionary, given the
    // parameters when it takes them; otherwise a new one created and registered under the name.
    static std::shared_ptr<pf::Object> reusePageWithName_params(
        const std::string& name, const pf::Value::Dictionary& params);

    // Read access for tests and tools.
    std::shared_ptr<ZkComponentRegStruct> regStructOf(const std::string& name) const;
    // Empty when the id is not mapped.
    std::string componentNameOfRequirement(const std::string& requirementID) const;

private:
    bool registerLocal(const std::string& name, const std::string& className,
                       const std::string& selector);
    std::shared_ptr<pf::Object> createLocal(const std::string& name, const pf::Value& param) const;

    std::unordered_map<std::string, std::shared_ptr<ZkComponentRegStruct>> regComponentDic_;
    std::unordered_map<std::string, std::string> regRequirementDic_;
};
