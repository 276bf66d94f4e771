/*
 * Works the venue's picture gallery and introduction editor with taps, drags and typing against a
 * sample server, then checks the screens and the requests they sent. A test opens a screen above a
 * plain one, changes pictures or text, saves, and looks at the requests, the last toast and the
 * screen on top. Both screens report a successful save to one listener, so its records tell a save
 * that went through from one that failed. A server reply has to be set before the tap that asks
 * for it.
 */
#include "tests/coach/CoachAppTest.h"

#include "coach/QXEnterpriseBriefViewController.h"
#include "coach/QXEnterpriseImgViewController.h"
#include "media/QXImageViewController.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

using platform::Json;
using sampleserver::SampleReply;
using Gallery = QXEnterpriseImgViewController;
using Brief = QXEnterpriseBriefViewController;

namespace {

constexpr const char* kGallerySave = "/wapi/user/updateUserInfo";

class SavedListener : public QXEnterpriseImgViewControllerDelegate, public QXEnterpriseBriefViewControllerDelegate {
public:
    void shuaxinImg() override { ++reloads; }
    void setSign(const std::string& sign) override { signs.push_back(sign); }
    int reloads = 0;
    std::vector<std::string> signs;
};

// Ids run from 501 in list order, so the picture at index 4 has id 505.
Json storedImages(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", std::to_string(501 + i)}, {"img", "http://127.0.0.1:1/none" + std::to_string(i) + ".png"}});
    return list;
}

std::shared_ptr<platform::Image> newPicture() { return platform::Image::solidColor(platform::Color::greenColor(), {20, 20}); }

class VenueGalleryTest : public CoachAppTest {
protected:
    void SetUp() override
    {
        CoachAppTest::SetUp();
        // Login comes before the screens are pushed, since their requests carry the venue's token.
        logInAs(SampleUser::Venue);
        listener = std::make_shared<SavedListener>();
        stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    }
    void openGallery(const Json& imgs)
    {
        gallery = std::make_shared<Gallery>();
        gallery->setImgsArr(imgs);
        gallery->setDelegate(listener);
        stack(0)->pushViewController(gallery, false);
        settle();
        delegate->window()->layoutIfNeeded();
    }
    // The badge of the tile at index, reached by scrolling the strip.
    void tapBadge(size_t index)
    {
        // Scrolls towards the tile without passing the end of the strip. Nine pictures make it 640
        // wide, so the offset stops at 640 - 375 = 265; a strip narrower than 375 gives a negative
        // difference, which is raised to 0.
        platform::finger::scroll(*gallery->strip(), {std::min(Gallery::kTileWidth * double(index),
                                                              std::max(0.0, gallery->strip()->contentSize().width - 375)), 0});
        delegate->window()->layoutIfNeeded();
        // The add tile is also a subview of the strip and is left out, so that index counts
        // pictures. This relies on the tiles lying in list order.
        auto tile = gallery->strip()->subviews();
        std::vector<std::shared_ptr<platform::View>> tiles;
        for (const auto& view : tile)
            if (view != gallery->addImageView())
                tiles.push_back(view);
        ASSERT_LT(index, tiles.size());
        // A tile's first subview is the picture, which opens the viewer; the second is the badge,
        // which deletes.
        platform::finger::tap(*tiles[index]->subviews().at(1));
        settle();
    }
    // Opens the picker by a tap, then hands new pictures to its delegate as if they had been
    // chosen. The picker is popped first, so the gallery is on top when they arrive, and the local
    // pointer keeps the picker alive for that last call.
    void addThroughPicker(size_t count)
    {
        platform::finger::tap(*gallery->addImageView()->subviews().back());
        auto picker = std::dynamic_pointer_cast<QXImageViewController>(top(0));
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->yxNum(), long(gallery->dataImgArr().size())) << "told how many are held";
        std::vector<std::shared_ptr<platform::Image>> images;
        for (size_t i = 0; i < count; ++i)
            images.push_back(newPicture());
        stack(0)->popViewControllerAnimated(false);
        picker->delegate()->getImageArray(images);
    }

    std::shared_ptr<SavedListener> listener;
    std::shared_ptr<Gallery> gallery;
};

// With three pictures the add tile stands at 215 and the strip ends 70 further on, at 285. From
// nine on the tile is hidden and a further picture adds 70, which makes 780 for eleven. Pictures
// beyond nine are still kept.
TEST_F(VenueGalleryTest, TheAddTileFollowsTheItemsAndHidesFromNineOn)
{
    struct Case {
        int stored;
        double addX; // -1: hidden
        double width;
    } cases[] = {{0, 10, 65}, {3, 215, 285}, {9, -1, 640}, {11, -1, 780}};
    for (const Case& c : cases) {
        Json imgs = storedImages(c.stored);
        openGallery(imgs);
        EXPECT_EQ(gallery->dataImgArr().size(), size_t(c.stored));
        EXPECT_EQ(gallery->addImageView()->isHidden(), c.addX < 0) << c.stored;
        if (c.addX >= 0)
            EXPECT_EQ(gallery->addImageView()->frame().x(), c.addX) << c.stored;
        EXPECT_EQ(gallery->strip()->contentSize().width, c.width) << c.stored;
        stack(0)->popViewControllerAnimated(false);
    }
    openGallery(Json("no list"));
    EXPECT_TRUE(gallery->dataImgArr().empty()) << "anything but a list is an empty gallery";
}

TEST_F(VenueGalleryTest, DeletingAStoredPictureAsksTheServerAndARefusalBringsItBack)
{
    server().server().setReply("GET", "/wapi/user/remImg", SampleReply::answer(0, "删除成功"));
    openGallery(storedImages(9));
    tapBadge(4);
    EXPECT_EQ(gallery->dataImgArr().size(), 8u);
    EXPECT_FALSE(gallery->addImageView()->isHidden()) << "room for another";
    const auto asked = server().server().requestsTo("/wapi/user/remImg");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("imgId"), "505");
    EXPECT_EQ(asked[0].queryValue("accessToken"), venueToken);

    // This reply replaces the earlier one for the same path. After the refusal the list must be as
    // before: eight pictures with 501 in first place, not at the end.
    server().server().setReply("GET", "/wapi/user/remImg", SampleReply::answer(2, "删除失败"));
    tapBadge(0);
    EXPECT_EQ(lastToast(), "删除失败");
    ASSERT_EQ(gallery->dataImgArr().size(), 8u);
    EXPECT_EQ(gallery->dataImgArr()[0].id, "501") << "back where it was";

    // The added picture is the ninth and sits at index 8. The server does not have it yet, so
    // deleting it must leave the request count at the two made above.
    addThroughPicker(1);
    ASSERT_EQ(gallery->dataImgArr().size(), 9u);
    tapBadge(8);
    EXPECT_EQ(server().server().requestsTo("/wapi/user/remImg").size(), 2u) << "a new picture is only dropped";
}

// Three pictures are stored and two are new. The new ones are numbered from 0, not by their places
// 3 and 4 in the gallery, and the text parts come ahead of the files.
TEST_F(VenueGalleryTest, SavingSendsTheNewPicturesOnlyNumberedAmongThemselves)
{
    openGallery(storedImages(3));
    addThroughPicker(2);
    ASSERT_EQ(gallery->dataImgArr().size(), 5u);
    platform::finger::tap(*gallery->navView()->viewWithTag(Gallery::kSaveTag));
    settle();
    const auto saved = server().server().requestsTo(kGallerySave);
    ASSERT_EQ(saved.size(), 1u);
    std::vector<std::string> parts;
    for (const auto& part : saved[0].parts)
        parts.push_back(part.name + (part.isFile() ? ":" + part.fileName : ""));
    EXPECT_EQ(parts, (std::vector<std::string>{"accessToken", "imgs0", "imgs1", "imgs0:imgs0.jpeg", "imgs1:imgs1.jpeg"}));
    EXPECT_EQ(listener->reloads, 1);
    EXPECT_NE(top(0), gallery);
}

TEST_F(VenueGalleryTest, AFailedSaveKeepsTheScreenAndItsPictures)
{
    server().server().setReply("POST", kGallerySave, SampleReply::answer(4, "图片格式错误"));
    openGallery(storedImages(1));
    addThroughPicker(1);
    platform::finger::tap(*gallery->navView()->viewWithTag(Gallery::kSaveTag));
    settle();
    EXPECT_EQ(lastToast(), "图片格式错误");
    EXPECT_EQ(top(0), gallery);
    EXPECT_EQ(gallery->dataImgArr().size(), 2u);
    EXPECT_EQ(listener->reloads, 0);
}

TEST_F(VenueGalleryTest, TheViewerCountsPagesAsTheyAreSwiped)
{
    openGallery(storedImages(3));
    addThroughPicker(2);
    // Back to the start of the strip, so the third tile can be tapped wherever adding pictures
    // left the scroll position.
    platform::finger::scroll(*gallery->strip(), {0, 0});
    delegate->window()->layoutIfNeeded();
    std::vector<std::shared_ptr<platform::View>> tiles;
    for (const auto& view : gallery->strip()->subviews())
        if (view != gallery->addImageView())
            tiles.push_back(view);
    platform::finger::tap(*tiles[2]->subviews().at(0));
    ASSERT_TRUE(gallery->pager());
    EXPECT_EQ(gallery->counter()->text(), "3/5");
    // Index 2 opened page 3 of 5, and a drag of 375 turns one page, so two drags end on the last.
    ASSERT_TRUE(platform::finger::drag(*gallery->pager(), {375, 0}));
    ASSERT_TRUE(platform::finger::drag(*gallery->pager(), {375, 0}));
    EXPECT_EQ(gallery->counter()->text(), "5/5");
    platform::finger::tap(*gallery->pager());
    EXPECT_FALSE(gallery->pager());
}

// Takes the text from empty to filled and back, because the placeholder has to follow each change.
// Confirming an empty text shows a toast and sends nothing.
TEST_F(VenueGalleryTest, TheIntroductionShowsItsPlaceholderExactlyWhileEmptyAndReportsWhatItPosted)
{
    auto brief = std::make_shared<Brief>();
    brief->setDelegate(listener);
    stack(0)->pushViewController(brief, false);
    settle();
    EXPECT_EQ(brief->textLabel()->text(), "编辑简介");
    EXPECT_FALSE(brief->playLabel()->isHidden());
    platform::finger::tap(*brief->navView()->viewWithTag(Brief::kConfirmTag));
    EXPECT_EQ(lastToast(), "请输入简介在点击保存！");
    EXPECT_TRUE(server().server().requestsTo(kGallerySave).empty());

    ASSERT_TRUE(platform::finger::type(*brief->textView(), "馆"));
    EXPECT_TRUE(brief->playLabel()->isHidden());
    ASSERT_TRUE(platform::finger::deleteBackward(*brief->textView()));
    EXPECT_FALSE(brief->playLabel()->isHidden());
    ASSERT_TRUE(platform::finger::deleteBackward(*brief->textView()));
    EXPECT_FALSE(brief->playLabel()->isHidden()) << "delete in an empty field";
    ASSERT_TRUE(platform::finger::type(*brief->textView(), "武馆 欢迎你"));
    EXPECT_TRUE(brief->playLabel()->isHidden());

    platform::finger::tap(*brief->navView()->viewWithTag(Brief::kConfirmTag));
    settle();
    const auto posted = server().server().requestsTo(kGallerySave);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].parts.size(), 2u);
    EXPECT_EQ(posted[0].parts[0].name, "accessToken");
    EXPECT_EQ(posted[0].parts[1].content, "武馆 欢迎你");
    EXPECT_EQ(listener->signs, std::vector<std::string>{"武馆 欢迎你"});
    EXPECT_NE(top(0), brief);
}

} // namespace
