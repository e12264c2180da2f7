/*
 * Registers callbacks with a notification center, posts names and compares what was heard with an
 * expected log. Most tests share the fixture's center and log, and note() builds the callbacks
 * that fill that log; the test that removes observers during delivery makes a fresh pair per case,
 * and the last one goes through the process-wide center. Posting is synchronous: the log is read
 * right after a post, with no waiting between.
 */
#include "platform/ui/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Notification;
using pf::NotificationCenter;
using Log = std::vector<std::string>;

class Observer : public pf::Object {};

class NotificationCenterTest : public testing::Test {
protected:
    NotificationCenter center_;
    Log log_;

    // The callback copies who but holds the fixture by pointer, so it must not be called after the
    // test has ended. An entry joins both names, such as "first tick".
    NotificationCenter::Callback note(const std::string& who) {
        return [this, who](const Notification& n) { log_.push_back(who + " " + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversInTheOrderObserversWereAdded) {
    center_.addObserver("tick", note("first"));
    center_.addObserver("tock", note("other"));
    center_.addObserver("tick", note("second"));
    center_.addObserver("", note("any"));
    center_.postNotificationName_object_userInfo("tick");
    center_.postNotificationName_object_userInfo("tock");
    EXPECT_EQ(log_, (Log{"first tick", "second tick", "any tick", "other tock", "any tock"}));
}

TEST_F(NotificationCenterTest, CarriesSenderAndUserInfoAndFiltersBySender) {
    auto sender = std::make_shared<Observer>();
    auto otherSender = std::make_shared<Observer>();
    std::vector<Notification> heard;
    center_.addObserver("change", [&](const Notification& n) { heard.push_back(n); });
    // Added with a sender, this one hears just the first of the three posts below, while the
    // observer above hears them all.
    center_.addObserver("change", note("from sender only"), sender);

    center_.postNotificationName_object_userInfo("change", sender,
                                                 pf::Value(pf::Value::Dictionary{{"k", 1}}));
    center_.postNotificationName_object_userInfo("change", otherSender);
    center_.postNotificationName_object_userInfo("change");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].object, sender);
    EXPECT_EQ(heard[0].userInfo["k"].asInteger(), 1);
    EXPECT_EQ(heard[1].object, otherSender);
    EXPECT_EQ(log_, (Log{"from sender only change"}));
}

TEST_F(NotificationCenterTest, RemovingByTokenObserverOrName) {
    auto observer = std::make_shared<Observer>();
    auto token = center_.addObserver("a", note("token"));
    center_.addObserver(observer, "a", note("observer"));
    center_.addObserver(observer, "b", note("observer"));
    center_.addObserver("b", note("stays"));

    center_.removeObserver(token);
    // Takes away one of the observer's two names; its "a" entry still delivers in the next post.
    center_.removeObserver_name(observer.get(), "b");
    center_.postNotificationName_object_userInfo("a");
    center_.postNotificationName_object_userInfo("b");
    EXPECT_EQ(log_, (Log{"observer a", "stays b"}));

    log_.clear();
    center_.removeObserver(observer.get());
    center_.postNotificationName_object_userInfo("a");
    center_.postNotificationName_object_userInfo("b");
    EXPECT_EQ(log_, (Log{"stays b"}));
}

TEST_F(NotificationCenterTest, AGoneObserverIsNotCalled) {
    auto observer = std::make_shared<Observer>();
    center_.addObserver(observer, "a", note("observer"));
    EXPECT_EQ(center_.observerCount(), 1u);
    // This was the last owning reference, so the registration must not have kept the object alive.
    observer.reset();
    center_.postNotificationName_object_userInfo("a");
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(center_.observerCount(), 0u);
    // An observer that is already gone is refused with token 0.
    EXPECT_EQ(center_.addObserver(std::weak_ptr<pf::Object>(), "a", note("nobody")), 0u);
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringDeliveryAreNotCalledAfterwards) {
    struct Case {
        const char* name;
        bool removeSelf;  // the first observer removes itself, else the third one
        Log expected;
    };
    // The third has not been called yet when the first removes it, so it is skipped; an observer
    // that removes itself is already running, and the two after it still get their turn.
    const Case cases[] = {
        {"removes a later one", false, {"first", "second"}},
        {"removes itself", true, {"first", "second", "third"}},
    };
    for (const auto& c : cases) {
        NotificationCenter center;
        Log log;
        // Declared ahead of the lambdas, which capture them by reference and read them during the
        // post, when both hold real tokens.
        NotificationCenter::Token first = 0, third = 0;
        first = center.addObserver("n", [&](const Notification&) {
            log.push_back("first");
            center.removeObserver(c.removeSelf ? first : third);
        });
        center.addObserver("n", [&](const Notification&) { log.push_back("second"); });
        third = center.addObserver("n", [&](const Notification&) { log.push_back("third"); });
        center.postNotificationName_object_userInfo("n");
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(NotificationCenterTest, ObserversAddedDuringDeliveryHearOnlyLaterNotifications) {
    bool added = false;
    center_.addObserver("n", [&](const Notification& n) {
        log_.push_back("first " + n.name);
        // Without this guard the second post would register another late observer. The first post
        // logs "first n" and adds "late"; the second logs "first n" and "late n".
        if (!added) {
            added = true;
            center_.addObserver("n", note("late"));
        }
    });
    center_.postNotificationName_object_userInfo("n");
    center_.postNotificationName_object_userInfo("n");
    EXPECT_EQ(log_, (Log{"first n", "first n", "late n"}));
}

TEST_F(NotificationCenterTest, DefaultCenterIsOneForTheProcess) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    auto token = NotificationCenter::defaultCenter().addObserver("process", note("default"));
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo("process");
    // The default center outlives this fixture, and the callback points into the fixture, so the
    // observer has to be gone before the test ends. The second post shows that it is.
    NotificationCenter::defaultCenter().removeObserver(token);
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo("process");
    EXPECT_EQ(log_, (Log{"default process"}));
}

}  // namespace
