/*
 * Exercises MessageReadManager, which keeps track of the voice message that plays and opens
 * pictures in a photo browser. For voices, the tests store a received message, build its model and
 * tap it through prepareMessageAudioModelUpdateViewCompletion, then look at the answer, the
 * completion's arguments, the playing flags and the stored extension. For pictures, they call
 * showBrowserWithImages and find the browser through the window's root controller. The manager and
 * the device manager are shared objects that outlive a test, so both are reset before and after
 * each one.
 */
#include "chat/IMCDDeviceManager.h"
#include "chat/MessageModel.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"
#include "chat/VoiceFiles.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/kits/PhotoBrowser.h"
#include "platform/kits/PhotoBrowserPhoto.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/chat/ChatLoggedIn.h"
#include "tests/support/VoiceWaves.h"

using platform::ChatBodyType;
using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::Json;

namespace {

// Gives each test a logged-in user, fresh shared managers and a visible window. The window matters
// to the picture tests: showBrowserWithImages is told no screen to present from, and the browser
// appears on this window's root.
class MessageReadManagerTest : public ChatLoggedIn {
protected:
    void SetUp() override
    {
        ChatLoggedIn::SetUp();
        logInToChat("10001");
        IMCDDeviceManager::resetForTesting();
        MessageReadManager::resetForTesting();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, kScreenWidth, kScreenHeight));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The managers are cleared while the chat login they were used with still stands; the base
        // class ends that afterwards.
        MessageReadManager::resetForTesting();
        IMCDDeviceManager::resetForTesting();
        ChatLoggedIn::TearDown();
    }
    MessageReadManager& manager() { return *MessageReadManager::defaultManager(); }

    // A received voice message, stored and built into its model as the chat screen does.
    std::shared_ptr<MessageModel> voiceFrom(const std::string& sender, const std::string& id, Json ext = nullptr)
    {
        ChatMessageBody voice;
        voice.type = ChatBodyType::Voice;
        voice.duration = 1;
        ChatMessage message;
        message.from = sender;
        message.messageId = id;
        message.ext = std::move(ext);
        message.bodies = {voice};
        auto& chat = platform::ChatClient::shared();
        EXPECT_TRUE(chat.control().receiveMessage(message));
        platform::RunLoop::main().drain();
        // Takes the newest record of the conversation, which is the message just received, so a
        // test can call this several times for one sender.
        return MessageModelManager::modelWithMessage(chat.conversationForChatter(sender, platform::ChatType::Chat)->latestMessage());
    }
    // A model with nothing but a type: no record and no body. A caller that needs a record must
    // set message itself, as the played test does.
    static std::shared_ptr<MessageModel> modelOfType(int64_t type)
    {
        auto model = std::make_shared<MessageModel>();
        model->type = type;
        return model;
    }
    // Reads the extension from a page of up to 50 messages, so a test can compare what was stored
    // with what the model's record says.
    Json storedExt(const std::string& sender, const std::string& id)
    {
        auto page = platform::ChatClient::shared().conversationForChatter(sender, platform::ChatType::Chat)->loadNumbersOfMessages(50, 0);
        for (const auto& message : page)
            if (message->messageId == id)
                return message->ext;
        // A string, not null, so a message that was not found cannot be mistaken for one without
        // an extension.
        return "missing";
    }
    // What the completion received: (previous, current), or nothing when it was not called.
    using Seen = std::optional<std::pair<std::shared_ptr<MessageModel>, std::shared_ptr<MessageModel>>>;
    bool toggle(const std::shared_ptr<MessageModel>& model, Seen& seen)
    {
        // Cleared first, so that an empty seen after the call proves the completion did not run.
        // The lambda holds seen by reference, and the caller's variable must still exist when it
        // is called.
        seen.reset();
        return manager().prepareMessageAudioModelUpdateViewCompletion(
            model, [&seen](std::shared_ptr<MessageModel> previous, std::shared_ptr<MessageModel> current) { seen = {{previous, current}}; });
    }
    // The browser is not presented directly: root presents a navigation controller with the
    // browser on top. Null comes back when nothing is presented or when something else is.
    std::shared_ptr<platform::PhotoBrowser> shownBrowser() const
    {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root->presentedViewController());
        return navigation ? std::dynamic_pointer_cast<platform::PhotoBrowser>(navigation->topViewController()) : nullptr;
    }
    static std::shared_ptr<platform::Image> picture(platform::Color color)
    {
        return platform::Image::solidColor(color, platform::Size(320, 240));
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
};

// Each step starts from the state the one before it left, so the order of the table matters. The
// answer is true when the tapped voice should start and false when it was the one playing and has
// stopped.
TEST_F(MessageReadManagerTest, ATapTogglesTheVoiceThatPlays)
{
    auto first = voiceFrom("10002", "v1");
    auto second = voiceFrom("10002", "v2");
    Seen seen;
    struct Step {
        const char* what;
        std::shared_ptr<MessageModel> tapped;
        bool answer;
        std::shared_ptr<MessageModel> previous, current, playing;
    };
    const Step steps[] = {
        {"the first voice starts", first, true, nullptr, first, first},
        {"the same voice again stops", first, false, first, nullptr, nullptr},
        {"it starts once more", first, true, nullptr, first, first},
        {"another voice takes over", second, true, first, second, second},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(toggle(step.tapped, seen), step.answer) << step.what;
        ASSERT_TRUE(seen) << step.what;
        EXPECT_EQ(seen->first, step.previous) << step.what;
        // When one voice takes over from another, the completion gets both: the last step expects
        // first as the previous and second as the current one. A plain stop gives a null current.
        EXPECT_EQ(seen->second, step.current) << step.what;
        EXPECT_EQ(manager().audioMessageModel(), step.playing) << step.what;
        EXPECT_EQ(first->isPlaying, step.playing == first) << step.what;
        EXPECT_EQ(second->isPlaying, step.playing == second) << step.what;
    }
    // Types other than voice are refused without calling the completion, and the voice that plays
    // is not disturbed.
    for (int64_t type : {1, 2, 3, 4}) {
        EXPECT_FALSE(toggle(modelOfType(type), seen)) << type;
        EXPECT_FALSE(seen) << "no call for type " << type;
        EXPECT_EQ(manager().audioMessageModel(), second) << type;
    }
    // Returns the model it stopped, with its flag already cleared.
    EXPECT_EQ(manager().stopMessageAudioModel(), second);
    EXPECT_FALSE(second->isPlaying);
    EXPECT_EQ(manager().stopMessageAudioModel(), nullptr) << "nothing plays";
}

// Here the device really plays a sound, which the test starts itself. The second tap on the same
// model has to silence the device as well as clear the model's flag.
TEST_F(MessageReadManagerTest, TappingThePlayingVoiceStopsItsSound)
{
    const std::string wav = home() + "/voice.wav";
    platform::FileManager::writeFile(wav, wavBytes(toneSamples(16000)));
    auto voice = voiceFrom("10002", "v1");
    Seen seen;
    ASSERT_TRUE(toggle(voice, seen));
    auto& device = IMCDDeviceManager::sharedInstance();
    device.asyncPlayingWithPathCompletion(wav, nullptr);
    ASSERT_TRUE(device.isPlaying());
    EXPECT_FALSE(toggle(voice, seen));
    EXPECT_FALSE(device.isPlaying());
}

// Starting a voice sets isPlayed on the model, in its record and in the store. This happens on the
// first start only; later taps leave the record alone.
TEST_F(MessageReadManagerTest, TheFirstPlaybackMarksTheRecordPlayedForGood)
{
    Seen seen;
    {
        auto received = voiceFrom("10002", "fresh");
        EXPECT_FALSE(received->isPlayed);
        toggle(received, seen);
        EXPECT_TRUE(received->isPlayed);
        EXPECT_EQ(received->message->ext, (Json{{"isPlayed", true}}));
        auto robot = voiceFrom("10003", "robot", Json{{"em_robot_message", true}});
        toggle(robot, seen);
        manager().stopMessageAudioModel();
        seen.reset();
    }
    // With no one holding the records any more, the pages come from the store.
    EXPECT_EQ(storedExt("10002", "fresh"), (Json{{"isPlayed", true}}));
    EXPECT_EQ(storedExt("10003", "robot"), (Json{{"em_robot_message", true}, {"isPlayed", true}})) << "other entries stay";

    // Played once, the model writes nothing more, whatever the record says by then.
    auto again = voiceFrom("10002", "again");
    // The first tap starts and marks the voice, the second stops it. The third starts it again,
    // now with isPlayed already true, so the false put in by hand must survive.
    toggle(again, seen);
    toggle(again, seen);
    again->message->ext = Json{{"isPlayed", false}};
    toggle(again, seen);
    EXPECT_EQ(again->message->ext, (Json{{"isPlayed", false}}));

    // A record without an extension gets none.
    auto bare = modelOfType(5);
    bare->message = std::make_shared<ChatMessage>();
    toggle(bare, seen);
    EXPECT_TRUE(bare->isPlayed);
    EXPECT_TRUE(bare->message->ext.is_null());
}

// The list mixes kinds of values: two images and a link are kept in their order, while the text,
// the number and the null image are dropped. Six entries therefore give three photos and the title
// "1 / 3".
TEST_F(MessageReadManagerTest, PicturesAndLinksOpenInTheBrowserAndOtherThingsAreSkipped)
{
    const auto red = picture(platform::Color::redColor());
    const auto blue = picture(platform::Color::blueColor());
    const std::string link = server().baseUrl() + "/media/head-10002.jpg";
    manager().showBrowserWithImages({red, std::string("a text"), platform::URL::URLWithString(link), 42, blue,
                                     std::shared_ptr<platform::Image>()});
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    const auto& photos = manager().photos();
    ASSERT_EQ(photos.size(), 3u);
    EXPECT_EQ(photos[0]->image(), red);
    EXPECT_EQ(photos[1]->url(), link);
    EXPECT_EQ(photos[2]->image(), blue);
    EXPECT_EQ(root->presentedViewController()->modalTransitionStyle(), platform::ModalTransitionStyle::CrossDissolve);
    EXPECT_TRUE(browser->displayActionButton());
    EXPECT_TRUE(browser->displayNavArrows());
    EXPECT_FALSE(browser->alwaysShowControls());
    EXPECT_TRUE(browser->wantsFullScreenLayout());
    EXPECT_TRUE(browser->zoomPhotosToFill());
    EXPECT_EQ(browser->titleLabel()->text(), "1 / 3");
    ASSERT_EQ(browser->photoViews().size(), 3u);
    // The link's picture arrives later from the test server, so the test runs on until it is
    // there.
    ASSERT_TRUE(runUntil([&] { return browser->photoViews()[1]->image() != nullptr; })) << "the link loads";
    EXPECT_EQ(manager().numberOfPhotosInPhotoBrowser(*browser), 3u);
    // The valid indexes are 0 to 2; the first one past the end gives null.
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(*browser, 3), nullptr);
}

TEST_F(MessageReadManagerTest, TheBrowserComesBackAtItsLastPhotoAndAnEmptyListOpensNothing)
{
    const std::vector<std::any> three = {picture(platform::Color::redColor()), picture(platform::Color::greenColor()),
                                         picture(platform::Color::blueColor())};
    manager().showBrowserWithImages(three);
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    // Moves to the photo at index 1 before closing, so that coming back there can be told from
    // starting over at 0.
    ASSERT_TRUE(platform::finger::drag(*browser->pagingScrollView(), platform::Point(200, 0)));
    platform::finger::tap(*browser->doneButton());
    ASSERT_FALSE(root->presentedViewController());

    manager().showBrowserWithImages({});
    EXPECT_FALSE(root->presentedViewController()) << "no browser for no pictures";

    manager().showBrowserWithImages(three);
    // The same browser object is shown again, and it still stands at index 1, hence "2 / 3".
    ASSERT_EQ(shownBrowser(), browser) << "one browser, shown again";
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->titleLabel()->text(), "2 / 3");
    shot("chat-photo-browser");
    platform::finger::tap(*browser->doneButton());

    // Index 1 does not exist in a list of one, so the browser has to move back to 0.
    manager().showBrowserWithImages({picture(platform::Color::redColor())});
    EXPECT_EQ(browser->currentIndex(), 0u) << "within the photos";
    EXPECT_EQ(browser->titleLabel()->text(), "1 / 1");
}

} // namespace
