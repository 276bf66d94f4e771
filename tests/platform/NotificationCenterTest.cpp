/*
 * Exercises the process-wide notification center: who hears a post, in which order, with what
 * payload, and what happens when a handler changes the registrations while a post is still
 * running. The fixture's tests share the default center, so it is reset before and after them.
 * Handlers mostly write into one log that is compared whole, so a missing call, an extra call and
 * a wrong order fail alike. The table at the end covers boolObject, which reads a truth value from
 * a notification's object and needs no center.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::Json;
using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center.reset(); }
    void TearDown() override { center.reset(); }

    // An observer that writes what it heard into the shared log.
    void listen(const void* observer, const std::string& name, const std::string& who)
    {
        center.addObserver(observer, name, [this, who](const Notification& n) { heard.push_back(who + ":" + n.name); });
    }

    // The center outlives the fixture while listen() registers lambdas that capture this, so the
    // reset in TearDown has to drop them before heard is destroyed.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> heard;
    // Just the addresses matter: they are three distinct observer identities, and the values are
    // not read.
    int a = 0, b = 0, c = 0;
};

TEST_F(NotificationCenterTest, DeliversByNameInRegistrationOrder)
{
    listen(&a, "loginStateChange", "a");
    listen(&b, "fabiaozhanshi", "b");
    listen(&c, "loginStateChange", "c");
    // Registered without a name, this listener hears all three posts, even "nobody", which has no
    // other listener. Being the last one added, it comes after the named listeners.
    listen(&b, "", "b-all");
    center.post("loginStateChange");
    center.post("fabiaozhanshi");
    center.post("nobody");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:loginStateChange", "c:loginStateChange", "b-all:loginStateChange",
                                               "b:fabiaozhanshi", "b-all:fabiaozhanshi", "b-all:nobody"}));
}

TEST_F(NotificationCenterTest, CarriesObjectAndUserInfo)
{
    Notification received;
    center.addObserver(&a, "fabiaozhanshi", [&](const Notification& n) { received = n; });
    center.post("fabiaozhanshi", {}, Json{{"tag", "2"}});
    EXPECT_FALSE(received.object.has_value());
    EXPECT_EQ(received.userInfo, (Json{{"tag", "2"}}));
    // The second post replaces received as a whole, so the tag from the first one must be gone and
    // userInfo null again.
    center.post("fabiaozhanshi", std::string("sender"));
    EXPECT_EQ(std::any_cast<std::string>(received.object), "sender");
    EXPECT_TRUE(received.userInfo.is_null());
}

TEST_F(NotificationCenterTest, RemovalByObserverOrByName)
{
    listen(&a, "x", "a");
    listen(&a, "y", "a");
    listen(&b, "x", "b");
    // Removes one pairing and leaves a registered for "y", which is why the first "y" is heard.
    // The second "y" comes after the removal by observer alone and reaches nobody.
    center.removeObserver(&a, "x");
    center.post("x");
    center.post("y");
    EXPECT_TRUE(center.isObserving(&a));
    center.removeObserver(&a);
    center.post("y");
    EXPECT_FALSE(center.isObserving(&a));
    EXPECT_EQ(heard, (std::vector<std::string>{"b:x", "a:y"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    center.addObserver(&a, "x", [&](const Notification&) {
        heard.push_back("a");
        // a was added first, so b is still due in this same post when it is removed.
        center.removeObserver(&b);
    });
    listen(&b, "x", "b");
    center.post("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfWhileItRuns)
{
    std::string captured = "still alive";
    center.addObserver(&a, "x", [&, captured](const Notification&) {
        center.removeObserver(&a);
        // captured is a copy inside the closure, so reading it after the removal works only if the
        // running handler is kept alive until it returns.
        heard.push_back(captured);
    });
    listen(&b, "x", "b");
    center.post("x");
    center.post("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"still alive", "b:x", "b:x"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostHearsOnlyLaterPosts)
{
    center.addObserver(&a, "x", [&](const Notification&) {
        heard.push_back("a");
        // Without this check the second post would register b again. As it is, the first post logs
        // "a" and the second "a", "b:x".
        if (!center.isObserving(&b))
            listen(&b, "x", "b");
    });
    center.post("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    center.post("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "b:x"}));
}

TEST_F(NotificationCenterTest, PostsFromInsideAHandlerAreDeliveredAtOnce)
{
    center.addObserver(&a, "outer", [&](const Notification&) {
        heard.push_back("outer-start");
        // The nested post returns after its handlers have run, so "b:inner" lands between the two
        // outer entries.
        center.post("inner");
        heard.push_back("outer-end");
    });
    listen(&b, "inner", "b");
    center.post("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer-start", "b:inner", "outer-end"}));
}

TEST_F(NotificationCenterTest, ResetDuringAPostStopsTheRest)
{
    // Takes away the running handler as well as b, which was still waiting for its turn in this
    // post.
    center.addObserver(&a, "x", [&](const Notification&) { center.reset(); });
    listen(&b, "x", "b");
    center.post("x");
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(center.isObserving(&b));
}

TEST(NotificationBoolObjectTest, ReadsBooleanNumbers)
{
    // Nonzero numbers and true count as true, whether plain or held in Json. No object counts as
    // false, and so does text, whatever it says: both "1" and "YES" give false.
    const struct {
        std::any object;
        bool expected;
    } cases[] = {
        {std::any(), false},
        {true, true},
        {false, false},
        {1, true},
        {0, false},
        {2L, true},
        {0.0, false},
        {Json(true), true},
        {Json(false), false},
        {Json(1), true},
        {Json(0), false},
        {Json("1"), false},
        {std::string("YES"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::boolObject(Notification{"loginStateChange", c.object, nullptr}), c.expected);
}

} // namespace
