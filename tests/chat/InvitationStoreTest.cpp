/*
 * Checks how applications to become a friend or join a group are stored, one list for each
 * account, as JSON text in the user defaults. The tests add and remove entries through the shared
 * InvitationManager, then read them back both through it and directly from the defaults. Adding
 * appends without merging, removing takes out the first match, and text that cannot be read is
 * left as it stands. The account name is itself the defaults key, so the tests can look at or
 * plant the stored value without help from the manager.
 */
#include "tests/support/AppTest.h"

#include "chat/contacts/InvitationManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

using platform::Json;

namespace {

class InvitationStoreTest : public AppTest {
protected:
    InvitationManager& store() { return InvitationManager::sharedInstance(); }
    // Builds a complete friend request. The group fields are set to empty text and not left
    // absent, and the nicknames stay unset.
    static ApplyEntity friendRequest(const std::string& from, const std::string& to, const std::string& reason)
    {
        ApplyEntity entity;
        entity.applicantUsername = from;
        entity.reason = reason;
        entity.receiverUsername = to;
        entity.style = static_cast<long long>(ApplyStyle::FriendRequest);
        entity.groupId = "";
        entity.groupSubject = "";
        return entity;
    }
    // Flattens an account's list to "name:reason" in stored order, so one comparison covers
    // content, order and length. An absent field shows as "?" and cannot be mistaken for empty
    // text.
    std::vector<std::string> applicants(const std::string& user)
    {
        std::vector<std::string> names;
        for (const auto& entity : store().applyEmtitiesWithloginUser(user))
            names.push_back(entity->applicantUsername.value_or("?") + ":" + entity->reason.value_or("?"));
        return names;
    }
};

} // namespace

TEST_F(InvitationStoreTest, EachAccountKeepsItsOwnListUnderItsBareName)
{
    store().addInvitationLoginUser(friendRequest("10002", "10001", "教练加个好友"), "10001");
    store().addInvitationLoginUser(friendRequest("10003", "10001", "场馆"), "10001");
    store().addInvitationLoginUser(friendRequest("10001", "10002", "学员"), "10002");
    EXPECT_EQ(applicants("10001"), (std::vector<std::string>{"10002:教练加个好友", "10003:场馆"}));
    EXPECT_EQ(applicants("10002"), (std::vector<std::string>{"10001:学员"}));
    EXPECT_TRUE(applicants("10003").empty());
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey("10001")) << "no prefix, no suffix";

    // The reason given here differs from the stored one and the entry still goes, so the reason
    // plays no part in matching. The same call leaves the other account's list alone.
    store().removeInvitationLoginUser(friendRequest("10003", "10001", "another reason, the same application"), "10001");
    EXPECT_EQ(applicants("10001"), (std::vector<std::string>{"10002:教练加个好友"})) << "only the second goes";
    EXPECT_EQ(applicants("10002"), (std::vector<std::string>{"10001:学员"}));
}

TEST_F(InvitationStoreTest, TheStoreNeverMergesAndRemovesTheOldestMatchOnly)
{
    const ApplyEntity request = friendRequest("10002", "10001", "first");
    store().addInvitationLoginUser(request, "10001");
    store().addInvitationLoginUser(friendRequest("10002", "10001", "second"), "10001");
    EXPECT_EQ(applicants("10001"), (std::vector<std::string>{"10002:first", "10002:second"}));

    // A copy of the request with only the style changed, which shows that the style is part of the
    // match: both entries stay.
    ApplyEntity invitation = request;
    invitation.style = static_cast<long long>(ApplyStyle::GroupInvitation);
    store().removeInvitationLoginUser(invitation, "10001");
    EXPECT_EQ(applicants("10001").size(), 2u) << "another style is another application";

    // Both entries match this request in everything but the reason. The one added first is removed
    // and the second stays, so one call removes one entry.
    store().removeInvitationLoginUser(request, "10001");
    EXPECT_EQ(applicants("10001"), (std::vector<std::string>{"10002:second"}));
}

TEST_F(InvitationStoreTest, RemovingFromAnEmptyAccountStoresAnEmptyList)
{
    // Nothing was stored for 10009 before. The removal still writes the list back, so the key now
    // exists with "[]" and is no longer absent.
    store().removeInvitationLoginUser(friendRequest("10002", "10009", "x"), "10009");
    const auto stored = platform::UserDefaults::standardUserDefaults().objectForKey("10009");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "[]");
    EXPECT_TRUE(store().applyEmtitiesWithloginUser("10009").empty());
}

TEST_F(InvitationStoreTest, ARecordReadsBackWithItsEightValuesInTheirOrder)
{
    ApplyEntity joining;
    joining.applicantUsername = "10003";
    joining.reason = "想加入";
    joining.receiverUsername = "10001";
    joining.style = static_cast<long long>(ApplyStyle::JoinGroup);
    joining.groupId = "g-7";
    joining.groupSubject = "太极群";
    store().addInvitationLoginUser(joining, "10001");

    // The exact text is compared because lists already stored must stay readable: renaming a key
    // or the class, or changing the order, breaks this check. The two unset nicknames are left out
    // of the text and are not written as null.
    const std::string archived = platform::UserDefaults::standardUserDefaults().stringForKey("10001");
    EXPECT_EQ(archived, R"([{"class":"ApplyEntity","applicantUsername":"10003","reason":"想加入","receiverUsername":"10001",)"
                        R"("style":2,"groupId":"g-7","groupSubject":"太极群"}])");
    const auto list = store().applyEmtitiesWithloginUser("10001");
    ASSERT_EQ(list.size(), 1u);
    const ApplyEntity& back = *list.front();
    EXPECT_EQ(back.applicantUsername, "10003");
    EXPECT_FALSE(back.applicantNick) << "nothing sets the nicknames";
    EXPECT_EQ(back.reason, "想加入");
    EXPECT_EQ(back.receiverUsername, "10001");
    EXPECT_FALSE(back.receiverNick);
    EXPECT_EQ(back.style, 2);
    EXPECT_EQ(back.groupId, "g-7");
    EXPECT_EQ(back.groupSubject, "太极群");
}

TEST_F(InvitationStoreTest, AValueThatDoesNotReadCountsAsEmptyAndIsNeverWrittenOver)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // The first four values are text, each failing at a different point: the syntax, the outer
    // list, the class name, and one bad element beside a good one, which makes the whole list
    // unreadable. The last is stored as an object.
    const Json values[] = {
        "not json",
        R"({"class":"ApplyEntity"})",                       // no list
        R"([{"class":"SomethingElse","reason":"x"}])",      // another class
        R"([{"class":"ApplyEntity"}, 7])",
        Json{{"kept", "by another version"}},              // no text at all
    };
    for (const auto& value : values) {
        defaults.setObject("10001", value);
        EXPECT_TRUE(store().applyEmtitiesWithloginUser("10001").empty()) << value.dump();
        // Both calls must leave an unreadable value exactly as it was. If either started from an
        // empty list and saved it, the stored data would be lost.
        store().addInvitationLoginUser(friendRequest("10002", "10001", "x"), "10001");
        store().removeInvitationLoginUser(friendRequest("10002", "10001", "x"), "10001");
        EXPECT_EQ(defaults.objectForKey("10001"), value) << value.dump();
    }
    EXPECT_TRUE(platform::Log::capturedContains("applications of 10001 do not read"));

    // Values of the wrong kind inside a good record read as absent.
    defaults.setString("10002", R"([{"class":"ApplyEntity","applicantUsername":7,"style":"1","groupId":null}])");
    const auto list = store().applyEmtitiesWithloginUser("10002");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list.front()->applicantUsername);
    EXPECT_EQ(list.front()->style, 1) << "numeric text reads as its number";
    EXPECT_FALSE(list.front()->groupId);
}
