/*
 * Checks how components are made from names: XML items give each name a class and a creator, the
 * class table supplies the creator's function, and the component made is stored under an id in its
 * parent, the root controller unless another is given. A second XML file maps requirement ids to
 * those names, so creation can start from either. Both files must be loaded before anything is
 * created by name. The two differ on duplicates: the registry keeps the first item of a name, the
 * requirement map the last of an id. Names that cannot be resolved give null, while an item
 * lacking an attribute raises an error.
 */
#include "frame/ZkComponentFactory.h"

#include <gtest/gtest.h>

#include "frame/ZkFrameCoreFixture.h"
#include "platform/base/Exception.h"
#include "platform/ui/View.h"

namespace {

using zktest::ProbePage;
using Dict = pf::Value::Dictionary;
using CF = ZkComponentFactory;

class ZkComponentFactoryTest : public zktest::FrameCoreTest {
protected:
    // Wraps the items in a root element and writes the file encoded, the form the loader reads.
    // Plain text is treated as unreadable, as the test of unreadable files shows.
    void writeRegistry(const std::string& items) {
        writeEncodedBundleFile(
            CF::kRegistryFile,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<components>" + items + "</components>");
    }
    void writeRequirementMap(const std::string& items) {
        writeEncodedBundleFile(CF::kRequirementMapFile,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<requirements>" +
                                   items + "</requirements>");
    }
    // The text of the error the call raised; empty when it raised none.
    template <typename Call>
    static std::string raised(Call call) {
        // Name and reason are joined by a slash, as in "RegComponentError/empty item". Exceptions
        // of other types are not caught here and fail the test.
        try {
            call();
        } catch (const pf::Exception& e) {
            return e.name() + "/" + e.reason();
        }
        return {};
    }
    // "(none)" stands for null or for an object that is not a ProbePage. A page must have been
    // given a "tag", since the lookup does not allow for a missing one.
    static std::string paramOf(const std::shared_ptr<pf::Object>& object) {
        auto page = std::dynamic_pointer_cast<ProbePage>(object);
        return page ? page->param.asDictionary().at("tag").asText() : "(none)";
    }
};

TEST_F(ZkComponentFactoryTest, RegistryKeepsTheFirstOfTwoItemsOfOneName) {
    // The second homepage item names a creator that makes nothing, so getting a page at all proves
    // that the first item was kept.
    writeRegistry(R"(<item name="homepage" class="ProbePage" selector="createProbePage:"/>
                     <item name="homepage" class="ProbePage" selector="createNothing:"/>
                     <other name="quotepage" class="ProbeController" selector="createPage:"/>)");
    EXPECT_EQ(raised([] { CF::registerComponentsWithXml(CF::kRegistryFile); }), "");

    // The first item's creator wins, and the element names do not matter.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ProbePage>(CF::createComponent_withParam("homepage", {})));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkViewControllerPage>(
        CF::createComponent_withParam("quotepage", {})));
    // Registering from code follows the same rule as the file: a name already taken is refused
    // with false.
    EXPECT_FALSE(
        CF::registerComponent_withClassName_selector("homepage", "ProbeController", "createPage:"));
}

TEST_F(ZkComponentFactoryTest, AnEmptyItemStopsTheRegistryWithRegComponentError) {
    struct Case {
        const char* bad;
    };
    // An attribute that is missing and one that is empty count alike, whichever of name, class and
    // selector it is.
    const Case cases[] = {
        {R"(<item class="ProbePage" selector="createProbePage:"/>)"},
        {R"(<item name="" class="ProbePage" selector="createProbePage:"/>)"},
        {R"(<item name="b" selector="createProbePage:"/>)"},
        {R"(<item name="b" class="ProbePage" selector=""/>)"},
        {R"(<item/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        // Every case registers "a" again and expects "b" and "c" to be unknown, so nothing may
        // remain from the case before.
        resetFrame();
        // The bad item stands between two good ones, which shows both what is kept and where
        // reading stops.
        writeRegistry(
            std::string(R"(<item name="a" class="ProbePage" selector="createProbePage:"/>)") +
            c.bad + R"(<item name="c" class="ProbePage" selector="createProbePage:"/>)");
        EXPECT_EQ(raised([] { CF::registerComponentsWithXml(CF::kRegistryFile); }),
                  "RegComponentError/empty item");
        // The items before stay registered, the ones after are never read.
        EXPECT_TRUE(CF::sharedManager()->regStructOf("a"));
        EXPECT_FALSE(CF::sharedManager()->regStructOf("b"));
        EXPECT_FALSE(CF::sharedManager()->regStructOf("c"));
        EXPECT_FALSE(CF::createComponent_withParam("c", {}));
    }
}

TEST_F(ZkComponentFactoryTest, NamesOfNoKnownClassOrCreatorCreateNothing) {
    // Each item fails for its own reason: a class the table does not know, a creator the class
    // does not have, a creator that returns null, an object that is no component, and a selector
    // without the colon that is part of the creator's name. Loading accepts all five; the failure
    // shows only on creation.
    writeRegistry(R"(<item name="ghost" class="NoSuchClass" selector="createPage:"/>
                     <item name="wrongcreator" class="ProbePage" selector="createPage:"/>
                     <item name="nothing" class="ProbePage" selector="createNothing:"/>
                     <item name="plain" class="PlainObject" selector="createPlainObject:"/>
                     <item name="colon" class="ProbePage" selector="createProbePage"/>)");
    CF::registerComponentsWithXml(CF::kRegistryFile);

    // "unknown" was never registered and gives the same null as the broken entries. "plain" is
    // left out because it does create an object.
    for (const char* name : {"ghost", "wrongcreator", "nothing", "colon", "unknown"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CF::createComponent_withParam(name, {}));
        EXPECT_FALSE(CF::createAndRegComponent_withParam(name, {}));
    }
    // A registered name keeps its place even without a class: a later good item cannot take it.
    EXPECT_FALSE(
        CF::registerComponent_withClassName_selector("ghost", "ProbePage", "createProbePage:"));
    // Something made that is no component is made, but never registered.
    EXPECT_TRUE(CF::createComponent_withParam("plain", {}));
    EXPECT_FALSE(CF::createAndRegComponent_withParam("plain", {}));
    // None of the failed attempts has left an entry with the root.
    EXPECT_TRUE(components().empty());
}

TEST_F(ZkComponentFactoryTest, MissingOrUnreadableFilesRegisterNothingAndRaiseNothing) {
    // Neither file has been written yet, so this is the case of missing files.
    EXPECT_EQ(raised([] { CF::registerComponentsWithXml(CF::kRegistryFile); }), "");
    EXPECT_EQ(raised([] { CF::mapRequirementsWithXml(CF::kRequirementMapFile); }), "");
    // This one is encoded properly but its XML breaks off inside a tag, so it is the parsing that
    // fails. The map file below fails earlier, at the decoding.
    writeEncodedBundleFile(CF::kRegistryFile, "<components><item name=\"a\" class=");
    EXPECT_EQ(raised([] { CF::registerComponentsWithXml(CF::kRegistryFile); }), "");
    writeBundleFile(CF::kRequirementMapFile, "not encoded at all");
    EXPECT_EQ(raised([] { CF::mapRequirementsWithXml(CF::kRequirementMapFile); }), "");
    // The broken item had its name already complete, yet nothing of it was registered.
    EXPECT_FALSE(CF::sharedManager()->regStructOf("a"));
}

TEST_F(ZkComponentFactoryTest, RequirementMapKeepsTheLastItemOfOneId) {
    registerProbes({"infomationpage", "rankingpage"});
    writeRequirementMap(R"(<item name="infomationpage" id="1-24"/>
                           <item name="rankingpage" id="1-24"/>
                           <item name="infomationpage" id="1-25"/>)");
    CF::mapRequirementsWithXml(CF::kRequirementMapFile);
    // "1-24" is listed first for infomationpage and then for rankingpage, and the later item wins.
    EXPECT_EQ(CF::sharedManager()->componentNameOfRequirement("1-24"), "rankingpage");
    EXPECT_EQ(CF::sharedManager()->componentNameOfRequirement("1-25"), "infomationpage");

    // The middle item has no id. As in the registry, the items before it count and the ones after
    // it are not read, so "2-3" gives the empty string used for an unknown id.
    writeRequirementMap(R"(<item name="x" id="2-1"/><item name="y"/><item name="z" id="2-3"/>)");
    EXPECT_EQ(raised([] { CF::mapRequirementsWithXml(CF::kRequirementMapFile); }),
              "RegComponentError/empty item");
    // "x" is not a registered component: the map stores names without checking them, and a wrong
    // one shows only on creation.
    EXPECT_EQ(CF::sharedManager()->componentNameOfRequirement("2-1"), "x");
    EXPECT_EQ(CF::sharedManager()->componentNameOfRequirement("2-3"), "");
}

TEST_F(ZkComponentFactoryTest, CreatingByNameRegistersUnderTheIdWithTheRootAsParent) {
    registerProbes({"homepage"});
    auto root = ZkViewController::sharedManager();

    auto first = CF::createAndRegComponent_withParam("homepage", Dict{{"tag", "one"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(paramOf(first), "one");
    auto page = std::dynamic_pointer_cast<ProbePage>(first);
    // With no id given, the name itself serves as the id.
    EXPECT_EQ(page->componentID(), "homepage");
    EXPECT_EQ(page->parentComponent(), std::static_pointer_cast<pf::Object>(root));
    EXPECT_EQ(components().at("homepage"), std::static_pointer_cast<ZkComponent>(page));

    // A second creation under the id replaces the first page, which is then released.
    std::weak_ptr<ProbePage> weakFirst = page;
    // The test's own two pointers must go, so that the root's entry is the last owner and its
    // replacement really releases the page.
    page.reset();
    first.reset();
    // Created under "home", this page does not touch the entry "homepage". Only the third
    // creation, which falls back on the name as id, replaces the first page.
    auto second = CF::createAndRegComponent_withParam_ID("homepage", Dict{{"tag", "two"}}, "home");
    auto third = CF::createAndRegComponent_withParam("homepage", Dict{{"tag", "three"}});
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_EQ(paramOf(std::dynamic_pointer_cast<pf::Object>(components().at("home"))), "two");
    EXPECT_EQ(paramOf(std::dynamic_pointer_cast<pf::Object>(components().at("homepage"))), "three");
    EXPECT_EQ(components().size(), 2u);
}

TEST_F(ZkComponentFactoryTest, CreatingByRequirementIdUsesTheMappedName) {
    registerProbes({"infomationpage"});
    CF::sharedManager()->registerRequirement_withComponentName("1-24", "infomationpage");
    // This mapping leads to a name that nobody registered, for the failing cases below.
    CF::sharedManager()->registerRequirement_withComponentName("1-99", "unregisteredpage");

    auto page = CF::createAndRegComponentWithID_params_ID("1-24", Dict{{"tag", "req"}}, "1-24");
    EXPECT_EQ(paramOf(page), "req");
    EXPECT_EQ(components().count("1-24"), 1u);
    // Without an id of its own the component goes under its component name.
    EXPECT_TRUE(CF::sharedManager()->createComponentWithID_params("1-24", {}));
    EXPECT_EQ(components().count("infomationpage"), 1u);
    // Takes the id "infomationpage" again and replaces the page before it, so the count stays at
    // two at the end.
    EXPECT_TRUE(CF::createAndRegComponentWithID_params("1-24", {}));

    // The three ways to fail: an id mapped to an unregistered name, an id without a mapping, and
    // an empty id.
    for (const char* id : {"1-99", "9-9", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CF::createAndRegComponentWithID_params_ID(id, {}, "x"));
        EXPECT_FALSE(CF::sharedManager()->createComponentWithID_params(id, {}));
    }
    EXPECT_EQ(components().size(), 2u);
}

TEST_F(ZkComponentFactoryTest, CreatingUnderAnotherParentStoresTheComponentThere) {
    registerProbes({"child"});
    // Made by the creator directly and never registered, so the root's components stay empty and a
    // child stored there by mistake would show.
    auto parent = ProbePage::createProbePage({});
    auto child = CF::createComponent_withParam_ID_parent("child", {}, "c1", parent);
    ASSERT_TRUE(child);
    EXPECT_EQ(parent->componentsDic().at("c1"), std::dynamic_pointer_cast<ZkComponent>(child));
    EXPECT_EQ(std::dynamic_pointer_cast<ProbePage>(child)->parentComponent(),
              std::static_pointer_cast<pf::Object>(parent));
    EXPECT_TRUE(components().empty());
    // A parent that is no component takes nothing.
    EXPECT_FALSE(
        CF::createComponent_withParam_ID_parent("child", {}, "c2", std::make_shared<pf::View>()));
}

TEST_F(ZkComponentFactoryTest, ReusingAPageGivesItTheParametersOrMakesANewOne) {
    registerProbes({"quotepage"});
    // No quotepage exists yet, so the first call has to create one.
    auto made = CF::reusePageWithName_params("quotepage", Dict{{"tag", "a"}});
    auto page = std::dynamic_pointer_cast<ProbePage>(made);
    ASSERT_TRUE(page);

    // A page that does not take parameters is made anew.
    auto again = CF::reusePageWithName_params("quotepage", Dict{{"tag", "b"}});
    // The first page is still held by made, so the new one cannot get the same address and the
    // comparison is reliable.
    EXPECT_NE(again, made);
    EXPECT_EQ(paramOf(again), "b");

    // One that does keeps its place and gets them.
    auto kept = std::dynamic_pointer_cast<ProbePage>(again);
    // Pages refuse new parameters until this is set, which is why the call before made a new one.
    kept->takesParams = true;
    EXPECT_EQ(CF::reusePageWithName_params("quotepage", Dict{{"tag", "c"}}), again);
    // The same object now carries "c" in place of "b", so the parameters were passed on to it and
    // not dropped.
    EXPECT_EQ(paramOf(again), "c");
}

TEST_F(ZkComponentFactoryTest, ViewOfAComponentIsTheControllersViewOrTheViewItself) {
    auto viewPage = ProbePage::createProbePage({});
    auto controllerPage = zktest::ProbeControllerPage::createPage({});
    // The page is a view itself and comes back unchanged, while the controller page below answers
    // with the view of its controller. One is passed as a component and the other as a plain
    // object, so both pointer types are covered.
    EXPECT_EQ(ZkViewOfComponent(std::static_pointer_cast<ZkComponent>(viewPage)),
              std::static_pointer_cast<pf::View>(viewPage));
    EXPECT_EQ(ZkViewOfComponent(std::static_pointer_cast<pf::Object>(controllerPage)),
              controllerPage->view());
    // A message is an object but neither a view nor a controller, so it has no view. Null gives
    // null as well.
    EXPECT_FALSE(ZkViewOfComponent(std::make_shared<ZkMessage>()));
    EXPECT_FALSE(ZkViewOfComponent(std::shared_ptr<pf::Object>()));
}

TEST_F(ZkComponentFactoryTest, TheClassTableTakesEachCreatorOnce) {
    EXPECT_TRUE(ZkComponentClassTable::hasClass("ProbePage"));
    EXPECT_FALSE(ZkComponentClassTable::hasClass("NoSuchClass"));
    // Returns null on purpose: had it replaced the real creator, the creation at the end would
    // fail.
    auto other = [](const pf::Value&) -> std::shared_ptr<pf::Object> { return nullptr; };
    EXPECT_FALSE(ZkComponentClassTable::addCreator("ProbePage", "createProbePage:", other));
    // An empty class name, an empty selector and a null function are each refused, so the table
    // holds no entry that could not be called.
    EXPECT_FALSE(ZkComponentClassTable::addCreator("", "createPage:", other));
    EXPECT_FALSE(ZkComponentClassTable::addCreator("X", "", other));
    EXPECT_FALSE(ZkComponentClassTable::addCreator("X", "createPage:", nullptr));
    // The registered creator still answers.
    registerProbes({"p"});
    EXPECT_TRUE(CF::createComponent_withParam("p", {}));
}

}  // namespace
