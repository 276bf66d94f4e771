/*
 * Draws one user row that is laid out once and refilled on each reuse. The constructor places the
 * card, the shared parts and the labels with sample texts; setDic then overwrites them from a
 * record and switches between the venue and the person layout. A tap on the button runs gzBut,
 * which reports the index path last set, so a list sets that path anew whenever it reuses a cell.
 */
#include "coach/QXPopCoachCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Screen.h"

using platform::Rect;

QXPopCoachCell::QXPopCoachCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    auto card = QXMakeView::card(Rect(0, 10, W, 100));
    contentView()->addSubview(card);
    // The button lives inside the cell, so the cell is there whenever it is tapped.
    parts_ = QXUserRowParts::build(*card, 0, 130, [this] { gzBut(); });

    infoLab_ = QXMakeView::label(Rect(95, 60, W - 110, 30), 11, QXData::readStr("888888"));
    infoLab_->setNumberOfLines(2);
    infoLab_->setText("30岁    男    执教8年\n传统武术套路，竞赛武术套路，散打");
    card->addSubview(infoLab_);
    addressImg_ = QXMakeView::image(Rect(95, 60, 6.4, 8.8), "location_icon_small");
    card->addSubview(addressImg_);
    addressLab_ = QXMakeView::label(Rect(105, 60, W - 120, 10), 10, QXData::readStr("888888"));
    addressLab_->setText("中国。北京朝阳市。。。。。。。。。。。");
    card->addSubview(addressLab_);
}

void QXPopCoachCell::setDic(const platform::Json& row)
{
    using platform::valueForKey;
    const double W = platform::Screen::main().bounds().width();
    parts_.fill(row, "qx_bj");
    parts_.nameLab->setText(platform::stringValue(valueForKey(row, "nickname")));
    // Both branches set the info frame and the visibility below is set either way, because a
    // reused cell may still carry the other kind's layout. A venue's info line starts at 75, which
    // leaves 60 to 70 to the address.
    const bool venue = platform::intValue(valueForKey(row, "userType")) == 2;
    if (venue) {
        infoLab_->setFrame(Rect(95, 75, W - 110, 15));
        infoLab_->setText(platform::stringValue(valueForKey(row, "sign")));
        addressLab_->setText(platform::stringValue(valueForKey(row, "address")));
        parts_.nameLab->setText(platform::stringValue(valueForKey(row, "name")));
    } else {
        const char* sex = platform::intValue(valueForKey(row, "sex")) == 1 ? "男" : "女";
        // Age 30, sex 1 and years 8 give "30岁  男   执教8年", with the "sign" on the second line.
        infoLab_->setText(platform::format("%@岁  %@   执教%@年\n%@", valueForKey(row, "age"), sex, valueForKey(row, "years"),
                                           valueForKey(row, "sign")));
        infoLab_->setFrame(Rect(95, 60, W - 110, 30));
    }
    addressLab_->setHidden(!venue);
    addressImg_->setHidden(!venue);
    parts_.ma1Img->setHidden(!platform::boolValue(valueForKey(row, "isCoach")));
}

void QXPopCoachCell::setBd()
{
    auto& button = *parts_.gzBut;
    button.setBackgroundImage(QXData::colorImage(QXData::readStr("24C3BE")));
    button.setTitle("绑定");
    button.titleLabel()->setFont(platform::Font::systemFont(13));
    button.layer().cornerRadius = 3;
    button.setClipsToBounds(true);
}

void QXPopCoachCell::gzBut()
{
    // The delegate is held weakly: once it is gone, a tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->gz(indexPath_);
}
