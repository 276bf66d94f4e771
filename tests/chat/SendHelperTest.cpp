/*
 * Sends text, pictures, voice, video and places through the chat send helpers as user 10001 and
 * checks the message object each call hands back. A helper returns before delivery is settled, so
 * what it built (body, receiver, chat type, extension) can be read at once, while the delivery
 * state changes when the main run loop is drained. The simulated client does the sending and can
 * be told to refuse the next message.
 */
#include "tests/chat/ChatLoggedIn.h"

#include "chat/ChatSendHelper.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/Image.h"

#include <fstream>
#include <sstream>

using platform::ChatBodyType;
using platform::ChatDeliveryState;
using platform::Json;

namespace {

class SendHelperTest : public ChatLoggedIn {
protected:
    void SetUp() override
    {
        ChatLoggedIn::SetUp();
        logInToChat("10001");
    }
    // Binary mode keeps the picture's bytes unchanged. A file that cannot be opened gives an empty
    // string, so a wrong path shows up as a failed comparison.
    static std::string contentsOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(SendHelperTest, TextGoesOutWithCodesAndComesBackAsEmoji)
{
    // The emoji U+1F603 travels as the code [:D]: "好😃" goes in and "好[:D]" is what the body holds.
    auto message = ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt("好\U0001F603", "10002", 0, false, nullptr);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Delivering) << "returned at once";
    ASSERT_EQ(message->bodies.size(), 1u);
    EXPECT_EQ(message->firstBody()->text, "好[:D]");
    EXPECT_EQ(message->to, "10002");
    EXPECT_EQ(message->chatType, platform::ChatType::Chat);
    EXPECT_TRUE(message->ext.is_null()) << "no extension given, none made";
    // The model turns the code back into the emoji for display; the body itself keeps the code.
    EXPECT_EQ(MessageModelManager::modelWithMessage(message)->content, "好\U0001F603");
    platform::RunLoop::main().drain();
    EXPECT_EQ(message->deliveryState, ChatDeliveryState::Delivered);

    // The refusal has to be armed before the send it is meant for. It shows in the state only
    // after the drain, so the call still returns a message whose body, encryption flag and
    // extension can be checked.
    platform::ChatClient::shared().control().failNextSend(1014, "forbidden words");
    auto refused = ChatSendHelper::sendTextMessageWithStringToUsernameMessageTypeRequireEncryptionExt("", "", 0, true, {{"em_robot_message", true}});
    EXPECT_EQ(refused->firstBody()->text, "") << "no checks: empty goes to the client";
    EXPECT_TRUE(refused->requireEncryption);
    EXPECT_EQ(refused->ext, (Json{{"em_robot_message", true}}));
    platform::RunLoop::main().drain();
    EXPECT_EQ(refused->deliveryState, ChatDeliveryState::Failed);
}

TEST_F(SendHelperTest, APictureIsNamedImageAndEncodedAtQualityPointSix)
{
    // One size lies within the thumbnail limit of 200 and one beyond it, so 800 x 600 has to be
    // scaled down to pass the last check.
    for (const platform::Size size : {platform::Size(40, 30), platform::Size(800, 600)}) {
        auto image = platform::Image::solidColor(platform::Color::rgb(0.2, 0.6, 0.9), size);
        auto message = ChatSendHelper::sendImageMessageWithImageToUsernameMessageTypeRequireEncryptionExt(*image, "10002", 0, false, nullptr);
        const auto* body = message->firstBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->type, ChatBodyType::Image);
        EXPECT_EQ(body->displayName, "image");
        // Encoding the same image again at 0.6 must give the very bytes of the file the helper
        // wrote; another quality would differ.
        EXPECT_EQ(contentsOf(body->localPath), image->jpegData(0.6)) << size.width;
        EXPECT_EQ(body->size, (platform::ChatSize{size.width, size.height}));
        ASSERT_FALSE(body->thumbnailLocalPath.empty()) << "the client makes the thumbnail";
        EXPECT_LE(std::max(body->thumbnailSize.width, body->thumbnailSize.height), 200);
    }
}

TEST_F(SendHelperTest, VoiceVideoAndPlacesTakeTheirBodiesAndTheTwinsMapTheGroupFlag)
{
    auto& client = platform::ChatClient::shared();
    auto voice = ChatSendHelper::sendVoiceToUsernameMessageTypeRequireEncryptionExt(client.voiceBody(home() + "/a.amr", "audio", 3), "10002",
                                                                                    0, false, nullptr);
    EXPECT_EQ(voice->firstBody()->type, ChatBodyType::Voice);
    EXPECT_EQ(voice->firstBody()->duration, 3);
    EXPECT_TRUE(voice->ext.is_null());
    // Called for its side effect alone: making the model fills the extension, which was null just
    // before.
    MessageModelManager::modelWithMessage(voice);
    EXPECT_EQ(voice->ext, (Json{{"isPlayed", false}})) << "its first model writes the played flag";

    auto video = ChatSendHelper::sendVideoToUsernameMessageTypeRequireEncryptionExt(client.videoBody(home() + "/missing.mp4", "video.mp4"),
                                                                                    "10002", 2, false, nullptr);
    EXPECT_EQ(video->firstBody()->displayName, "video.mp4");
    EXPECT_EQ(video->chatType, platform::ChatType::ChatRoom);

    auto place = ChatSendHelper::sendLocationLatitudeLongitudeAddressToUsernameMessageTypeRequireEncryptionExt(31.2, 121.5, "外滩", "10002",
                                                                                                              0, false, nullptr);
    EXPECT_EQ(place->firstBody()->address, "外滩");
    EXPECT_EQ(place->firstBody()->latitude, 31.2);

    struct Case {
        bool isGroup;
        platform::ChatType type;
    };
    // The twins take a bool in place of the message type: true must come out as GroupChat and
    // false as Chat.
    for (const Case c : {Case{true, platform::ChatType::GroupChat}, Case{false, platform::ChatType::Chat}}) {
        EXPECT_EQ(ChatSendHelper::sendTextMessageWithStringToUsernameIsChatGroupRequireEncryptionExt("x", "g", c.isGroup, false, nullptr)->chatType,
                  c.type);
        EXPECT_EQ(ChatSendHelper::sendLocationLatitudeLongitudeAddressToUsernameIsChatGroupRequireEncryptionExt(1, 2, "", "g", c.isGroup, false, nullptr)
                      ->chatType,
                  c.type);
        EXPECT_EQ(ChatSendHelper::sendVoiceToUsernameIsChatGroupRequireEncryptionExt(client.voiceBody("", "audio", 1), "g", c.isGroup, false, nullptr)
                      ->chatType,
                  c.type);
    }
}
