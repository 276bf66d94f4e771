// The home page's frame: the page scroll view, a venue's gallery, the header panel with its per-type
// adjustments, the section tab bar and its tabs, the text block and the measures the layouts share.
#include "social/QXPersonalHomePageViewController.h"

#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <limits>

namespace {

using platform::Json;
using platform::Rect;
using QXMakeView::image;
using QXMakeView::label;

constexpr const char* kHeaderTheme = "24C3BE";
constexpr double kTabSwitchDuration = 0.2;

struct CountCell {
    const char* key;
    const char* icon;
    const char* highlightedIcon;
    const char* caption;
};

} // namespace

// Builds the page from the top down: gallery for a venue, header, then the layout of the user
// type. The header has to exist before setTypeNum adjusts it. A type outside 0 to 2 gets the
// header and no sections.
void QXPersonalHomePageViewController::tieUI()
{
    const Rect screen = platform::Screen::main().bounds();
    // Starts 64 points down and is 129 shorter than the screen, which leaves 65 free at the
    // bottom: on a screen 568 high it is 439 high and ends at 503.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, screen.width(), screen.height() - 129));
    scrollView_->setBackgroundColor(platform::Color::clear());
    scrollView_->setDelegate(std::static_pointer_cast<QXPersonalHomePageViewController>(shared_from_this()));
    view()->insertSubviewBelowSubview(scrollView_, *navView());
    if (type_ == 2)
        tieGallery();
    // A venue's header starts below its 200-point gallery. The header is 150 high, so the layouts
    // start at 350 for a venue and at 150 for the others.
    tieHeader(type_ == 2 ? 200 : 0);
    setTypeNum(type_);
    switch (type_) {
    case 0: tieGeRen(); break;
    case 1: tieCoach(); break;
    case 2: tieEnterprise(); break;
    default: break;
    }
}

void QXPersonalHomePageViewController::tieGallery()
{
    const double W = QXMakeView::screenWidth();
    const Json& imgs = QXDetailsPage::listOf(dataDic_, "imgs");
    gallery_ = std::make_shared<platform::ScrollView>(Rect(0, 0, W, 200));
    gallery_->setPagingEnabled(true);
    gallery_->setShowsHorizontalScrollIndicator(false);
    gallery_->setShowsVerticalScrollIndicator(false);
    gallery_->setContentSize({W * static_cast<double>(imgs.size()), 200});
    gallery_->setDelegate(std::static_pointer_cast<QXPersonalHomePageViewController>(shared_from_this()));
    // Picture i fills page i, one screen width each. The button laid over it has the same frame
    // and carries the picture's index in its tag, counted from kFirstPictureTag.
    for (size_t i = 0; i < imgs.size(); ++i) {
        const Rect frame(static_cast<double>(i) * W, 0, W, 200);
        auto picture = std::make_shared<platform::ImageView>(frame);
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setBackgroundColor(platform::Color::blackColor());
        platform::ImageCache::setImageWithURL(*picture, platform::stringValue(imgs[i]), platform::Image::named("qx_bj"));
        gallery_->addSubview(picture);
        auto button = QXMakeView::shadeButton(frame);
        button->setTag(kFirstPictureTag + static_cast<int>(i));
        button->addTarget(this, action(&QXPersonalHomePageViewController::lookImg), platform::TouchUpInside);
        gallery_->addSubview(button);
    }
    scrollView_->addSubview(gallery_);
    // Belongs to the page's scroll view, not to the gallery, so the dots stay in place while the
    // pictures move under them. It is added after the gallery to lie over its lowest 20 points.
    page_ = std::make_shared<platform::PageControl>(Rect(0, 180, W, 20));
    page_->setNumberOfPages(static_cast<int>(imgs.size()));
    page_->setCurrentPage(0);
    scrollView_->addSubview(page_);
}

// The dot moves when the gallery comes to rest, not while the finger drags it; the page itself
// scrolling has nothing to say about the dot.
void QXPersonalHomePageViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView)
{
    // Both scroll views report to this delegate. With paging the gallery rests on whole screens,
    // so an offset of 640 on a screen 320 wide selects page 2, the third picture.
    if (gallery_.get() == &scrollView && page_)
        page_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / QXMakeView::screenWidth()));
}

// Creates the views for every user type, whether or not that type shows them; setTypeNum then
// hides, moves and recolours them. Frames are relative to the panel, so only the panel itself
// depends on top.
void QXPersonalHomePageViewController::tieHeader(double top)
{
    const double W = QXMakeView::screenWidth();
    auto panel = QXDetailsPage::panel(Rect(0, top, W, 150));
    scrollView_->addSubview(panel);

    // The ring is 2 points larger than the picture in both directions and starts 1 point earlier,
    // which leaves an even edge around it. Each radius is half its view's side, 37 of 74 and 36 of
    // 72, and that makes them circles.
    auto ring = std::make_shared<platform::View>(Rect(5, 9, 74, 74));
    ring->layer().cornerRadius = 37;
    ring->layer().borderWidth = 1;
    ring->layer().borderColor = QXData::readStr(kHeaderTheme);
    panel->addSubview(ring);
    headImg_ = std::make_shared<platform::ImageView>(Rect(6, 10, 72, 72));
    headImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    headImg_->setClipsToBounds(true);
    headImg_->layer().cornerRadius = 36;
    headImg_->layer().borderWidth = 1;
    headImg_->layer().borderColor = platform::Color::whiteColor();
    platform::ImageCache::setImageWithURL(*headImg_, info("headUrl"), platform::Image::named("qx_head"));
    panel->addSubview(headImg_);

    nameLab_ = label(Rect(88, 10, W - 130, 15), 12, QXData::readStr(kHeaderTheme));
    // A venue's name is stored under another key than a person's or coach's.
    nameLab_->setText(info(type_ == 2 ? "name" : "nickname"));
    panel->addSubview(nameLab_);
    tieFollowButton(*panel);

    addressImg_ = image(Rect(88, 52, 6.4, 8.8), "location_icon_small");
    panel->addSubview(addressImg_);
    addressLab_ = label(Rect(98, 51, W - 98, 12), 12, QXData::readStr("737373"));
    addressLab_->setText(info("address"));
    panel->addSubview(addressLab_);
    contLab_ = label(Rect(88, 50, W - 103, 30), 12, QXData::readStr("737373"));
    contLab_->setNumberOfLines(0);
    // Only 2 reads as 女; every other value is shown as 男.
    const bool female = platform::intValue(platform::valueForKey(userinfo(), "sex")) == 2;
    contLab_->setText(type_ == 2 ? info("sign") : platform::format("%@   %@ \n%@", info("age"), female ? "女" : "男", info("sign")));
    panel->addSubview(contLab_);

    baifLab_ = label(Rect(W - 95, 8, 80, 22), 22, platform::Color::redColor(), platform::TextAlignment::Right);
    // Rounded to a whole percentage, so 96.4 shows as "96%". The text has to be set before
    // setTypeNum runs, because the thumb's position is measured from it.
    baifLab_->setText(platform::format("%.0f%%", platform::floatValue(platform::valueForKey(userinfo(), "praiseNum"))));
    panel->addSubview(baifLab_);
    // The x of 0 is provisional: setTypeNum moves the thumb next to the rating and keeps its y and
    // size.
    zanImgV_ = image(Rect(0, 12.2, 11.6, 11.6), "vote_like_icon");
    panel->addSubview(zanImgV_);
    numPeoLab_ = label(Rect(W - 95, 30, 80, 15), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    numPeoLab_->setText(platform::format("%@人投票", info("peopreNum")));
    panel->addSubview(numPeoLab_);
    tieCounts(*panel);
}

// Unselected and deaf on one's own page; otherwise selected and deaf once followed.
void QXPersonalHomePageViewController::tieFollowButton(platform::View& panel)
{
    auto button = std::make_shared<platform::Button>(Rect(88, 27, 84.67, 20));
    button->setTag(kFollowTag);
    button->setImage(platform::Image::named("add_coach"), platform::ControlStateNormal);
    button->setImage(platform::Image::named("add_coach_already"), platform::ControlStateSelected);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    const bool own = userId_ == platform::UserDefaults::standardUserDefaults().stringForKey("userId");
    const bool followed = !own && platform::boolValue(platform::valueForKey(userinfo(), "isFocus"));
    button->setSelected(followed);
    button->setUserInteractionEnabled(!own && !followed);
    panel.addSubview(button);
}

void QXPersonalHomePageViewController::tieCounts(platform::View& panel)
{
    const double W = QXMakeView::screenWidth();
    auto band = std::make_shared<platform::View>(Rect(0, 100, W, 50));
    band->setBackgroundColor(QXData::readStr("F1F1F1"));
    panel.addSubview(band);
    // The first number comes from a different key for a person than for the other types. Its
    // caption here is also only a start, as setTypeNum rewrites it for types 0 to 2.
    const CountCell cells[] = {{type_ == 0 ? "showNum" : "videoNum", "video_off", "video_on", "展示"},
                               {"fans", "fans_off", "fans_on", "粉丝"},
                               {"focus", "follow_off", "follow_on", "关注"}};
    for (int j = 0; j < 3; ++j) {
        const double x = j * W / 3;
        auto number = label(Rect(x, 105, W / 3, 20), 15, QXData::readStr("555555"), platform::TextAlignment::Center);
        number->setText(info(cells[j].key));
        panel.addSubview(number);
        // Centres a 35-point group of icon and caption in the cell, then shifts it 3 points left.
        // On a width of 375 a cell is 125 wide, so the first icon starts at 42 and its caption at
        // 60.
        const double iconX = x + (W / 3 - 35) / 2 - 3;
        auto icon = image(Rect(iconX, 126, 18, 18), cells[j].icon);
        icon->setHighlightedImage(platform::Image::named(cells[j].highlightedIcon));
        panel.addSubview(icon);
        auto caption = label(Rect(iconX + 18, 125, 40, 20), 12, QXData::readStr("555555"));
        caption->setText(cells[j].caption);
        panel.addSubview(caption);
        // Added after the number, icon and caption so that it covers them and a tap anywhere in
        // the cell counts. The tag holds the cell's index from kFirstCountTag.
        auto button = QXMakeView::shadeButton(Rect(x, 100, W / 3, 50));
        button->setTag(kFirstCountTag + j);
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        panel.addSubview(button);
        // Only the first cell changes with the user type, so only its views are kept for
        // setTypeNum.
        if (j == 0) {
            firstNumber_ = number;
            firstCaption_ = caption;
            firstIcon_ = icon;
        }
    }
    for (const Rect& frame : {Rect(0, 100, W, 0.5), Rect(0, 149.5, W, 0.5), Rect(W / 3, 100, 0.5, 50), Rect(2 * W / 3, 100, 0.5, 50)})
        panel.addSubview(QXDetailsPage::line(frame));
}

// Fits the finished header to the user type. It uses the views without checking them, so tieHeader
// must have run.
void QXPersonalHomePageViewController::setTypeNum(int type)
{
    const double W = QXMakeView::screenWidth();
    const bool known = type >= 0 && type <= 2;
    // An unknown type keeps the first cell and the text block as tieHeader made them; the address
    // and rating below are still decided for it.
    if (known) {
        firstCaption_->setText(type == 0 ? "展示" : "视频");
        const platform::Color colour = QXData::readStr(type == 2 ? kHeaderTheme : "555555");
        firstNumber_->setTextColor(colour);
        firstCaption_->setTextColor(colour);
        firstIcon_->setHighlighted(type == 2);
        // A venue's address takes the line at 51, so its text moves down to 65 and gets one line.
        // The others show no address and have 30 points from 50, for age and sex above the
        // introduction.
        contLab_->setFrame(type == 2 ? Rect(88, 65, W - 103, 15) : Rect(88, 50, W - 103, 30));
    }
    const bool address = !known || type == 2;
    addressImg_->setHidden(!address);
    addressLab_->setHidden(!address);
    // A person has no rating, so the percentage, thumb and vote count go together.
    for (platform::View* rating : {static_cast<platform::View*>(baifLab_.get()), static_cast<platform::View*>(zanImgV_.get()),
                                   static_cast<platform::View*>(numPeoLab_.get())})
        rating->setHidden(type == 0);
    // The rating is right-aligned and ends 15 points from the edge, so its left end depends on the
    // text. With a width of 375 and a text 45 wide, the text starts at 315 and the thumb runs from
    // 300 to 311.6.
    const Rect thumb = zanImgV_->frame();
    zanImgV_->setFrame(Rect(W - labelW1(baifLab_->text()) - 30, thumb.y(), thumb.width(), thumb.height()));
}

// ---- the students bar, the section tabs and the text blocks

void QXPersonalHomePageViewController::tieStudentsBar(double y)
{
    const double W = QXMakeView::screenWidth();
    auto bar = QXDetailsPage::panel(Rect(0, y, W, 50));
    const std::string text = platform::format("学员人数：%@", info("peopleNum"));
    // Centres the 15-point icon and the text as one group: on a width of 375 with a text 100 wide,
    // the icon starts at 130 and the text at 145, leaving 130 on the right. The label is 1 point
    // wider than measured, as slack.
    const double iconX = (W - 15 - labelW(text)) / 2;
    bar->addSubview(image(Rect(iconX, 17.5, 15, 15), "34_student_50x50"));
    auto students = label(Rect(iconX + 15, 15, labelW(text) + 1, 20), 14, QXData::readStr("555555"));
    students->setText(text);
    bar->addSubview(students);
    scrollView_->addSubview(bar);
}

// Builds the bar at y and, below it, the two content views. The caller fills those, gives them
// their heights, and then calls selectTab or sets the scroll height itself. A bar that isn't
// tappable is drawn as already chosen.
void QXPersonalHomePageViewController::tieTabBar(double y, const std::vector<Tab>& tabs, bool tappable)
{
    const double W = QXMakeView::screenWidth();
    const double tabWidth = W / static_cast<double>(tabs.size());
    auto bar = QXDetailsPage::panel(Rect(0, y, W, 50));
    bar->addSubview(QXDetailsPage::line(Rect(0, 0, W, 0.5)));
    bar->addSubview(QXDetailsPage::line(Rect(0, 49.5, W, 0.5)));
    // The highlight goes in before the icons and titles, so it lies behind them when it slides.
    bbview1_ = std::make_shared<platform::View>(Rect(0, 0, tabWidth, 50));
    bbview1_->setBackgroundColor(QXData::readStr(kHeaderTheme));
    bbview1_->addSubview(image(Rect((tabWidth - 13.5) / 2, 40.5, 13.5, 9.5), "down_xuanze"));
    bar->addSubview(bbview1_);
    for (size_t i = 0; i < tabs.size(); ++i) {
        const int index = static_cast<int>(i);
        const double width = labelW(tabs[i].title);
        // Centres a 17-point icon, a gap of 5 and the title within the tab. In a tab 160 wide with
        // a title of 58, the icon starts at 40 and the title at 62, ending 40 points before the
        // tab does.
        const double iconX = index * tabWidth + (tabWidth - 17 - 5 - width) / 2;
        auto icon = image(Rect(iconX, 16.5, 17, 17), tabs[i].icon);
        icon->setHighlightedImage(platform::Image::named(tabs[i].highlightedIcon));
        icon->setTag(kFirstTabIconTag + index);
        bar->addSubview(icon);
        auto title = label(Rect(iconX + 22, 15, width + 1, 20), 14, QXData::readStr("555555"));
        title->setText(tabs[i].title);
        title->setTag(kFirstTabTitleTag + index);
        bar->addSubview(title);
        if (!tappable) {
            icon->setHighlighted(true);
            title->setTextColor(platform::Color::whiteColor());
            continue;
        }
        // Counts in half screens, as do the highlight and the pair of content views in selectTab,
        // so a bar holds at most two tabs. With a single tab only index 0 occurs and the button
        // spans the whole bar.
        auto button = QXMakeView::shadeButton(Rect(index * W / 2, 0, tabWidth, 50));
        button->setTag(kFirstTabTag + index);
        button->addTarget(this, action(&QXPersonalHomePageViewController::butt), platform::TouchUpInside);
        bar->addSubview(button);
    }
    scrollView_->addSubview(bar);
    // Both start with no height. Their real frames must be set after they are filled, since the
    // scroll height is taken from them.
    for (auto* tabView : {&b1View_, &b2View_}) {
        *tabView = std::make_shared<platform::View>(Rect(0, y + 50, W, 0));
        (*tabView)->setBackgroundColor(platform::Color::clear());
        scrollView_->addSubview(*tabView);
    }
}

void QXPersonalHomePageViewController::butt(platform::Button& sender) { selectTab(sender.tag() - kFirstTabTag); }

// Marks the tab, shows its content view and fits the scroll height to it. The layouts call it
// last, because the frame of the content view must be final by then.
void QXPersonalHomePageViewController::selectTab(int index)
{
    for (int i = 0; i < 2; ++i) {
        const bool chosen = i == index;
        // On a page with one tab nothing carries the second tab's tags; the cast then gives null
        // and that step is skipped.
        if (auto icon = std::dynamic_pointer_cast<platform::ImageView>(scrollView_->viewWithTag(kFirstTabIconTag + i)))
            icon->setHighlighted(chosen);
        if (auto title = std::dynamic_pointer_cast<platform::Label>(scrollView_->viewWithTag(kFirstTabTitleTag + i)))
            title->setTextColor(chosen ? platform::Color::whiteColor() : QXData::readStr("555555"));
        if (auto button = std::dynamic_pointer_cast<platform::Button>(scrollView_->viewWithTag(kFirstTabTag + i))) {
            button->setSelected(chosen);
            // The chosen tab stops taking taps, so the switch isn't run again for the tab already
            // shown.
            button->setUserInteractionEnabled(!chosen);
        }
    }
    const double W = QXMakeView::screenWidth();
    platform::View::animate(kTabSwitchDuration, [this, index, W] {
        const Rect bar = bbview1_->frame();
        bbview1_->setFrame(Rect(index == 0 ? 0 : W / 2, bar.y(), bar.width(), bar.height()));
        b1View_->setHidden(index != 0);
        b2View_->setHidden(index == 0);
    });
    const Rect shown = (index == 0 ? b1View_ : b2View_)->frame();
    // Only the visible content counts, plus 20 points of margin: a view at 450 that is 300 high
    // gives a height of 770. Without this a short tab would keep the scroll range of a long one.
    scrollView_->setContentSize({W, shown.y() + shown.height() + 20});
}

// Adds a heading with its text to view and returns the y at which the next block starts. From y =
// 0, a text 50 high takes 35 to 85 and the result is 95. An empty text still leaves the heading
// and takes 45 points.
double QXPersonalHomePageViewController::tieTextBlock(platform::View& view, double y, const std::string& icon,
                                                      const std::string& heading, const std::string& text)
{
    const double W = QXMakeView::screenWidth();
    if (!icon.empty())
        view.addSubview(image(Rect(10, y + 9, 22, 22), icon));
    auto title = label(Rect(icon.empty() ? 10 : 30, y + 10, 120, 20), 14, QXData::readStr("555555"));
    title->setText(heading);
    view.addSubview(title);
    const double height = labelH(text);
    auto body = label(Rect(10, y + 35, W - 20, height), 12, QXData::readStr("737373"));
    body->setNumberOfLines(0);
    body->setText(text);
    view.addSubview(body);
    return y + height + 45;
}

// ---- measures

double QXPersonalHomePageViewController::labelW(const std::string& text)
{
    // No width limit, so the text is measured on one line. The size of 14 has to match the labels
    // in the students bar and the tabs, which are placed by this result.
    return QXDetailsPage::textWidth(text, 14, std::numeric_limits<double>::infinity());
}

// Measured at 22, the font size of the ratings, with 100 as the limit; the thumb beside a rating
// is placed by it.
double QXPersonalHomePageViewController::labelW1(const std::string& text) { return QXDetailsPage::textWidth(text, 22, 100); }

double QXPersonalHomePageViewController::labelH(const std::string& text)
{
    if (text.empty())
        return 0;
    // The fees and free times end with a line break. Measured for a label, a text ends with its
    // last line: the empty line after a final break is a text view's, for its caret; counted
    // here it leaves a blank line under each block.
    std::string_view shown = text;
    // The pair is tested first so that "\r\n" goes as one break. Only one break is removed: a text
    // ending in two keeps its blank line.
    if (shown.ends_with("\r\n"))
        shown.remove_suffix(2);
    else if (shown.ends_with('\n') || shown.ends_with('\r'))
        shown.remove_suffix(1);
    // Font 12 and the screen width less 20 are those of the body label in tieTextBlock; if they
    // differed, the lines would wrap at other places than measured. The 5 points are slack.
    return platform::TextMeasure::current().boundingSize(std::string(shown), platform::Font::systemFont(12), QXMakeView::screenWidth() - 20).height + 5;
}
