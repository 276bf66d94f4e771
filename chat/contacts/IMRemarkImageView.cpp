/*
 * Builds a picture with a translucent name band inside it, both sized once from the frame given to
 * the constructor. Setting the remark fills the band and also asks for that user's head picture,
 * while setImage puts in a picture directly.
 */
#include "chat/contacts/IMRemarkImageView.h"

#include "chat/contacts/UIImageViewHeadImage.h"
#include "chat/contacts/UILabelPrase.h"

IMRemarkImageView::IMRemarkImageView(platform::Rect frame) : View(frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const double d = h / 6;
    // A 60 by 60 frame gives d = 10, so the picture is 50 by 50 at (5, 10): 5 free on each side,
    // 10 on top and none below.
    imageView_ = std::make_shared<platform::ImageView>(platform::Rect(d / 2, d, w - d, h - d));
    imageView_->setClipsToBounds(true);
    imageView_->layer().cornerRadius = 5;
    addSubview(imageView_);

    const double iw = imageView_->frame().width();
    const double ih = imageView_->frame().height();
    remarkLabel_ = std::make_shared<platform::Label>(platform::Rect(0, ih - ih / 3, iw, ih / 3));
    remarkLabel_->setClipsToBounds(true);
    remarkLabel_->setNumberOfLines(0);
    remarkLabel_->setTextAlignment(platform::TextAlignment::Center);
    remarkLabel_->setFont(platform::Font::systemFont(10));
    remarkLabel_->setTextColor(platform::Color::whiteColor());
    remarkLabel_->setBackgroundColor(platform::Color::white(0.3, 0.5));
    // Being a child of the clipped picture, the band has its lower corners rounded along with it.
    imageView_->addSubview(remarkLabel_);
}

void IMRemarkImageView::setImage(std::shared_ptr<platform::Image> image)
{
    image_ = std::move(image);
    imageView_->setImage(image_);
}

void IMRemarkImageView::setRemark(const std::string& remark)
{
    remark_ = remark;
    UILabelPrase::setTextWithUsername(*remarkLabel_, remark);
    // This works on the image view alone, so image() still returns what setImage last received.
    UIImageViewHeadImage::imageWithUsernamePlaceholderImage(*imageView_, remark, nullptr);
}
