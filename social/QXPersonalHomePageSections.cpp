// The course and activity sections of coach and venue home pages: a grey head with the title and
// "更多+", then one 100-point card per item, each opening the item.
#include "social/QXPersonalHomePageViewController.h"

#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

using platform::Json;
using platform::Rect;

constexpr double kCardHeight = 100;
constexpr double kSectionHead = 25;

std::string field(const Json& row, const char* key) { return QXDetailsPage::text(row, key); }

void addText(platform::View& card, Rect frame, double size, const char* color, const std::string& text,
             platform::TextAlignment alignment = platform::TextAlignment::Left)
{
    auto label = QXMakeView::label(frame, size, QXData::readStr(color), alignment);
    label->setText(text);
    card.addSubview(label);
}

void addIcon(platform::View& card, Rect frame, const char* name) { card.addSubview(QXMakeView::image(frame, name)); }

// The word and the badge come from the same level number, so they always agree.
void addLevel(platform::View& card, Rect text, Rect badge, const Json& row)
{
    const int level = platform::intValue(platform::valueForKey(row, "level"));
    addText(card, text, 10, "888888", QXCourseLevel::word(level));
    addIcon(card, badge, QXCourseLevel::imageName(level).c_str());
}

// A range of two dates shows as its start and "起".
std::string startDay(const std::string& day) { return QXDetailsPage::titleFor(day, 12, 10, "起"); }

// What sets one kind of section apart: the key of its list in the details, its title, the tag of
// its "更多+" button and the tag of its first card. Later cards count up from firstTag.
struct SectionLook {
    const char* list;
    const char* title;
    int moreTag;
    int firstTag;
};

} // namespace

// Adds one section at y and returns where the next may start. With no items it adds nothing, not
// even the head, and returns y as it came. Three items take 25 + 3 * 100 = 325 points.
double QXPersonalHomePageViewController::tieSection(platform::View& view, double y, SectionKind kind, SectionStyle style)
{
    // Indexed by the value of kind, as is the table of handlers below. A new kind needs an entry
    // in both, at the position of its value, and a case in the switch.
    static const SectionLook looks[] = {{"offlines", "线下课程", kOfflineMoreTag, kFirstOfflineTag},
                                        {"courses", "线上课程", kOnlineMoreTag, kFirstCourseTag},
                                        {"activitys", "线下活动", kActivityMoreTag, kFirstActivityTag}};
    const SectionLook& look = looks[static_cast<int>(kind)];
    const Json& rows = QXDetailsPage::listOf(dataDic_, look.list);
    if (rows.empty())
        return y;
    const double W = QXMakeView::screenWidth();
    const double height = kSectionHead + kCardHeight * static_cast<double>(rows.size());
    auto section = std::make_shared<platform::View>(Rect(0, y, W, height));
    section->setBackgroundColor(platform::Color::rgb(0.6, 0.6, 0.6));
    view.addSubview(section);

    auto title = QXMakeView::label(Rect(10, 0, 200, kSectionHead), 11, platform::Color::whiteColor());
    title->setText(look.title);
    section->addSubview(title);
    auto more = std::make_shared<platform::Button>(Rect(W - 55, 2.5, 45, 20));
    more->setTitle("更多+");
    more->titleLabel()->setFont(platform::Font::systemFont(12));
    more->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    more->setTitleColor(QXData::readBStr("24c3be"), platform::ControlStateHighlighted);
    more->layer().cornerRadius = 2;
    more->layer().borderWidth = 0.5;
    more->layer().borderColor = platform::Color::whiteColor();
    more->setTag(look.moreTag);
    more->addTarget(this, action(&QXPersonalHomePageViewController::moreBut), platform::TouchUpInside);
    section->addSubview(more);

    static void (QXPersonalHomePageViewController::*const opens[])(platform::Button&) = {
        &QXPersonalHomePageViewController::offlines, &QXPersonalHomePageViewController::courses,
        &QXPersonalHomePageViewController::activitys};
    // Only a coach's online courses have a line above and below each card; everywhere else lines
    // just separate neighbours.
    const bool framed = kind == SectionKind::Online && style == SectionStyle::Coach;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        // Frames count from the top of the section, below its head: the first card is at 25, the
        // second at 125.
        auto card = QXDetailsPage::panel(Rect(0, kSectionHead + kCardHeight * static_cast<double>(i), W, kCardHeight));
        section->addSubview(card);
        // The cover goes in before the rest because tieCourseCard puts its play icon on top of it.
        tieCover(*card, row, kind == SectionKind::Offline);
        switch (kind) {
        case SectionKind::Offline: tieOfflineCard(*card, row, style); break;
        case SectionKind::Online: tieCourseCard(*card, row, style); break;
        case SectionKind::Activity: tieActivityCard(*card, row); break;
        }
        if (framed)
            card->addSubview(QXDetailsPage::line(Rect(0, 0, W, 0.5)));
        // Outside framed sections the last card gets no line, so a section with one card has none
        // at all.
        if (framed || i + 1 < rows.size())
            card->addSubview(QXDetailsPage::line(Rect(0, kCardHeight - 0.5, W, 0.5)));
        // Added last, so it lies over the card's contents and takes the tap wherever it lands. The
        // tag holds the item's index; since selectTab looks up its views by tag in the same scroll
        // view, these numbers must stay clear of the tab tags.
        auto button = QXMakeView::shadeButton(card->bounds());
        button->setTag(look.firstTag + static_cast<int>(i));
        button->addTarget(this, action(opens[static_cast<int>(kind)]), platform::TouchUpInside);
        card->addSubview(button);
    }
    return y + height;
}

// Fills the left third of the card with the picture and puts the price or the 免费 badge on it.
// These are children of the cover, so their frames count from its corner, and they are 10 points
// from its right edge.
void QXPersonalHomePageViewController::tieCover(platform::View& card, const Json& row, bool offline)
{
    const double third = QXMakeView::screenWidth() / 3;
    // At 90 points high from y = 5, the cover leaves 5 points above and below it in the 100-point
    // card.
    auto cover = std::make_shared<platform::ImageView>(Rect(0, 5, third, 90));
    cover->setContentMode(platform::ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    cover->setBackgroundColor(platform::Color::blackColor());
    platform::ImageCache::setImageWithURL(*cover, field(row, "imgUrl"), platform::Image::named("qx_bj"));
    card.addSubview(cover);
    if (platform::boolValue(platform::valueForKey(row, "isCharge"))) {
        addText(*cover, Rect(third - 90, 70, 80, 15), 13, "24C3BE", platform::format("￥%@", field(row, "price")),
                platform::TextAlignment::Right);
        // The trial badge is for offline courses that cost something; a free course never gets as
        // far as this check.
        if (offline && platform::boolValue(platform::valueForKey(row, "isExperience")))
            addIcon(*cover, Rect(10, 5, 49.76, 15), "free_trail_label");
        return;
    }
    auto free = QXMakeView::label(Rect(third - 50, 70, 40, 15), 11, platform::Color::whiteColor(), platform::TextAlignment::Center);
    free->setText("免费");
    free->setBackgroundColor(platform::Color::rgb(0.0745, 0.549, 0.263));
    free->layer().cornerRadius = 3;
    // Clipping makes the green background follow the rounded corners.
    free->setClipsToBounds(true);
    cover->addSubview(free);
}

// Puts the percentage, thumb and vote count at the right edge. votesY is left to the caller
// because the count sits at 27 on an offline card and at 30 on an online one.
void QXPersonalHomePageViewController::tieRating(platform::View& card, const Json& row, SectionStyle style, double votesY)
{
    const double W = QXMakeView::screenWidth();
    // A coach's rate is read as a number and rounded, a venue's is printed as it came: 96.4 shows
    // as "96%" on a coach's page and as "96.4%" on a venue's.
    const std::string rate = style == SectionStyle::Coach
                                 ? platform::format("%.0f%%", platform::floatValue(platform::valueForKey(row, "greatRate")))
                                 : platform::format("%@%%", field(row, "greatRate"));
    auto rating = QXMakeView::label(Rect(W - 95, 5, 80, 22), 22, platform::Color::redColor(), platform::TextAlignment::Right);
    rating->setText(rate);
    card.addSubview(rating);
    // Placed by the width of the text, as in the page header: the thumb ends 3.4 points before the
    // right-aligned percentage begins.
    addIcon(card, Rect(W - labelW1(rate) - 30, 12.2, 11.6, 11.6), "vote_like_icon");
    addText(card, Rect(W - 95, votesY, 80, 15), 11, "555555", platform::format("%@人投票", field(row, "peopreNum")),
            platform::TextAlignment::Right);
}

// Lays the details out to the right of the cover, whose right edge is x. The rows are fixed at
// about 10, 35, 50 and 75 points, so a missing field leaves a gap and moves nothing else.
void QXPersonalHomePageViewController::tieOfflineCard(platform::View& card, const Json& row, SectionStyle style)
{
    const double W = QXMakeView::screenWidth();
    const double x = W / 3;
    tieRating(card, row, style, 27);
    // The name ends 124.5 points before the right edge, which keeps it clear of the rating label
    // that starts at 95 and leaves 29.5 points between them for the thumb.
    addText(card, Rect(x + 10, 10, W - x - 134.5, 20), 14, "24C3BE", field(row, "name"));
    addIcon(card, Rect(x + 10, 33, 11.2, 10.4), "calendar_icon");
    addText(card, Rect(x + 24, 35, 100, 10), 9, "777777", startDay(field(row, "teaching_day")));
    addIcon(card, Rect(x + 110, 34, 11.16, 11.52), "time_icon");
    addText(card, Rect(x + 123, 35, 100, 10), 9, "777777", field(row, "teaching_time"));
    addLevel(card, Rect(x + 10, 50, 40, 20), Rect(x + 35, 55, 25.5, 10.1), row);
    addIcon(card, Rect(x + 75, 55, 5.94, 8.91), "attend_ppl");
    addText(card, Rect(x + 85, 50, W - x - 105, 20), 10, "888888", platform::format("还剩%@个名额", field(row, "werePlaces")));
    addIcon(card, Rect(x + 10, 75, 8.91, 10.23), "duraion_icon");
    addText(card, Rect(x + 22, 75, 100, 10), 10, "888888", field(row, "longTime"));
    // The row isn't asked for a number of lessons: it is the count of entries worked out from the
    // course's days, weekdays and time.
    const size_t lessons = QXData::calculationOfClassDayWeekTime(field(row, "teaching_day"), field(row, "teaching_week"),
                                                                 field(row, "teaching_time"))
                               .size();
    addIcon(card, Rect(x + 70, 75, 9.9, 9.9), "course_number_icon");
    addText(card, Rect(x + 83, 75, 100, 10), 10, "888888", platform::format("%lu个课时", lessons));
    addIcon(card, Rect(x + 140, 75, 6.4, 8.8), "location_icon_small");
    // Takes what is left of the line and ends 10 points before the card's edge.
    addText(card, Rect(x + 150, 75, W - x - 160, 10), 10, "888888", field(row, "address"));
}

void QXPersonalHomePageViewController::tieCourseCard(platform::View& card, const Json& row, SectionStyle style)
{
    const double W = QXMakeView::screenWidth();
    const double x = W / 3;
    // Centres the play icon on the cover: with x at 125 it runs from 50 to 75 across, and from
    // 37.5 to 62.5 down the 100-point card.
    addIcon(card, Rect((x - 25) / 2, 37.5, 25, 25), "video_play");
    tieRating(card, row, style, 30);
    addText(card, Rect(x + 15, 15, W - x - 75, 15), 15, "24C3BE", field(row, "name"));
    addLevel(card, Rect(x + 15, 35, 40, 20), Rect(x + 40, 40, 27.2, 10.8), row);
    addIcon(card, Rect(x + 15, 62, 13.5, 15.5), "duraion_icon");
    addText(card, Rect(x + 34, 60, 80, 20), 12, "888888", field(row, "longTime"));
    addIcon(card, Rect(x + 100, 65, 18.5, 11), "video_icon");
    addText(card, Rect(x + 123, 60, 80, 20), 12, "888888", platform::format("%@个视频", field(row, "videoNum")));
}

// An activity has no rating and no level, so the name may run to 40 points from the right edge. No
// style is passed, since only the venue layout shows activities.
void QXPersonalHomePageViewController::tieActivityCard(platform::View& card, const Json& row)
{
    const double W = QXMakeView::screenWidth();
    const double x = W / 3;
    addText(card, Rect(x + 10, 10, W - x - 50, 20), 14, "24C3BE", field(row, "name"));
    // The details fill rows of 20 points starting at 30, 50 and 70. Each icon has its own y,
    // chosen so that its middle lies close to that of its row at 40, 60 or 80.
    addIcon(card, Rect(x + 10, 34, 11.2, 10.4), "calendar_icon");
    addText(card, Rect(x + 24, 30, 100, 20), 10, "777777", field(row, "day"));
    addIcon(card, Rect(x + 110, 35, 5.94, 8.91), "attend_ppl");
    addText(card, Rect(x + 120, 30, W - x - 130, 20), 10, "777777", platform::format("还剩%@个名额", field(row, "remainingPlaces")));
    addIcon(card, Rect(x + 10, 54, 8.91, 10.23), "duraion_icon");
    addText(card, Rect(x + 22, 50, W - x - 35, 20), 10, "777777", field(row, "time"));
    addIcon(card, Rect(x + 10, 76, 6.4, 8.8), "location_icon_small");
    addText(card, Rect(x + 22, 70, W - x - 35, 20), 10, "777777", field(row, "address"));
}
