/*
 * Builds the 110-point user row once in the constructor; later calls only refill, move, hide or
 * remove its views. The shared user parts come from QXUserRowParts, and the row adds the bound
 * mark, address, info text and unbind button on a panel of its own. setDic writes the texts, while
 * setNum decides which parts show and where the info label sits. A tap on either button goes
 * through tell, which hands the delegate the index path last set on the cell.
 */
#include "coach/QXBinDingCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Screen.h"

using platform::Rect;

namespace {

// For a venue the info text is one 15-point line from y 80, which leaves y 65 to 80 to the address
// label. For anyone else it starts at 65 and is 30 high, room for two lines. Both frames end at y
// 95.
Rect infoFrame(bool venue)
{
    const double W = platform::Screen::main().bounds().width();
    return venue ? Rect(95, 80, W - 150, 15) : Rect(95, 65, W - 150, 30);
}

} // namespace

QXBinDingCell::QXBinDingCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    panel_ = std::make_shared<platform::View>(Rect(0, 0, W, 110));
    panel_->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(panel_);
    auto line = std::make_shared<platform::View>(Rect(0, 109.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    panel_->addSubview(line);

    auto mark = QXMakeView::image(Rect(0, 40, 30, 30), "25_tie_80x80_off");
    mark->setTag(kBoundMarkTag);
    panel_->addSubview(mark);
    // The buttons live inside the cell, so the cell is there whenever they are tapped.
    parts_ = QXUserRowParts::build(*panel_, 5, 120, [this] { tell(&QXBinDingCellDelegate::gzBut); });
    parts_.ring->setTag(kRingTag);

    auto location = QXMakeView::image(Rect(95, 68, 6.4, 8.8), "location_icon_small");
    location->setTag(kLocationTag);
    location->setHidden(true);
    panel_->addSubview(location);
    addressLab_ = QXMakeView::label(Rect(105, 65, W - 160, 15), 11, QXData::readStr("888888"));
    addressLab_->setText("中国北京朝阳区");
    addressLab_->setHidden(true);
    panel_->addSubview(addressLab_);
    infoLab_ = QXMakeView::label(infoFrame(false), 11, QXData::readStr("888888"));
    infoLab_->setNumberOfLines(2);
    infoLab_->setText("30岁    男    执教8年\n传统武术套路，竞赛武术套路，散打");
    panel_->addSubview(infoLab_);

    panel_->addSubview(QXUserRowParts::unbindButton(kUnbindTag, [this] { tell(&QXBinDingCellDelegate::remCoach); }));
}

void QXBinDingCell::setDic(const platform::Json& row)
{
    using platform::valueForKey;
    // Runs before the labels are set below, so the name and info chosen by user type are the ones
    // that stay.
    parts_.fill(row, "qx_head");
    // Type 2 shows its "name" and the bare "sign"; other types show the nickname and a composed
    // text, with the teaching years for type 1 only. Age 30, sex 2 and years 8 for type 1 give
    // "30岁   女    执教8年" with the sign on the second line.
    const int type = platform::intValue(valueForKey(row, "userType"));
    if (type == 2) {
        parts_.nameLab->setText(platform::stringValue(valueForKey(row, "name")));
        infoLab_->setText(platform::stringValue(valueForKey(row, "sign")));
    } else {
        parts_.nameLab->setText(platform::stringValue(valueForKey(row, "nickname")));
        // Only 2 gives 女; every other number gives 男.
        const char* sex = platform::intValue(valueForKey(row, "sex")) == 2 ? "女" : "男";
        if (type == 1)
            infoLab_->setText(platform::format("%@岁   %@    执教%@年\n%@", valueForKey(row, "age"), sex, valueForKey(row, "years"),
                                               valueForKey(row, "sign")));
        else
            infoLab_->setText(platform::format("%@岁   %@\n%@", valueForKey(row, "age"), sex, valueForKey(row, "sign")));
    }
    // Written for every type, even while the label is hidden; setNum decides whether it is seen.
    addressLab_->setText(platform::stringValue(valueForKey(row, "address")));
}

void QXBinDingCell::setremBut()
{
    // Nothing puts these two views back, so a cell stays without them when it is reused. A
    // repeated call finds no view and just sets the same frames again.
    for (int tag : {kUnbindTag, kBoundMarkTag}) {
        if (auto view = panel_->viewWithTag(tag))
            view->removeFromSuperview();
    }
    // The picture moves left into the room the mark had. The ring spans x 9 to 81 around the
    // picture's 10 to 80, one point on each side.
    parts_.ring->setFrame(Rect(9, 19, 72, 72));
    parts_.headImg->setFrame(Rect(10, 20, 70, 70));
}

void QXBinDingCell::setNum(int type)
{
    switch (type) {
    case 2: showParts(true, false, true, infoFrame(true)); break;
    case 1: showParts(true, true, false, infoFrame(false)); break;
    case 0: showParts(false, false, false, infoFrame(false)); break;
    // A reused row must not keep the look of the user it showed before.
    default: showParts(true, true, false, infoFrame(false)); break;
    }
}

void QXBinDingCell::showParts(bool figures, bool badge, bool address, Rect info)
{
    // The casts give the braced list one element type, which the loop needs.
    for (const auto& view : {std::static_pointer_cast<platform::View>(parts_.baifLab), std::static_pointer_cast<platform::View>(parts_.zanImgV),
                             std::static_pointer_cast<platform::View>(parts_.numPeoLab)})
        view->setHidden(!figures);
    parts_.ma1Img->setHidden(!badge);
    addressLab_->setHidden(!address);
    // The icon has no member and is found by its tag, without a null check, so it must stay in the
    // panel.
    panel_->viewWithTag(kLocationTag)->setHidden(!address);
    infoLab_->setFrame(info);
}

void QXBinDingCell::tell(void (QXBinDingCellDelegate::*method)(const platform::IndexPath&))
{
    // With no delegate set, or one already gone, the tap does nothing; otherwise the lock keeps it
    // alive during the call.
    if (auto delegate = delegate_.lock())
        ((*delegate).*method)(indexPath_);
}
