#include <gtest/gtest.h>

#include "frame/ZkFrameCoreFixture.h"
#include "frame/ZkMessageCenter.h"

namespace {

using zktest::Log;
using zktest::ProbePage;
using MC = ZkMessageCenter;

// Parent and child operations of the message centre over a small tree of pages:
//   root controller -> "a" -> "a1" -> "deep"
//                   -> "b" -> "b1"
class ZkMessageCenterComponentTest : public zktest::FrameCoreTest {
protected:
    void SetUp() override {
        FrameCoreTest::SetUp();
        auto root = ZkViewController::sharedManager();
        a = add(*root, root, "a");
        a1 = add(*a, a, "a1");
        deep = add(*a1, a1, "deep");
        b = add(*root, root, "b");
        b1 = add(*b, b, "b1");
    }

    std::shared_ptr<ProbePage> add(ZkComponent& parent, const std::shared_ptr<pf::Object>& owner,
                                   const std::string& componentID) {
        auto page = std::make_shared<ProbePage>();
        page->setComponentID(componentID);
        page->setParentComponent(owner);
        page->log = log;
        parent.componentsDic()[componentID] = page;
        return page;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ProbePage> a, a1, deep, b, b1;
};

TEST_F(ZkMessageCenterComponentTest, SendingToTheParentReachesTheSendersParentOrTheInvoker) {
    a->answer = true;
    auto m = ZkMessage::create(4100);
    m->sender = a1;
    EXPECT_TRUE(MC::sendMessageToParent(m));
    EXPECT_EQ(*log, Log{"a<-4100"});

    // An invoker takes it instead of the parent; its answer is the result.
    log->clear();
    m->invoker = b1;
    EXPECT_FALSE(MC::sendMessageToParent(m));
    EXPECT_EQ(*log, Log{"b1<-4100"});

    // The root controller takes no child messages; no sender, or a sender without a parent
    // component, reaches nobody.
    log->clear();
    auto results = MC::sendMessageToParent_withSender_invoker_parameters(4101, a, {}, {{"k", 1}});
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(MC::sendMessageToParent(ZkMessage::create(4102)));
    auto orphan = ZkMessage::create(4103);
    orphan->sender = std::make_shared<ProbePage>();
    EXPECT_FALSE(MC::sendMessageToParent(orphan));
    EXPECT_FALSE(MC::sendMessageToParent(nullptr));
    EXPECT_TRUE(log->empty());
}

TEST_F(ZkMessageCenterComponentTest, DispatchingToTheParentOfAComponent) {
    b->answer = true;
    EXPECT_TRUE(MC::dispatchMessageToParent_ofComponent(ZkMessage::create(4200), *b1));
    EXPECT_FALSE(MC::dispatchMessageToParent_ofComponent(ZkMessage::create(4201), *deep));
    EXPECT_EQ(*log, (Log{"b<-4200", "a1<-4201"}));
    // A parent that is gone reads as none.
    auto lonely = std::make_shared<ProbePage>();
    {
        auto parent = std::make_shared<ProbePage>();
        lonely->setParentComponent(parent);
    }
    EXPECT_FALSE(MC::dispatchMessageToParent_ofComponent(ZkMessage::create(4202), *lonely));
}

TEST_F(ZkMessageCenterComponentTest, ChildDispatchOfAComponentAsksOnlyItsDirectChildren) {
    a1->answer = true;
    EXPECT_TRUE(MC::dispatchMessageToChild_ofComponent(ZkMessage::create(4300), *a));
    EXPECT_EQ(*log, Log{"a1:4300"});
    log->clear();
    EXPECT_FALSE(MC::dispatchMessageToChild_ofComponent(ZkMessage::create(4301), *deep));
    EXPECT_TRUE(log->empty());
}

TEST_F(ZkMessageCenterComponentTest, ComponentsAreFoundByIdDepthFirst) {
    struct Case {
        const char* componentID;
        std::shared_ptr<ProbePage> expected;
    };
    const Case cases[] = {
        {"a", a}, {"deep", deep}, {"b1", b1}, {"nobody", nullptr}, {"", nullptr},
    };
    auto root = ZkViewController::sharedManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.componentID);
        EXPECT_EQ(MC::componentWithID_inComponent(c.componentID, *root),
                  std::static_pointer_cast<ZkComponent>(c.expected));
        EXPECT_EQ(MC::invokerOfComponentID(c.componentID),
                  std::static_pointer_cast<ZkMessageHandleDelegate>(c.expected));
    }
    // Only below the component it starts at.
    EXPECT_FALSE(MC::componentWithID_inComponent("b1", *a));
    EXPECT_FALSE(MC::componentWithID_inComponent("a", *a));

    // The first match in depth-first order wins: "a" -> "a1" -> "twin" before "b" -> "twin".
    add(*a1, a1, "twin");
    auto second = add(*b, b, "twin");
    auto found = MC::componentWithID_inComponent("twin", *root);
    EXPECT_EQ(std::dynamic_pointer_cast<ProbePage>(found)->parentComponent(),
              std::static_pointer_cast<pf::Object>(a1));
}

TEST_F(ZkMessageCenterComponentTest, ADictionaryHoldingAnAncestorDoesNotLoop) {
    deep->componentsDic()["loop"] = a;
    EXPECT_FALSE(MC::componentWithID_inComponent("missing", *a));
    EXPECT_EQ(MC::componentWithID_inComponent("loop", *a),
              std::static_pointer_cast<ZkComponent>(a));
    // Break the cycle so that the pages can go.
    deep->componentsDic().clear();
}

}  // namespace
