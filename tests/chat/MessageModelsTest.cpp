/*
 * Checks how MessageModelManager turns a chat message record into the MessageModel that a screen
 * can show. Most messages first go through the chat client: a test builds a ChatMessage, the
 * client receives it, the main run loop drains, and the record read back from the conversation is
 * given to modelWithMessage. The tests then compare the model's fields with the body, the sender
 * and the stored extension. They share the one chat client, so each test starts by logging in as
 * "10001", and "10002" plays the other person. The last test logs off part way, and its later
 * checks depend on that order.
 */
#include "tests/chat/ChatLoggedIn.h"

#include "chat/ChatSendHelper.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatStore.h"
#include "platform/ui/Image.h"

#include <fstream>

using platform::ChatBodyType;
using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::ChatType;
using platform::Json;

namespace {

// Logs in as "10001" before each test, which is what makes "10001" the own side and any other id
// the received side in isSender checks.
class MessageModelsTest : public ChatLoggedIn {
protected:
    void SetUp() override
    {
        ChatLoggedIn::SetUp();
        logInToChat("10001");
    }
    // A message as the client keeps it once it arrived: stored, then handed out as its record.
    platform::ChatMessagePtr arrived(ChatMessage message)
    {
        // The drain has to come before the lookup, because the record is read from the
        // conversation once the client's queued work has run. An empty conversationChatter means
        // the conversation is named after the sender; an own message must therefore set it, or the
        // lookup would go to a conversation with "10001".
        auto& chat = platform::ChatClient::shared();
        EXPECT_TRUE(chat.control().receiveMessage(message));
        platform::RunLoop::main().drain();
        auto conversation = chat.conversationForChatter(message.conversationChatter.empty() ? message.from : message.conversationChatter,
                                                        message.chatType);
        return conversation->latestMessage();
    }
    std::string picture(const std::string& name, int width, int height)
    {
        const std::string path = home() + "/" + name;
        // Writes a real JPEG so that the model can load it; the pixel width is what tests later
        // recognise it by. The temporary stream is closed at the end of its statement, so the file
        // is complete before the path is returned.
        const std::string bytes = platform::Image::solidColor(platform::Color::redColor(), platform::Size(width, height))->jpegData(0.8);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static ChatMessage from(const std::string& sender, ChatMessageBody body)
    {
        // Leaves messageId, to and conversationChatter empty for the caller to fill where the case
        // needs them.
        ChatMessage message;
        message.from = sender;
        message.bodies = {std::move(body)};
        return message;
    }
};

} // namespace

// Sends one message of each body kind through the store and checks the fields the model takes from
// it, then an unknown kind and a message with no body at all. The kinds come out as the numbers 1
// to 5 in the order text, image, video, location, voice.
TEST_F(MessageModelsTest, EachBodyKindFillsItsOwnFields)
{
    ChatMessageBody image;
    image.type = ChatBodyType::Image;
    image.size = {640, 480};
    // Differs on purpose from the 20 by 15 file below: the sizes in the model come from the body,
    // while pixelWidth comes from the file that was loaded.
    image.thumbnailSize = {200, 150};
    image.localPath = home() + "/full.jpg";
    image.thumbnailLocalPath = picture("thumb.jpg", 20, 15);
    image.remotePath = "http://relay/chat/file?id=f1";
    ChatMessageBody video;
    video.type = ChatBodyType::Video;
    video.size = {320, 240};
    video.localPath = home() + "/movie.mp4";
    video.thumbnailLocalPath = picture("poster.jpg", 32, 24);
    ChatMessageBody voice;
    voice.type = ChatBodyType::Voice;
    voice.duration = 7;
    voice.localPath = home() + "/v.amr";
    voice.remotePath = "http://relay/chat/file?id=v1";

    auto text = MessageModelManager::modelWithMessage(arrived(from("10002", ChatMessageBody::textBody("好[:D]"))));
    EXPECT_EQ(text->type, 1);
    EXPECT_EQ(text->content, "好\U0001F603");
    EXPECT_FALSE(text->isSender);
    EXPECT_EQ(text->username, "10002");
    EXPECT_TRUE(text->nickName.empty());
    EXPECT_TRUE(text->headImageURL.empty());

    auto received = MessageModelManager::modelWithMessage(arrived(from("10002", image)));
    EXPECT_EQ(received->type, 2);
    EXPECT_EQ(received->size, (platform::ChatSize{640, 480}));
    EXPECT_EQ(received->thumbnailSize, (platform::ChatSize{200, 150}));
    EXPECT_EQ(received->localPath, image.localPath) << "the full picture's path";
    ASSERT_TRUE(received->thumbnailImage);
    EXPECT_EQ(received->thumbnailImage->pixelWidth(), 20);
    EXPECT_FALSE(received->image) << "a received picture shows its thumbnail and remote picture";
    EXPECT_EQ(received->imageRemoteURL, image.remotePath);
    EXPECT_TRUE(received->thumbnailRemoteURL.empty());

    // The same picture before its thumbnail file is there: with an empty path no image is loaded,
    // and the remote address is still passed on.
    ChatMessageBody notYet = image;
    notYet.thumbnailLocalPath.clear();
    auto waiting = MessageModelManager::modelWithMessage(arrived(from("10002", notYet)));
    EXPECT_FALSE(waiting->thumbnailImage);
    EXPECT_FALSE(waiting->image);
    EXPECT_EQ(waiting->imageRemoteURL, image.remotePath);

    // An own picture is shown from the local file and leaves imageRemoteURL empty, the reverse of
    // the received one above. The file is the same, so the width is again 20.
    ChatMessage own = from("10001", image);
    own.to = "10002";
    own.conversationChatter = "10002";
    auto mine = MessageModelManager::modelWithMessage(arrived(own));
    EXPECT_TRUE(mine->isSender);
    ASSERT_TRUE(mine->image) << "the user's own picture shows the thumbnail file";
    EXPECT_EQ(mine->image->pixelWidth(), 20);
    EXPECT_TRUE(mine->imageRemoteURL.empty());

    auto movie = MessageModelManager::modelWithMessage(arrived(from("10002", video)));
    EXPECT_EQ(movie->type, 3);
    EXPECT_EQ(movie->thumbnailSize, (platform::ChatSize{320, 240}));
    EXPECT_EQ(movie->localPath, video.thumbnailLocalPath) << "the thumbnail's path; the movie's stays in the body";
    ASSERT_TRUE(movie->image);
    // Compares pointers: both fields hold the same image object, not two loads of one file.
    EXPECT_EQ(movie->image, movie->thumbnailImage);
    EXPECT_EQ(movie->messageBody->localPath, video.localPath);

    auto place = MessageModelManager::modelWithMessage(arrived(from("10002", ChatMessageBody::locationBody(39.9, 116.4, "天安门"))));
    EXPECT_EQ(place->type, 4);
    EXPECT_EQ(place->address, "天安门");
    EXPECT_EQ(place->latitude, 39.9);
    EXPECT_EQ(place->longitude, 116.4);

    auto sound = MessageModelManager::modelWithMessage(arrived(from("10002", voice)));
    EXPECT_EQ(sound->type, 5);
    EXPECT_EQ(sound->time, 7);
    EXPECT_EQ(sound->localPath, voice.localPath);
    EXPECT_EQ(sound->remotePath, voice.remotePath);
    ASSERT_TRUE(sound->chatVoice);
    EXPECT_EQ(sound->chatVoice->localPath, voice.localPath);

    // A number that none of the kinds above uses. It passes through as the model's type, and the
    // text is not copied to content.
    ChatMessageBody unknown;
    unknown.type = static_cast<ChatBodyType>(9);
    unknown.text = "?";
    auto odd = MessageModelManager::modelWithMessage(arrived(from("10002", unknown)));
    EXPECT_EQ(odd->type, 9);
    EXPECT_TRUE(odd->content.empty());
    // Built by hand and never given to the client. With no body to read, the type stays 0 while
    // the sender is still filled in.
    auto none = std::make_shared<ChatMessage>();
    none->from = "10002";
    auto bodiless = MessageModelManager::modelWithMessage(none);
    EXPECT_EQ(bodiless->type, 0);
    EXPECT_EQ(bodiless->username, "10002");
}

// Building a model for a voice message also writes to its record: a missing extension becomes
// isPlayed false, both in memory and in the store. An extension that already exists is left as it
// is, even when it has no isPlayed entry, as the robot case shows.
TEST_F(MessageModelsTest, AVoiceMessageGetsItsPlayedFlagWrittenOnce)
{
    ChatMessageBody voice;
    voice.type = ChatBodyType::Voice;
    voice.duration = 2;
    struct Case {
        const char* what;
        std::string sender;
        Json ext;
        bool played;
        Json storedAfter;
    };
    const Case cases[] = {
        {"received, no extension", "10002", nullptr, false, {{"isPlayed", false}}},
        {"own, no extension", "10001", nullptr, false, {{"isPlayed", false}}},
        {"a robot's, no entry", "10002", {{"em_robot_message", true}}, false, {{"em_robot_message", true}}},
        {"played before", "10002", {{"isPlayed", true}}, true, {{"isPlayed", true}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ChatMessage message = from(c.sender, voice);
        // The ids run from "voice1" to "voice4", so the search below finds this case's message
        // although all four share the conversation with "10002".
        message.messageId = "voice" + std::to_string(++n);
        message.ext = c.ext;
        message.conversationChatter = "10002";
        message.to = c.sender == "10001" ? "10002" : "10001";
        auto record = arrived(message);
        auto model = MessageModelManager::modelWithMessage(record);
        EXPECT_EQ(model->isPlayed, c.played) << c.what;
        EXPECT_FALSE(model->isPlaying) << c.what;
        EXPECT_EQ(record->ext, c.storedAfter) << c.what;
        // What the store keeps, read back through a fresh page.
        auto page = platform::ChatClient::shared().conversationForChatter("10002", ChatType::Chat)->loadNumbersOfMessages(50, 0);
        auto stored = std::find_if(page.begin(), page.end(), [&](const auto& m) { return m->messageId == message.messageId; });
        // The iterator is dereferenced on the next line, so a message that is not in the page has
        // to end the test here.
        ASSERT_NE(stored, page.end());
        EXPECT_EQ((*stored)->ext, c.storedAfter) << c.what;
    }
    // A second build reads the entry and writes nothing new.
    ChatMessage again = from("10002", voice);
    again.messageId = "voice-again";
    auto record = arrived(again);
    MessageModelManager::modelWithMessage(record);
    // Changes the record by hand between two builds. If the second build wrote its default again,
    // the entry would fall back to false and both checks below would fail.
    record->ext = Json{{"isPlayed", true}};
    EXPECT_TRUE(MessageModelManager::modelWithMessage(record)->isPlayed);
    EXPECT_EQ(record->ext, (Json{{"isPlayed", true}}));
}

// Covers who counts as the sender in a group, in a one-to-one chat and while logged out, and that
// status() and messageId() are read from the record at the time of the call.
TEST_F(MessageModelsTest, TheSenderIsTheGroupMemberInGroupsAndStatusReadsThrough)
{
    ChatMessage group = from("g1", ChatMessageBody::textBody("集合"));
    group.chatType = ChatType::GroupChat;
    group.conversationChatter = "g1";
    // In a group, from names the group itself, so the member in groupSenderName decides isSender
    // and username.
    group.groupSenderName = "10001";
    auto model = MessageModelManager::modelWithMessage(arrived(group));
    EXPECT_TRUE(model->isSender) << "the group member is the logged-in user";
    EXPECT_EQ(model->username, "10001");
    EXPECT_EQ(model->messageType, 1);

    ChatMessage chat = from("10002", ChatMessageBody::textBody("hi"));
    // The same member name on a one-to-one message must have no effect; otherwise this received
    // message would look like the user's own.
    chat.groupSenderName = "10001";
    auto other = MessageModelManager::modelWithMessage(arrived(chat));
    EXPECT_FALSE(other->isSender) << "a one-to-one message is judged by its sender";
    EXPECT_EQ(other->username, "10002");

    auto sent = ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt("走", "10002", 0, false, nullptr);
    auto mine = MessageModelManager::modelWithMessage(sent);
    // Checked before the run loop drains, while the send is still pending. The same model then
    // gives 2 after the drain, so it must not keep a copy of the status.
    EXPECT_EQ(mine->status(), 1);
    EXPECT_EQ(mine->messageId(), sent->messageId);
    platform::RunLoop::main().drain();
    EXPECT_EQ(mine->status(), 2) << "the record's state, without building the model again";

    // Logged out of chat, a message written here has no sender: it is still the user's own.
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(false, nullptr);
    platform::RunLoop::main().drain();
    ASSERT_FALSE(platform::ChatClient::shared().isLoggedIn());
    auto unsent = ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt("在吗", "10002", 0, false, nullptr);
    EXPECT_TRUE(MessageModelManager::modelWithMessage(unsent)->isSender);
    EXPECT_FALSE(MessageModelManager::modelWithMessage(std::make_shared<ChatMessage>(from("10002", ChatMessageBody::textBody("x"))))->isSender)
        << "a message that names its sender is judged by it";
}
