/*
 * Lays out the row of a bound venue once, in the constructor, with fixed sample texts that no
 * method here replaces. The shared parts come from QXUserRowParts, and the address, info line and
 * unbind button are added around them. After that, setXs only places the praise icon, and tell
 * carries taps on either button to the delegate with the cell's index path.
 */
#include "coach/QXBinEntCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/Screen.h"

using platform::Rect;

QXBinEntCell::QXBinEntCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    auto panel = std::make_shared<platform::View>(Rect(0, 0, W, 110));
    panel->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(panel);
    auto line = std::make_shared<platform::View>(Rect(0, 109.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    panel->addSubview(line);
    panel->addSubview(QXMakeView::image(Rect(0, 40, 30, 30), "25_tie_80x80_off"));
    parts_ = QXUserRowParts::build(*panel, 5, 120, [this] { tell(&QXBinEntCellDelegate::gzBut); }, 10);
    parts_.nameLab->setText("场馆名");
    // A venue row shows no badge, as with type 2 in QXBinDingCell::setNum.
    parts_.ma1Img->setHidden(true);

    panel->addSubview(QXMakeView::image(Rect(105, 68, 6.4, 8.8), "location_icon_small"));
    addressLab_ = QXMakeView::label(Rect(115, 65, W - 160, 15), 11, QXData::readStr("888888"));
    addressLab_->setText("中国北京朝阳区");
    panel->addSubview(addressLab_);
    infoLab_ = QXMakeView::label(Rect(105, 80, W - 150, 15), 11, QXData::readStr("888888"));
    infoLab_->setNumberOfLines(1);
    infoLab_->setText("30岁    男    执教8年\n传统武术套路，竞赛武术套路，散打");
    panel->addSubview(infoLab_);

    panel->addSubview(QXUserRowParts::unbindButton(kUnbindTag, [this] { tell(&QXBinEntCellDelegate::remCoach); }));
}

// Measures the praise text, so it must run again after that text changes. On a 375-point screen a
// text 40 wide puts the icon at x 308; its y is kept.
void QXBinEntCell::setXs()
{
    const double W = platform::Screen::main().bounds().width();
    const Rect icon = parts_.zanImgV->frame();
    parts_.zanImgV->setFrame(Rect(W - QXUserRowParts::labelW(parts_.baifLab->text()) - 27, icon.y(), 9.67, 9.67));
}

void QXBinEntCell::tell(void (QXBinEntCellDelegate::*method)(const platform::IndexPath&))
{
    // The delegate is held weakly: a tap after it has gone is dropped.
    if (auto delegate = delegate_.lock())
        ((*delegate).*method)(indexPath_);
}
