/*
 * Builds a show card once and refills it for each show. The constructor creates the views with
 * provisional frames and texts; setData then writes the real values and stacks the parts
 * downwards, since the text and the place change the height. rowHeight computes the same sum
 * without a cell, so a change to the stacking in one has to be made in the other too. Taps on the
 * more buttons and the counts bar go to the weakly held delegate, with the index path the list
 * last set.
 */
#include "social/QXShowCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::Rect;
using QXMakeView::image;
using QXMakeView::label;

// These heights feed both setData and rowHeight, which keeps card and row in step.
constexpr double kPictureHeight = 250;
// Counted only when there is an address: a 15-point line with 10 points above it and 10 below.
constexpr double kPlaceHeight = 35;
constexpr double kCountsHeight = 40;
// Longer texts are cut off by the label at this height.
constexpr double kMostTextHeight = 70;

std::shared_ptr<platform::View> line(Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(QXData::readStr("CCCCCC"));
    return view;
}

// Where the picture starts: below the text (and its margins), or below the head alone.
double textBottom(const std::string& content, double width)
{
    // The text starts at 60, under the head, and keeps 10 points of margin below it. A text 22
    // high ends at 82, so the picture starts at 92; without a text the picture starts at 60.
    return QXShowCell::textHeight(content, width) + (content.empty() ? 60 : 70);
}

} // namespace

QXShowCell::QXShowCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    setBackgroundColor(platform::Color::clear());

    // The white card is a sibling behind the other views, not their parent. It has to be added
    // first to stay behind them, and its height does not follow them: setData sets it at the end.
    bView_ = std::make_shared<platform::View>(Rect(0, 0, W, 300));
    bView_->setBackgroundColor(platform::Color::whiteColor());
    bView_->addSubview(line(Rect(0, 0, W, 0.5)));
    contentView()->addSubview(bView_);

    tieAuthor(W);
    tieShow(W);
    tieCounts(W);
}

void QXShowCell::tieAuthor(double W)
{
    headImg_ = image(Rect(20, 10, 40, 40), "qx_head");
    // Half of the 40-point side, which makes the head a circle once the view clips.
    headImg_->layer().cornerRadius = 20;
    headImg_->layer().borderWidth = 1;
    headImg_->layer().borderColor = QXData::readStr("24c3be");
    headImg_->setClipsToBounds(true);
    contentView()->addSubview(headImg_);

    nameLab_ = label(Rect(70, 10, 200, 20), 14, QXData::readStr("24c3be"));
    nameLab_->setText("教练名");
    contentView()->addSubview(nameLab_);
    ma1Img_ = image(Rect(130, 12.8, 13.2, 10.4), "coach_icon");
    contentView()->addSubview(ma1Img_);
    ma2Img_ = image(Rect(150, 12.672, 13.32, 10.656), "grade");
    contentView()->addSubview(ma2Img_);

    timeLab_ = label(Rect(70, 30, 200, 20), 10, QXData::readBStr("888888"));
    timeLab_->setText("2小时前");
    contentView()->addSubview(timeLab_);

    // A wide invisible area around the small more icon, both doing the same.
    auto moreArea = std::make_shared<platform::Button>(Rect(W - 50, 10, 50, 40));
    moreArea->setImage(QXData::colorImage(platform::Color::clear()));
    moreArea->setTag(kMoreAreaTag);
    // The button sits inside this cell, so the handler captures a plain this; an owning pointer
    // would form a cycle that keeps the cell alive.
    moreArea->addTarget(this, [this](platform::Control&) { moreBut(); }, platform::TouchUpInside);
    contentView()->addSubview(moreArea);
    auto more = std::make_shared<platform::Button>(Rect(W - 30, 20, 20, 20));
    more->setImage(platform::Image::named("more_options"));
    more->setTag(kMoreButtonTag);
    more->addTarget(this, [this](platform::Control&) { moreBut(); }, platform::TouchUpInside);
    contentView()->addSubview(more);
}

void QXShowCell::tieShow(double W)
{
    contLab_ = label(Rect(10, 60, W - 20, 40), 14, QXData::readStr("555555"));
    contLab_->setNumberOfLines(0);
    contentView()->addSubview(contLab_);

    bjImg_ = image(Rect(0, 100, W, kPictureHeight), "qx_bj");
    // Filling the frame without distortion can make the picture larger than it, so the view has to
    // clip or the picture would cover the text and the place.
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    contentView()->addSubview(bjImg_);
    // A child of the picture, so it moves along when setData moves the picture. At y 100 and 50
    // high it is centred in the 250-point height.
    spImg_ = image(Rect((W - 50) / 2, 100, 50, 50), "video_play_icon");
    bjImg_->addSubview(spImg_);

    wzImg_ = image(Rect(20, 360, 8.5, 11.25), "hot_location");
    contentView()->addSubview(wzImg_);
    wzLab_ = label(Rect(35, 360, 200, 15), 10, QXData::readBStr("666666"));
    wzLab_->setText("中国 北京 朝阳区");
    contentView()->addSubview(wzLab_);
}

// The icons and labels are not kept in fields: layOutCounts finds them again by tag, 500 to 502
// for icons and 600 to 602 for labels, so both methods must agree on tags and order.
void QXShowCell::tieCounts(double W)
{
    dView_ = std::make_shared<platform::View>(Rect(0, 385, W, kCountsHeight));
    dView_->setBackgroundColor(platform::Color::clear());
    contentView()->addSubview(dView_);
    // The lower line starts at 39.5 so that its 0.5 points end exactly at the bar's 40.
    for (double y : {0.0, 39.5})
        dView_->addSubview(line(Rect(0, y, W, 0.5)));
    for (double x : {W / 3, 2 * W / 3})
        dView_->addSubview(line(Rect(x, 0, 0.5, kCountsHeight)));

    for (int i = 0; i < 3; ++i) {
        auto icon = image(Rect(i * W / 3 + 30, 10, 20, 20), platform::format("show_home_%d", i + 1));
        icon->setTag(kFirstCountIconTag + i);
        dView_->addSubview(icon);
        auto count = label(Rect(i * W / 3 + 50, 10, 100, 20), 14, QXData::readStr("555555"));
        count->setText("123");
        count->setTag(kFirstCountLabelTag + i);
        dView_->addSubview(count);
    }

    // Added last to lie over the icons and labels, so a tap anywhere on the bar counts as one and
    // the same tap.
    auto bar = QXMakeView::shadeButton(Rect(0, 0, W, kCountsHeight));
    bar->addTarget(this, [this](platform::Control&) { plBut(); }, platform::TouchUpInside);
    dView_->addSubview(bar);
}

// Cells are reused, so each call has to set everything that depends on the show, including showing
// again what the previous show had hidden.
void QXShowCell::setData(const platform::Json& show)
{
    using platform::valueForKey;
    const double W = QXMakeView::screenWidth();

    timeLab_->setText(time(platform::format("%@", valueForKey(show, "time"))));
    platform::ImageCache::setImageWithURL(*headImg_, platform::stringValue(valueForKey(show, "headUrl")),
                                          platform::Image::named("qx_head"));

    const int userType = platform::intValue(valueForKey(show, "userType"));
    ma1Img_->setHidden(userType != 1);
    ma2Img_->setHidden(!platform::boolValue(valueForKey(show, "isRz")));
    // Venues go by their name, everybody else by their nickname.
    nameLab_->setText(platform::stringValue(valueForKey(show, userType == 2 ? "name" : "nickname")));

    spImg_->setHidden(!platform::boolValue(valueForKey(show, "isVideo")));
    platform::ImageCache::setImageWithURL(*bjImg_, platform::stringValue(valueForKey(show, "imgUrl")),
                                          platform::Image::named("qx_bj"));
    const std::string address = platform::stringValue(valueForKey(show, "address"));
    wzLab_->setText(address);

    // Top to bottom, each part below the one before: text, picture, place, counts.
    const std::string content = platform::stringValue(valueForKey(show, "content"));
    contLab_->setHidden(content.empty());
    contLab_->setText(content);
    // The width must be the one passed to textBottom below, or the picture would not start 10
    // points under the text.
    contLab_->setFrame(Rect(10, 60, W - 20, textHeight(content, W - 20)));
    double y = textBottom(content, W - 20);
    bjImg_->setFrame(Rect(0, y, W, kPictureHeight));
    y += kPictureHeight;
    wzImg_->setHidden(address.empty());
    wzLab_->setHidden(address.empty());
    // Without an address y stays where it is and the counts bar moves up to the picture's lower
    // edge. The old frames of the place views may remain, as both are hidden.
    if (!address.empty()) {
        const Rect mark = wzImg_->frame();
        wzImg_->setFrame(Rect(20, y + 10, mark.width(), mark.height()));
        wzLab_->setFrame(Rect(30, y + 10, W - 45, 15));
        y += kPlaceHeight;
    }
    dView_->setFrame(Rect(0, y, W, kCountsHeight));
    // y is now the top of the counts bar, so the card ends at its bottom. With no text and no
    // address that is 60 + 250 + 40 = 350.
    bView_->setFrame(Rect(0, 0, W, y + kCountsHeight));

    layOutCounts(show);
    // Measures the name label's text, so it has to run after the name is set above.
    layOutName();
}

// Each count sits with its icon in the middle of its third of the bar.
void QXShowCell::layOutCounts(const platform::Json& show)
{
    const double W = QXMakeView::screenWidth();
    const char* keys[] = {"forwarding", "comments", "praiseNum"};
    for (int i = 0; i < 3; ++i) {
        // A count the row lacks reads 0.
        const std::string text = std::to_string(platform::longLongValue(platform::valueForKey(show, keys[i])));
        // Centres the 20-point icon and the count as one group. On a 375-point screen a third is
        // 125; a count 25 wide leaves 80, so the group starts 40 into its third.
        const double x = i * W / 3 + (W / 3 - 20 - labelW(text)) / 2;
        dView_->viewWithTag(kFirstCountIconTag + i)->setFrame(Rect(x, 10, 20, 20));
        auto count = std::static_pointer_cast<platform::Label>(dView_->viewWithTag(kFirstCountLabelTag + i));
        count->setFrame(Rect(x + 20, 10, W / 3 - 25, 20));
        count->setText(text);
    }
}

// Shrinks the name label to its text and puts the badges right behind it. The second badge keeps
// its gap of 20 even when the first is hidden.
void QXShowCell::layOutName()
{
    const Rect name = nameLab_->frame();
    const double width = labelW(nameLab_->text());
    nameLab_->setFrame(Rect(name.x(), name.y(), width, 15));
    const double right = name.x() + width;
    // The first badge is 13.2 wide and ends 18.2 after the name, which leaves 1.8 before the
    // second.
    for (auto& [badge, gap] : {std::pair{ma1Img_, 5.0}, std::pair{ma2Img_, 20.0}}) {
        const Rect frame = badge->frame();
        badge->setFrame(Rect(right + gap, frame.y(), frame.width(), frame.height()));
    }
}

// Does nothing when no delegate is set or the delegate is gone. The index path is whatever the
// list last set, so it must be renewed whenever the cell is given to another row.
void QXShowCell::moreBut()
{
    if (auto listener = delegate())
        listener->onClickIndexPathToTag(indexPath_, 1);
}

void QXShowCell::plBut()
{
    if (auto listener = delegate())
        listener->onClickIndexPathToTag(indexPath_, 2);
}

// A second call finds neither tag and changes nothing. setData does not bring the buttons back, so
// a reused cell stays without them.
void QXShowCell::remMore()
{
    for (int tag : {kMoreAreaTag, kMoreButtonTag}) {
        if (auto button = contentView()->viewWithTag(tag))
            button->removeFromSuperview();
    }
}

// Each limit is exclusive and names the upper bound, not the exact age: 130 seconds reads "10分钟内"
// and 5400 read "2小时内". A time ahead of the clock gives a negative age and reads "刚刚".
std::string QXShowCell::time(const std::string& seconds)
{
    const long long then = platform::longLongValue(std::string_view(seconds));
    const double ago = std::trunc(platform::RunLoop::main().now() - static_cast<double>(then));
    if (ago < 10)
        return "刚刚";
    if (ago < 60)
        return "1分钟内";
    if (ago < 120)
        return "2分钟内";
    if (ago < 600)
        return "10分钟内";
    if (ago < 3600)
        return "1小时内";
    if (ago < 7200)
        return "2小时内";
    if (ago < 86400)
        return "1天内";
    return platform::DateFormatter("MM-dd HH:mm").format(static_cast<double>(then));
}

double QXShowCell::labelW(const std::string& text)
{
    // Leaves room in a third of the screen for the 20-point icon and 5 points more. The same limit
    // holds for names: 100 points on a 375-point screen.
    const double most = QXMakeView::screenWidth() / 3 - 25;
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), most);
}

double QXShowCell::labelH(const std::string& text) { return textHeight(text, QXMakeView::screenWidth() - 20); }

double QXShowCell::textHeight(const std::string& text, double width)
{
    if (text.empty())
        return 0;
    // The two branches meet at 65, where measured + 5 reaches 70, so the height never jumps: 64
    // gives 69, and 65 or more gives 70.
    const double measured = platform::TextMeasure::current().boundingSize(text, platform::Font::systemFont(14), width).height;
    return measured < 65 ? measured + 5 : kMostTextHeight;
}

// Must mirror the stacking in setData, which measures the text at the screen width less 20; with
// that same textWidth the row is exactly 10 points higher than the card. A text 22 high with an
// address gives 92 + 250 + 35 + 40 + 10 = 427.
double QXShowCell::rowHeight(const platform::Json& show, double textWidth)
{
    const std::string content = platform::stringValue(platform::valueForKey(show, "content"));
    const bool hasPlace = !platform::stringValue(platform::valueForKey(show, "address")).empty();
    return textBottom(content, textWidth) + kPictureHeight + (hasPlace ? kPlaceHeight : 0) + kCountsHeight + 10;
}
