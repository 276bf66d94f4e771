/*
 * Checks the sizes, layout, contents and tap events of chat rows and message bubbles against
 * numbers worked out by hand. Models are built directly in memory, handed to a bubble or a row,
 * and the resulting frames, labels and images are read back. Taps are played on a catcher view
 * that sits above the bubble in the view tree, so router events climb to it and are written down
 * as strings. The order in the helpers matters: the model goes in before sizing, and sizing comes
 * before layout. Static height functions are checked beside the real frames, because rows are
 * given their height before a bubble exists.
 */
#include "tests/support/AppTest.h"

#include "chat/DIRadedChatTextBubbleView.h"
#include "chat/IMChatAudioBubbleView.h"
#include "chat/IMChatImageBubbleView.h"
#include "chat/IMChatLocationBubbleView.h"
#include "chat/IMChatTextBubbleView.h"
#include "chat/IMChatTimeCell.h"
#include "chat/IMChatVideoBubbleView.h"
#include "chat/IMChatViewCell.h"
#include "chat/MessageModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using platform::Rect;
using platform::Size;

namespace {

// A model of one message as MessageModelManager would make it.
std::shared_ptr<MessageModel> modelOf(int64_t type, bool own, platform::ChatDeliveryState state = platform::ChatDeliveryState::Delivered,
                                      int64_t chatType = 0)
{
    // The chat type is stored twice, as a number in messageType and as an enum in the message.
    // Tests that later set messageType to 1 change only the model's number, so the group behaviour
    // they see comes from that field and not from message->chatType.
    auto model = std::make_shared<MessageModel>();
    model->type = type;
    model->isSender = own;
    model->messageType = chatType;
    model->message = std::make_shared<platform::ChatMessage>();
    model->message->messageId = "m1";
    model->message->deliveryState = state;
    model->message->chatType = static_cast<platform::ChatType>(chatType);
    return model;
}

// Only the content is filled in; the message below it carries no extension data, so the robot
// bubble treats such a model as ordinary text.
std::shared_ptr<MessageModel> textModel(const std::string& text, bool own = false)
{
    auto model = modelOf(1, own);
    model->content = text;
    return model;
}

// Where router events end up: what a chat screen would hear.
class EventCatcher : public platform::View {
public:
    using View::View;
    // Flattens an event into one line so that a test can compare whole lists of strings. The parts
    // come in a fixed order, whatever the map's own order: name, url, text, then "cell". The event
    // is not passed on from here.
    void routerEventWithNameUserInfo(const std::string& name, const platform::RouterUserInfo& userInfo) override
    {
        std::string line = name;
        for (const char* key : {"url", "text"}) {
            // The cast is by exact type: a url or text stored as a char pointer instead of a
            // std::string would throw std::bad_any_cast and fail the test.
            if (const auto found = userInfo.find(key); found != userInfo.end())
                line += std::string(" ") + key + "=" + std::any_cast<std::string>(found->second);
        }
        // An event without a message leaves the earlier one in place, and clearing the events does
        // not reset it either. A check of this field therefore sees the last message that any
        // event carried.
        if (const auto found = userInfo.find("message"); found != userInfo.end())
            message = std::any_cast<std::shared_ptr<MessageModel>>(found->second);
        // Only the presence of the cell is noted, since its value has no useful text form.
        if (const auto found = userInfo.find("kShouldResendCell"); found != userInfo.end())
            line += " cell";
        events.push_back(line);
    }
    std::vector<std::string> events;
    std::shared_ptr<MessageModel> message;
};

// A bubble given its model and sized to fit, at (0, 0) on a catcher.
template <class Bubble>
std::shared_ptr<Bubble> bubbleOn(EventCatcher& catcher, std::shared_ptr<MessageModel> model)
{
    // The size is derived from the model, so sizeToFit must follow setModel, and the layout must
    // follow both to place the inner views in the final size. Every call adds one more bubble at
    // the same origin and removes none. A test that taps by coordinates should do so before it
    // stacks the next bubble on top.
    auto bubble = std::make_shared<Bubble>();
    bubble->setModel(std::move(model));
    bubble->sizeToFit();
    catcher.addSubview(bubble);
    bubble->layoutIfNeeded();
    return bubble;
}

// An own or received row of the model, laid out at the screen's width.
std::shared_ptr<IMChatViewCell> rowOf(const std::shared_ptr<MessageModel>& model)
{
    // The identifier and the height are both asked of static functions with the model alone, the
    // way a table needs them before it has a cell. The frame is set before the model and the
    // layout, so the bubble is placed against the full screen width.
    auto cell = IMChatViewCell::initWithMessageModelReuseIdentifier(*model, IMChatViewCell::cellIdentifierForMessageModel(*model));
    cell->setFrame(Rect(0, 0, kScreenWidth, IMChatViewCell::tableViewHeightForRowAtIndexPathWithObject(*model)));
    cell->setMessageModel(model);
    cell->layoutIfNeeded();
    return cell;
}

class MessageCellsTest : public AppTest {
protected:
    // The test framework builds a new fixture for each test, so events and bubbles never leak from
    // one test to the next. The catcher's origin is (0, 0), which makes a point on it the same as
    // a point in a bubble placed by bubbleOn.
    std::shared_ptr<EventCatcher> catcher = std::make_shared<EventCatcher>(Rect(0, 0, 400, 400));
};

TEST_F(MessageCellsTest, ReuseIdentifiersNameTheSideAndTheKind)
{
    struct Case {
        bool own;
        int64_t type;
        std::string identifier;
    };
    // The identifier is the side followed by the kind. Types without a bubble, such as 0 and 9,
    // get the side alone, so they share one identifier per side.
    const Case cases[] = {
        {true, 1, "MessageCellSenderText"},     {false, 1, "MessageCellReceiverText"},  {true, 2, "MessageCellSenderImage"},
        {false, 2, "MessageCellReceiverImage"}, {true, 3, "MessageCellSenderVideo"},    {false, 4, "MessageCellReceiverLocation"},
        {true, 5, "MessageCellSenderAudio"},    {false, 5, "MessageCellReceiverAudio"}, {false, 0, "MessageCellReceiver"},
        {true, 9, "MessageCellSender"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMChatViewCell::cellIdentifierForMessageModel(*modelOf(c.type, c.own)), c.identifier) << c.type;
    // A cell built for one side and kind only ever comes back for the same.
    platform::TableView table(Rect(0, 0, kScreenWidth, 600));
    auto ownImage = rowOf(modelOf(2, true));
    EXPECT_FALSE(table.dequeueReusableCellWithIdentifier(IMChatViewCell::cellIdentifierForMessageModel(*modelOf(2, false))));
    EXPECT_EQ(ownImage->reuseIdentifier(), "MessageCellSenderImage");
    EXPECT_TRUE(std::dynamic_pointer_cast<IMChatImageBubbleView>(ownImage->bubbleView()));
    EXPECT_TRUE(ownImage->activityView()) << "own rows carry the delivery";
    EXPECT_FALSE(rowOf(modelOf(2, false))->activityView()) << "received ones do not";
    EXPECT_FALSE(rowOf(modelOf(7, false))->bubbleView()) << "an unknown kind has no bubble";
}

TEST_F(MessageCellsTest, AnOwnRowsIndicatorFollowsTheDeliveryAndTheReceipt)
{
    using State = platform::ChatDeliveryState;
    struct Case {
        State state;
        bool readAcked;
        bool areaShown;
        bool spinning;
        bool retryShown;
        bool readShown;
    };
    // The order of the cases is part of the test. Delivering comes again after Failed to show that
    // the spinner starts once more and the retry button goes away. Pending offers the retry just
    // as Failed does, and a delivered message that is not yet read hides the whole area.
    const Case cases[] = {
        {State::Pending, false, true, false, true, false},  {State::Delivering, false, true, true, false, false},
        {State::Delivered, true, true, false, false, true}, {State::Delivered, false, false, false, false, false},
        {State::Failed, false, true, false, true, false},   {State::Delivering, false, true, true, false, false},
    };
    // One cell for all: a reused row shows the new state, not the old.
    auto model = textModel("你好", true);
    auto cell = rowOf(model);
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: the state's value in the tens
        // and the receipt in the last digit.
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.readAcked);
        // The same model object is changed in place and given to the cell again. The cell has to
        // read the state anew on every setMessageModel, even when the pointer is the one it
        // already holds.
        model->message->deliveryState = c.state;
        model->message->isReadAcked = c.readAcked;
        cell->setMessageModel(model);
        cell->layoutIfNeeded();
        EXPECT_EQ(!cell->activityView()->isHidden(), c.areaShown);
        EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinning);
        EXPECT_EQ(!cell->activtiy()->isHidden(), c.spinning);
        EXPECT_EQ(!cell->retryButton()->isHidden(), c.retryShown);
        EXPECT_EQ(!cell->hasRead()->isHidden(), c.readShown);
        const Rect bubble = cell->bubbleView()->frame();
        const Rect area = cell->activityView()->frame();
        EXPECT_EQ(bubble.maxX(), kScreenWidth - 50) << "the bubble ends 50 points before the edge";
        // The area is as wide as the read label when that shows and 20 points otherwise. Its place
        // is checked for the hidden case too, so the layout must not depend on whether the area is
        // visible.
        EXPECT_EQ(area.width(), c.readShown ? cell->hasRead()->frame().width() : 20);
        EXPECT_EQ(area.maxX(), bubble.x() - 5);
        EXPECT_EQ(area.midY(), bubble.midY());
    }
}

TEST_F(MessageCellsTest, RowHeightsComeFromTheBubbleWithTheirFloors)
{
    struct Case {
        const char* what;
        std::shared_ptr<MessageModel> model;
        double height;
    };
    auto tall = modelOf(2, false);
    tall->size = {200, 300};
    auto wide = modelOf(2, true);
    wide->size = {300, 200};
    auto groupText = textModel("你好");
    // This one number turns the row into a group row. The same text gives 78 when received in a
    // group but stays at 66 when it is one's own, because only received group messages carry a
    // name.
    groupText->messageType = 1;
    auto ownGroupText = textModel("你好", true);
    ownGroupText->messageType = 1;
    // The usual sum is the bubble's height plus 25 plus 8. A 200 by 300 picture scales to 80 by
    // 120, its bubble is 136 high, and the row is 136 + 25 + 8 = 169. The empty text shows the
    // floor: 16 + 25 = 41 is raised to 50, and the 8 is added after that, giving 58. A kind
    // without a bubble has a fixed height of 73.
    const std::vector<Case> cases = {
        {"voice", modelOf(5, false), 74},
        {"a picture of the full 136", tall, 169},
        {"a wide picture", wide, 96 + 25 + 8},
        {"a location", modelOf(4, true), 111 + 25 + 8},
        {"a kind of no bubble", modelOf(0, false), 73},
        {"a one-line text", textModel("你好"), 17 + 16 + 25 + 8},
        {"a received group text", groupText, 78},
        {"an own group text", ownGroupText, 17 + 16 + 25 + 8},
        {"a short one", modelOf(1, false), 50 + 8}, // no text: a bubble of 16
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMChatViewCell::tableViewHeightForRowAtIndexPathWithObject(*c.model), c.height) << c.what;
}

TEST_F(MessageCellsTest, GroupRowsNameTheSenderOfReceivedMessagesOnly)
{
    // The name needs both conditions, a group chat and a received message. The two later models
    // each break one of them while still having a nickname, so a label that merely looked for a
    // non-empty name would fail here.
    auto received = textModel("你好");
    received->messageType = 1;
    received->nickName = "王教练";
    auto cell = rowOf(received);
    EXPECT_FALSE(cell->nameLabel()->isHidden());
    EXPECT_EQ(cell->nameLabel()->text(), "王教练");
    EXPECT_EQ(cell->nameLabel()->frame().x(), 55);
    EXPECT_EQ(cell->nameLabel()->frame().width(), 180);
    EXPECT_EQ(cell->bubbleView()->frame().origin, (platform::Point{50, 25})) << "below the name";
    auto own = textModel("你好", true);
    own->messageType = 1;
    own->nickName = "我";
    EXPECT_TRUE(rowOf(own)->nameLabel()->isHidden());
    auto single = textModel("你好");
    single->nickName = "王教练";
    auto one = rowOf(single);
    EXPECT_TRUE(one->nameLabel()->isHidden());
    // Without a name the bubble moves up from 25 to 8, so the space for the name is given back and
    // not left blank.
    EXPECT_EQ(one->bubbleView()->frame().origin, (platform::Point{50, 8}));
}

TEST_F(MessageCellsTest, APictureBubbleScalesThePicturesLongerSideTo120)
{
    // NaN makes every ordered comparison false, so a test such as "width <= 0" does not catch it.
    // A size check has to be written so that NaN fails it, or the NaN would spread into the
    // frames.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Size picture;
        Size bubble;
    };
    // The longer side becomes 120, then 21 is added to the width and 16 to the height. So 300 by
    // 200 becomes 120 by 80 and a bubble of 141 by 96, while 100 by 100 is scaled up. An unusable
    // size falls back to a 120 square, hence 141 by 136. At the limit, 16384 by 1024 gives a
    // picture 7.5 high and a bubble of 23.5. 6000 by 3000 has 18,000,000 pixels, more than the
    // 16,777,216 of 4096 by 4096, and falls back; if used, it would be 76 high.
    const Case cases[] = {
        {{300, 200}, {141, 96}}, {{200, 300}, {101, 136}}, {{100, 100}, {141, 136}}, {{0, 50}, {141, 136}},
        {{0, 0}, {141, 136}},    {{nan, 100}, {141, 136}}, {{-300, 200}, {141, 136}}, {{300, -5}, {141, 136}},
        // The sender states the size: as large as a picture can be (the longest side that
        // decodes, the pixel budget) it shapes the bubble; past that it is no size.
        {{16384, 1024}, {141, 23.5}}, {{16385, 1024}, {141, 136}}, {{4096, 4096}, {141, 136}}, {{6000, 3000}, {141, 136}},
        {{4096, 2048}, {141, 76}}, {{2147483647, 1}, {141, 136}}, {{1e300, 1e299}, {141, 136}},
    };
    for (const Case& c : cases) {
        // Pictures and movies alike.
        for (auto [kind, name] : {std::pair{2, "picture"}, std::pair{3, "movie"}}) {
            auto model = modelOf(kind, false);
            model->size = {c.picture.width, c.picture.height};
            // The movie bubble derives from the picture bubble, so one pointer type serves both
            // kinds, and the height function of the picture class is asked for movies as well.
            auto bubble = kind == 2 ? std::shared_ptr<IMChatImageBubbleView>(bubbleOn<IMChatImageBubbleView>(*catcher, model))
                                    : bubbleOn<IMChatVideoBubbleView>(*catcher, model);
            EXPECT_EQ(bubble->frame().size, c.bubble) << name << " " << c.picture.width << " x " << c.picture.height;
            EXPECT_EQ(IMChatImageBubbleView::heightForBubbleWithObject(*model), c.bubble.height) << name;
            // The margins are 13 on the tail's side, 8 on the other and 8 above and below, which
            // add up to the 21 and 16 taken off here.
            EXPECT_EQ(bubble->imageView()->frame(), Rect(13, 8, c.bubble.width - 21, c.bubble.height - 16)) << name;
        }
    }
    auto own = modelOf(2, true);
    own->size = {300, 200};
    EXPECT_EQ(bubbleOn<IMChatImageBubbleView>(*catcher, own)->imageView()->frame().x(), 8) << "the tail is on the right";
}

TEST_F(MessageCellsTest, APictureBubbleShowsThePictureTheThumbnailOrTheDownload)
{
    auto picture = platform::Image::solidColor(platform::Color::redColor(), {10, 10});
    auto thumbnail = platform::Image::solidColor(platform::Color::blueColor(), {5, 5});
    // A null "shown" stands for the placeholder, which is recognised by its name. The other images
    // are compared by pointer, so the bubble must show the very object from the model and not a
    // copy.
    struct Case {
        const char* what;
        bool own;
        bool hasPicture;
        bool hasThumbnail;
        std::shared_ptr<platform::Image> shown;
    };
    const std::vector<Case> cases = {
        {"own: the picture", true, true, true, picture},
        {"received: the thumbnail", false, true, true, thumbnail},
        {"received, no thumbnail: the picture", false, true, false, picture},
        {"own, no picture: not the thumbnail but the download", true, false, true, nullptr},
    };
    for (const Case& c : cases) {
        auto model = modelOf(2, c.own);
        model->image = c.hasPicture ? picture : nullptr;
        model->thumbnailImage = c.hasThumbnail ? thumbnail : nullptr;
        auto shown = bubbleOn<IMChatImageBubbleView>(*catcher, model)->imageView()->image();
        if (c.shown)
            EXPECT_EQ(shown, c.shown) << c.what;
        else
            EXPECT_EQ(shown ? shown->name() : "", "imageDownloadFail.png") << c.what;
    }
    auto remote = modelOf(2, false);
    remote->imageRemoteURL = server().url("/media/none.jpg");
    auto bubble = bubbleOn<IMChatImageBubbleView>(*catcher, remote);
    // The view is tied to the address as soon as the model is set, before any answer has come. The
    // image itself is looked at only after settle(), because the placeholder could also be there
    // while the download is still running.
    EXPECT_EQ(platform::ImageCache::urlForView(*bubble->imageView()), remote->imageRemoteURL);
    settle();
    ASSERT_TRUE(bubble->imageView()->image());
    EXPECT_EQ(bubble->imageView()->image()->name(), "imageDownloadFail.png") << "a failed download keeps the placeholder";
}

TEST_F(MessageCellsTest, TextAndLocationBubblesTakeTheSizeOfWhatTheyShow)
{
    const auto& measure = platform::TextMeasure::current();
    const platform::Font font = platform::Font::systemFont(14);
    auto shortText = bubbleOn<IMChatTextBubbleView>(*catcher, textModel("你好"));
    // Two characters of 14 points make 28, and 24 is added for the width. The height would be 17 +
    // 16 = 33 and is raised to 40. The static height keeps the 33, and the row heights are built
    // on that, so the two numbers must not be mixed up.
    EXPECT_EQ(shortText->frame().size, (Size{28 + 24, 40})) << "never less than 40 high";
    EXPECT_EQ(IMChatTextBubbleView::heightForBubbleWithObject(*textModel("你好")), measure.lineHeight(font) + 16) << "no floor here";
    EXPECT_EQ(shortText->textLabel()->frame(), Rect(13, 8, 52 - 21, 40 - 16));
    EXPECT_EQ(bubbleOn<IMChatTextBubbleView>(*catcher, textModel("你好", true))->textLabel()->frame().x(), 8);

    const std::string address = "http://www.example.com/" + std::string(60, 'a');
    // The first text has a place to break, while the address is one long word without spaces that
    // must still be broken. The limit of 224 is the wrapping width of 200 plus the 24 of margin.
    for (const std::string& text : {std::string("长长的一段话，") + std::string(60, 'w'), address}) {
        auto bubble = bubbleOn<IMChatTextBubbleView>(*catcher, textModel(text));
        EXPECT_LE(bubble->frame().width(), 224) << text;
        const Size fit = measure.boundingSize(text, font, 200);
        // Guards the test itself: if the text fitted on one line, the checks of width and height
        // would say nothing about wrapping.
        EXPECT_GT(fit.height, measure.lineHeight(font)) << "it wraps";
        EXPECT_EQ(bubble->frame().height(), fit.height + 16);
    }

    auto location = [&](const std::string& where) {
        auto model = modelOf(4, false);
        model->address = where;
        return bubbleOn<IMChatLocationBubbleView>(*catcher, model);
    };
    // An empty address still leaves a picture 95 wide, and 95 + 21 = 116. A long one widens it to
    // 130 at most, which gives 151. The height is 95 + 16 = 111 in both cases.
    EXPECT_EQ(location("")->frame().size, (Size{116, 111}));
    auto far = location("北京市朝阳区朝阳公园南路一号院东门往北走两百米再右转就到了");
    EXPECT_EQ(far->frame().size, (Size{151, 111})) << "at most 130 of address";
    EXPECT_EQ(far->locationImageView()->frame(), Rect(13, 8, 151 - 21, 111 - 16));
    // The label keeps 5 points to each side of the picture and, with 25 of its 30 points used, 5
    // below it.
    EXPECT_EQ(far->addressLabel()->frame(), Rect(5, 95 - 30, 130 - 10, 25));
    EXPECT_EQ(far->addressLabel()->text(), "北京市朝阳区朝阳公园南路一号院东门往北走两百米再右转就到了");
    EXPECT_EQ(IMChatLocationBubbleView::heightForBubbleWithObject(*modelOf(4, true)), 111);
}

// Relative luminance, as contrast between colours is reckoned.
double luminance(platform::Color c)
{
    // Undoes the sRGB curve for one channel, which must lie between 0 and 1. The weights add up to
    // 1, so white has luminance 1 and black 0.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

TEST_F(MessageCellsTest, ALocationBubblesWhiteAddressReadsOnThePictureUnderIt)
{
    for (bool own : {false, true}) {
        for (const std::string& where : {std::string("天安门"), std::string("北京市朝阳区朝阳公园南路一号院东门往北走两百米")}) {
            SCOPED_TRACE((own ? "own, " : "received, ") + where);
            auto model = modelOf(4, own);
            model->address = where;
            auto bubble = bubbleOn<IMChatLocationBubbleView>(*catcher, model);
            ASSERT_TRUE(bubble->locationImageView()->image()) << "the bundle's picture";
            EXPECT_EQ(bubble->addressLabel()->textColor(), platform::Color::whiteColor());
            // The picture under the label, without the label.
            bubble->addressLabel()->setHidden(true);
            // Drawn at scale 2, so a point covers two pixels each way. That is why the loops below
            // multiply the label's edges by 2.
            const auto picture = platform::Renderer::renderViewToImage(*bubble, 2);
            bubble->addressLabel()->setHidden(false);
            // The rendering starts at the bubble's corner, so the label's rectangle must be turned
            // into the bubble's coordinates before its pixels are looked up.
            const Rect under = bubble->addressLabel()->convertRectToView(bubble->addressLabel()->bounds(), bubble.get());
            // The worst pixel decides, not the average, since one bright spot is enough to swallow
            // a letter. White has luminance 1, so the ratio is 1.05 / (L + 0.05), and 4.5 allows a
            // brightest L of about 0.183.
            double brightest = 0;
            for (int y = int(under.minY() * 2); y < int(under.maxY() * 2); ++y) {
                for (int x = int(under.minX() * 2); x < int(under.maxX() * 2); ++x)
                    brightest = std::max(brightest, luminance(picture->pixelAt(x, y)));
            }
            // Small white text wants 4.5 to 1 against what lies under it, everywhere under it.
            EXPECT_GE(1.05 / (brightest + 0.05), 4.5) << "the brightest luminance under the address is " << brightest;
        }
    }
}

TEST_F(MessageCellsTest, OnlyATapPastALinksFirstCharacterRaisesTheLinksEvent)
{
    // 14 points: "看" 14 wide, a space 3.92, "h" and "t" 7 each; one line 17 high.
    const std::string text = "看 http://a.cn/x 吧";
    auto bubble = bubbleOn<IMChatTextBubbleView>(*catcher, textModel(text));
    // The label starts 13 into the bubble, so the link begins at 30.92. A tap 3 points further is
    // on its first character and raises nothing; 7 more points reach the second, which does.
    const double x0 = 13 + 14 + 3.92; // where the link starts, in the bubble
    const double lineMiddle = 8 + 8;
    struct Case {
        const char* what;
        platform::Point at;
        std::vector<std::string> events;
    };
    // The point below the last line is at y = 29, still inside the label, which reaches from 8 to
    // 32. It must be refused by the height of the text, as the label's own bounds would let it
    // through.
    const std::vector<Case> cases = {
        {"its first character", {x0 + 3, lineMiddle}, {}},
        {"its second character", {x0 + 7 + 3, lineMiddle}, {"kRouterEventTextURLTapEventName url=http://a.cn/x"}},
        {"its last character", {x0 + platform::TextMeasure::current().width("http://a.cn/", platform::Font::systemFont(14)) + 2, lineMiddle}, {"kRouterEventTextURLTapEventName url=http://a.cn/x"}},
        {"the text before it", {13 + 5, lineMiddle}, {}},
        {"below the last line", {x0 + 10, 8 + 21}, {}},
        {"the bubble's margin", {x0 + 10, 3}, {}},
    };
    for (const Case& c : cases) {
        catcher->events.clear();
        platform::finger::tapAt(*catcher, c.at);
        EXPECT_EQ(catcher->events, c.events) << c.what;
    }
    // The last cases raise no event, so this is the message left by the earlier taps on the link.
    EXPECT_EQ(catcher->message, bubble->model());
    ASSERT_EQ(bubble->matches().size(), 1u);
    // Ranges count characters and not bytes: the first character takes three bytes in UTF-8, yet
    // the link starts at index 2.
    EXPECT_EQ(bubble->matches()[0].range, (platform::Range{2, 13}));
    // Blue and underlined, with no touched look left after the tap.
    const auto runs = bubble->textLabel()->attributedText().runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "http://a.cn/x");
    EXPECT_EQ(runs[1].color, platform::Color::blueColor());
    EXPECT_TRUE(runs[1].underline);
    EXPECT_FALSE(runs[0].underline);

    // A text without links takes no tap anywhere, not even the bubble's own.
    catcher->events.clear();
    auto plain = bubbleOn<IMChatTextBubbleView>(*catcher, textModel("只是一句话"));
    platform::finger::tapAt(*catcher, {20, 16});
    EXPECT_TRUE(catcher->events.empty());
    EXPECT_EQ(plain->textLabel()->attributedText().runs.size(), 1u);
}

TEST_F(MessageCellsTest, TheEmptyEndOfAShortLastLineTakesNoTap)
{
    // Two lines: fourteen 14-point characters fill the first (196 of 200), the link is the second.
    const std::string text = "一二三四五六七八九十一二三四 www.qx.cn";
    auto bubble = bubbleOn<IMChatTextBubbleView>(*catcher, textModel(text));
    // One line gives the floor of 40, so anything higher proves that the link really went to the
    // second line.
    ASSERT_GT(bubble->frame().height(), 40);
    // The top margin of 8, one line of 17, then 8 more to reach the middle of the second line.
    const double secondLine = 8 + 17 + 8;
    catcher->events.clear();
    platform::finger::tapAt(*catcher, {13 + 10, secondLine});
    EXPECT_EQ(catcher->events, std::vector<std::string>{"kRouterEventTextURLTapEventName url=http://www.qx.cn"});
    catcher->events.clear();
    platform::finger::tapAt(*catcher, {13 + 150, secondLine});
    EXPECT_TRUE(catcher->events.empty()) << "past the line's end";
    // The point is inside the bubble but right of the last character. The answer must be kNotFound
    // and not the nearest character, or the blank space would open the link.
    EXPECT_EQ(bubble->characterIndexAtPoint({13 + 150, secondLine}), IMChatTextBubbleView::kNotFound);
    EXPECT_EQ(bubble->characterIndexAtPoint({500, secondLine}), IMChatTextBubbleView::kNotFound) << "outside the bubble";
}

TEST_F(MessageCellsTest, ARobotMenuShowsItsEntriesAndATapSendsTheOneTapped)
{
    auto model = textModel("菜单");
    model->message->ext = {{"em_robot_message", 1},
                           {"msgtype", {{"choice", {{"title", "学太极拳吗"}, {"list", {"太极拳", "咏春拳", "不存在的"}}}}}}};
    auto bubble = bubbleOn<DIRadedChatTextBubbleView>(*catcher, model);
    // Giving the bubble the model rewrites the model's content: the placeholder text is replaced
    // by the title and the entries, one to a line. Ranges and taps refer to this new text.
    EXPECT_EQ(model->content, "学太极拳吗\n太极拳\n咏春拳\n不存在的");
    ASSERT_EQ(bubble->matches().size(), 3u);
    EXPECT_EQ(bubble->matches()[0].range, (platform::Range{1, 3})) << "the entry found first in the title";
    // The title's 5 characters, a line break, 3 more characters and another break put the third
    // line at index 10.
    EXPECT_EQ(bubble->matches()[1].range, (platform::Range{10, 3}));
    const double lineHeight = 17;
    catcher->events.clear();
    // Each character is 14 wide, so x = 46 falls on index 2 of the title. The entry starts at
    // index 1, and as with links its first character takes no tap, so the tap aims at the second.
    platform::finger::tapAt(*catcher, {13 + 14 + 14 + 5, 8 + lineHeight / 2});
    EXPECT_EQ(catcher->events, std::vector<std::string>{"kRouterEventMenuTapEventName text=太极拳"});
    catcher->events.clear();
    platform::finger::tapAt(*catcher, {13 + 14 + 5, 8 + 2 * lineHeight + lineHeight / 2});
    EXPECT_EQ(catcher->events, std::vector<std::string>{"kRouterEventMenuTapEventName text=咏春拳"});
    EXPECT_EQ(IMChatTextBubbleView::heightForBubbleWithObject(*textModel("x")), lineHeight + 16);

    // A message that is no menu is a text.
    auto plain = bubbleOn<DIRadedChatTextBubbleView>(*catcher, textModel("看 www.qx.cn"));
    ASSERT_EQ(plain->matches().size(), 1u);
    EXPECT_EQ(plain->matches()[0].resultType, platform::TextCheckingResult::Type::Link);
}

TEST_F(MessageCellsTest, AVoiceBubbleShowsItsLengthAndTheUnplayedDot)
{
    struct Case {
        bool own;
        int64_t seconds;
        bool played;
        std::string label;
        bool dot;
        double animationX;
        double labelX;
    };
    // The dot belongs to received messages that were not played, so own rows never show it. The
    // two sides mirror each other: in a bubble 81 wide, 81 - 13 - 25 = 43 is where the own icon
    // starts. Zero, negative and too long values all give an empty label, while the longest
    // allowed length itself is still shown.
    const Case cases[] = {
        {false, 5, false, "5'", true, 13, 48},
        {false, 12, true, "12'", false, 13, 48},
        {true, 5, false, "5'", false, 43, 8},
        {false, 0, false, "", true, 13, 48}, // a reused bubble forgets the last length
        // The sender states the length: one no recording could have is not shown.
        {false, IMChatAudioBubbleView::kLongestVoice, false, "6553'", true, 13, 48},
        {false, IMChatAudioBubbleView::kLongestVoice + 1, false, "", true, 13, 48},
        {false, 2147483647, false, "", true, 13, 48},
        {false, -5, false, "", true, 13, 48},
        {true, -1, false, "", false, 43, 8},
    };
    // One bubble serves every case, so text, dot and positions left over from the case before
    // would be caught.
    auto bubble = std::make_shared<IMChatAudioBubbleView>();
    catcher->addSubview(bubble);
    for (const Case& c : cases) {
        auto model = modelOf(5, c.own);
        model->time = c.seconds;
        model->isPlayed = c.played;
        bubble->setModel(model);
        bubble->sizeToFit();
        // Called directly because the size is the same 81 by 41 in every case, and the layout has
        // to run again when the side changes.
        bubble->layoutSubviews();
        EXPECT_EQ(bubble->frame().size, (Size{81, 41}));
        EXPECT_EQ(bubble->timeLabel()->text(), c.label);
        EXPECT_EQ(!bubble->isReadView()->isHidden(), c.dot);
        EXPECT_EQ(bubble->animationImageView()->frame(), Rect(c.animationX, 8, 25, 25));
        EXPECT_EQ(bubble->timeLabel()->frame().x(), c.labelX);
        EXPECT_EQ(bubble->animationImageView()->animationImages().size(), 4u);
        if (!c.own) {
            // The dot sticks out of the bubble by 2 points on the right and 5 at the top, so a
            // bubble that clipped its content would cut it off.
            EXPECT_EQ(bubble->isReadView()->frame(), Rect(73, -5, 10, 10));
        }
    }
    auto playing = modelOf(5, false);
    playing->isPlaying = true;
    bubble->setModel(playing);
    EXPECT_TRUE(bubble->animationImageView()->isAnimating());
    // A new model that is not playing must stop the animation the last one started; otherwise a
    // reused bubble would look as if it were still speaking.
    bubble->setModel(modelOf(5, false));
    EXPECT_FALSE(bubble->animationImageView()->isAnimating());
    catcher->events.clear();
    platform::finger::tap(*bubble);
    EXPECT_EQ(catcher->events, std::vector<std::string>{"kRouterEventAudioBubbleTapEventName"});
}

TEST_F(MessageCellsTest, AVideoBubblesPlayButtonAndTheRestRaiseTheirOwnEvents)
{
    auto model = modelOf(3, false);
    model->size = {300, 200};
    auto bubble = bubbleOn<IMChatVideoBubbleView>(*catcher, model);
    EXPECT_EQ(bubble->videoPlayButton()->frame(), Rect(141 / 2.0 - 25, 96 / 2.0 - 25, 50, 50));
    catcher->events.clear();
    platform::finger::tap(*bubble->videoPlayButton());
    // The button covers 45.5 to 95.5 across and 23 to 73 down, so (20, 10) misses it but still
    // hits the picture. That tap raises the event of the picture bubble, which the movie bubble
    // shares.
    platform::finger::tapAt(*catcher, {20, 10});
    EXPECT_EQ(catcher->events, (std::vector<std::string>{"kRouterEventChatCellVideoTapEventName", "kRouterEventImageBubbleTapEventName"}));
    EXPECT_EQ(catcher->message, model);

    auto location = modelOf(4, true);
    auto place = bubbleOn<IMChatLocationBubbleView>(*catcher, location);
    catcher->events.clear();
    platform::finger::tap(*place);
    EXPECT_EQ(catcher->events, std::vector<std::string>{"kRouterEventLocationBubbleTapEventName"});
}

TEST_F(MessageCellsTest, TheAvatarAndTheResendButtonRaiseTheirEventsFromTheRow)
{
    auto model = textModel("你好", true);
    // Failed is one of the states that show the retry button; in a delivered row it would be
    // hidden.
    model->message->deliveryState = platform::ChatDeliveryState::Failed;
    auto cell = rowOf(model);
    // The row has to hang under the catcher before the taps, as events travel up through the
    // superviews.
    catcher->addSubview(cell);
    platform::finger::tap(*cell->headImageView());
    platform::finger::tap(*cell->retryButton());
    EXPECT_EQ(catcher->events, (std::vector<std::string>{"kRouterEventChatHeadImageTapEventName", "kResendButtonTapEventName cell"}));
    // The avatar of an own row comes from the user defaults and not from the model, which has none
    // set here.
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->headImageView()),
              platform::UserDefaults::standardUserDefaults().stringForKey("headUrl"));
}

TEST_F(MessageCellsTest, ATimeRowCentresItsGreyText)
{
    // A time row takes no message model, so it is built directly and its look must be complete
    // after construction.
    IMChatTimeCell time(platform::TableViewCellStyle::Default, "MessageCellTime");
    EXPECT_EQ(time.textLabel()->textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(time.textLabel()->font(), platform::Font::systemFont(14));
    EXPECT_EQ(time.textLabel()->textColor(), platform::Color::grayColor());
    EXPECT_EQ(time.selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

} // namespace
