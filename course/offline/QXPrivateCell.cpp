/*
 * Builds the fixed layout of one booking row in the constructor and refills it through setDic for
 * the booking it is to show. Taps leave the cell through one shared button builder: each button is
 * given a pointer to the delegate method it stands for and calls it with the index path held at
 * the moment of the tap. The index path must therefore be set along with the data, since setDic
 * does not touch it.
 */
#include "course/offline/QXPrivateCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

QXPrivateCell::QXPrivateCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::whiteColor());

    headImg_ = QXMakeView::image(platform::Rect(10, 10, 40, 40), "qx_head");
    headImg_->layer().cornerRadius = 20;
    headImg_->layer().borderWidth = 1;
    headImg_->layer().borderColor = QXData::readStr("24C3BE");
    headImg_->setClipsToBounds(true);
    contentView()->addSubview(headImg_);

    nameLab_ = QXMakeView::label(platform::Rect(55, 10, W - 65, 20), 16, QXData::readStr("333333"));
    nameLab_->setText("称呼");
    contentView()->addSubview(nameLab_);
    contLab_ = QXMakeView::label(platform::Rect(55, 30, W - 65, 20), 13, QXData::readStr("777777"));
    contentView()->addSubview(contLab_);

    // Both buttons are 60 wide, so these offsets leave 10 between them and 10 at the right edge:
    // at a width of 375 they span 235 to 295 and 305 to 365.
    phoneBut_ = button(W - 140, "打电话", &QXPrivateCellDelegate::clickPhone);
    msgBut_ = button(W - 70, "发消息", &QXPrivateCellDelegate::clickMsg);

    // 84.5 plus 0.5 puts the line's lower edge at 85, the height of the row.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 84.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    contentView()->addSubview(line);
}

std::shared_ptr<platform::Button> QXPrivateCell::button(double x, const std::string& title,
                                                        void (QXPrivateCellDelegate::*tell)(const platform::IndexPath&))
{
    auto button = std::make_shared<platform::Button>(platform::Rect(x, 50, 60, 25));
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->setTitleColor(QXData::readStr("24C3BE"));
    button->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    button->layer().cornerRadius = 3;
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = QXData::readStr("198985");
    // The button lives inside the cell, so the cell is there whenever it is tapped.
    button->addTarget(this, [this, tell](platform::Control&) {
        // The delegate is held weakly, so a tap after it has gone does nothing.
        if (auto delegate = delegate_.lock())
            ((*delegate).*tell)(indexPath_);
    }, platform::TouchUpInside);
    contentView()->addSubview(button);
    return button;
}

void QXPrivateCell::setDic(const platform::Json& row)
{
    using platform::stringValue;
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*headImg_, stringValue(valueForKey(row, "headUrl")), platform::Image::named("qx_head"));
    nameLab_->setText(stringValue(valueForKey(row, "userName")));
    contLab_->setText(stringValue(valueForKey(row, "time")));
}
