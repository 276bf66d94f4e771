/*
 * Lays out the parts shared by user rows and fills them from a JSON row. build comes first, since
 * fill and setXs work on the views it makes. fill leaves the name alone, and setXs measures the
 * name and percentage as they stand, so it belongs after both texts are set.
 */
#include "coach/QXUserRowParts.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Rect;

// left shifts the picture, name, badge and follow button only. The vote parts are placed from the
// screen width, which assumes a parent as wide as the screen.
QXUserRowParts QXUserRowParts::build(platform::View& parent, double top, double badgeX, std::function<void()> onFollow,
                                     double left)
{
    const double W = platform::Screen::main().bounds().width();
    QXUserRowParts parts;
    // The ring is 72 wide and the picture 70, both centred on left + 50, so one point of ring
    // shows all round; each radius is half its width.
    parts.ring = std::make_shared<platform::View>(Rect(left + 14, top + 14, 72, 72));
    parts.ring->setBackgroundColor(QXData::readStr("24C3BE"));
    parts.ring->layer().cornerRadius = 36;
    parent.addSubview(parts.ring);

    parts.headImg = QXMakeView::image(Rect(left + 15, top + 15, 70, 70), "qx_bj");
    parts.headImg->layer().cornerRadius = 35;
    parts.headImg->layer().borderWidth = 2;
    parts.headImg->layer().borderColor = platform::Color::whiteColor();
    parts.headImg->setClipsToBounds(true);
    parent.addSubview(parts.headImg);

    parts.nameLab = QXMakeView::label(Rect(left + 95, top + 10, 100, 20), 14, QXData::readStr("24C3BE"));
    parts.nameLab->setText("教练名");
    parent.addSubview(parts.nameLab);
    parts.ma1Img = QXMakeView::image(Rect(left + badgeX, top + 12.8, 13.2, 10.4), "coach_icon");
    parent.addSubview(parts.ma1Img);

    parts.baifLab = QXMakeView::label(Rect(W - 95, top + 10, 80, 15), 14, platform::Color::redColor(), platform::TextAlignment::Right);
    parts.baifLab->setText("10%");
    parent.addSubview(parts.baifLab);
    parts.zanImgV = QXMakeView::image(Rect(W - 60, top + 12.67, 9.67, 9.67), "vote_like_icon");
    parent.addSubview(parts.zanImgV);
    parts.numPeoLab = QXMakeView::label(Rect(W - 95, top + 25, 80, 15), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    parts.numPeoLab->setText("130人投票");
    parent.addSubview(parts.numPeoLab);

    parts.gzBut = std::make_shared<platform::Button>(Rect(left + 95, top + 35, 83.82, 19.8));
    parts.gzBut->setBackgroundImage(platform::Image::named("add_coach"));
    parts.gzBut->setBackgroundImage(platform::Image::named("add_coach_already"), platform::ControlStateSelected);
    // The button keeps this callback, so one that holds the row's owner strongly would form a
    // cycle. Calling an empty std::function throws, hence the check.
    parts.gzBut->addTarget(nullptr, [onFollow = std::move(onFollow)](platform::Control&) {
        if (onFollow)
            onFollow();
    }, platform::TouchUpInside);
    parent.addSubview(parts.gzBut);
    return parts;
}

void QXUserRowParts::fill(const platform::Json& row, const std::string& placeholder)
{
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*headImg, platform::stringValue(valueForKey(row, "headUrl")),
                                          platform::Image::named(placeholder));
    const bool followed = platform::boolValue(valueForKey(row, "isFocus"));
    gzBut->setSelected(followed);
    // A followed user can't be followed again from here. Both states are written on each call, so
    // a reused cell drops those of its previous row.
    gzBut->setUserInteractionEnabled(!followed);
    baifLab->setText(platform::format("%@%%", valueForKey(row, "greatRate")));
    numPeoLab->setText(platform::format("%@人投票", valueForKey(row, "peopleNum")));
}

void QXUserRowParts::setXs()
{
    const double W = platform::Screen::main().bounds().width();
    const double w = labelW(nameLab->text());
    const Rect name = nameLab->frame();
    nameLab->setFrame(Rect(name.x(), name.y(), w, 15));
    const Rect badge = ma1Img->frame();
    // The badge sits 5 points after the name: a name at x 95 measuring 60 puts it at 160.
    ma1Img->setFrame(Rect(name.x() + w + 5, badge.y(), badge.width(), badge.height()));
    const Rect icon = zanImgV->frame();
    // The percentage is right-aligned and ends at W - 15. With W 320 and a text 30 wide it starts
    // at 275, and the icon spans 263 to 272.67, just left of it.
    zanImgV->setFrame(Rect(W - labelW(baifLab->text()) - 27, icon.y(), 9.67, 9.67));
}

std::shared_ptr<platform::Button> QXUserRowParts::unbindButton(int tag, std::function<void()> onUnbind)
{
    const double W = platform::Screen::main().bounds().width();
    // The button is returned without a parent; the caller adds it to a view.
    auto unbind = std::make_shared<platform::Button>(Rect(W - 70, 80, 65, 20));
    unbind->setTag(tag);
    unbind->setTitle("解除绑定");
    unbind->titleLabel()->setFont(platform::Font::systemFont(12));
    unbind->setTitleColor(QXData::readStr("198985"));
    unbind->setTitleColor(QXData::readStr("888888"), platform::ControlStateHighlighted);
    unbind->addTarget(nullptr, [onUnbind = std::move(onUnbind)](platform::Control&) {
        if (onUnbind)
            onUnbind();
    }, platform::TouchUpInside);
    return unbind;
}

double QXUserRowParts::labelW(const std::string& text)
{
    // Measures at size 14, the font of the name and percentage labels; another size there would
    // misplace the badge and icon. The cap of 120 keeps a long name from pushing the badge further
    // right.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), 120.0);
}
