/*
 * Pages through pictures at full width, with a selection mark on each page and a header for going
 * back or confirming. Selection lives in xzArr_, a working copy of chooseArr_ indexed like
 * imageArr_; a tap on a mark flips its flag, and the count in the confirm title is then worked out
 * again. Back gives the flags to the delegate, whereas confirm gives the chosen images to deT()
 * and leaves the picker as well. Marks and header buttons are told apart by their tags.
 */
#include "media/QXDtImageViewController.h"

#include "common/QXData.h"
#include "media/QXImageViewController.h"
#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace {

// Also the top of the marks while the header is shown, which places them directly beneath it.
constexpr double kHeaderHeight = 64;
constexpr double kMarkSide = 44;
constexpr double kToggleDuration = 0.2;

} // namespace

void QXDtImageViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::whiteColor());
    // Taps change this copy and leave chooseArr_ as it was passed in.
    xzArr_ = chooseArr_;
    addPages();
    // Runs after addPages() so the header lies above the pages, and before tjYxuan(), which writes
    // to the confirm button created here.
    tieNav();
    tjYxuan();
    addTapGestureRecognizer();
}

void QXDtImageViewController::addPages()
{
    const platform::Rect bounds = view()->bounds();
    const double V = bounds.width();
    scrollView_ = std::make_shared<platform::ScrollView>(bounds);
    scrollView_->setPagingEnabled(true);
    // Three pictures on a 375-point screen give a width of 1125. The zero height leaves nothing to
    // scroll vertically.
    scrollView_->setContentSize({V * double(imageArr_.size()), 0});
    // Opens on the page at index dianJiNum_: index 2 at 375 points per page starts at 750.
    scrollView_->setContentOffset({V * double(dianJiNum_), 0});
    scrollView_->setBackgroundColor(platform::Color::blackColor());
    scrollView_->setUserInteractionEnabled(true);
    // The view tree holds the buttons and their handlers, so a strong capture would keep the
    // controller alive through its own view.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (size_t i = 0; i < imageArr_.size(); ++i) {
        auto picture = std::make_shared<platform::ImageView>(platform::Rect(double(i) * V, 0, V, bounds.height()));
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        // A null entry still gets a page and a mark, which keeps page numbers equal to array
        // indexes.
        picture->setImage(imageArr_[i] ? imageArr_[i]->thumbnail() : nullptr);
        scrollView_->addSubview(picture);

        // Sets the mark flush with the right edge of its own page: on page 0 of 375 points it
        // spans 331 to 375.
        auto mark = std::make_shared<platform::Button>(platform::Rect(double(i + 1) * V - kMarkSide, kHeaderHeight, kMarkSide, kMarkSide));
        mark->setBackgroundImage(platform::Image::named("qx_image_wxz.png"), platform::ControlStateNormal);
        mark->setBackgroundImage(platform::Image::named("qx_image_yxz.png"), platform::ControlStateSelected);
        // If there are fewer flags than pictures, the marks without one start unselected, and
        // onButton() ignores taps on them.
        mark->setSelected(i < xzArr_.size() && xzArr_[i]);
        // The offset lets onButton() recover the index by subtraction and dotap() find the mark by
        // tag.
        mark->setTag(kFirstMarkTag + int(i));
        mark->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXDtImageViewController>(weakSelf.lock()))
                self->onButton(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        scrollView_->addSubview(mark);
    }
    view()->addSubview(scrollView_);
}

void QXDtImageViewController::tieNav()
{
    const double V = view()->bounds().width();
    nV_ = std::make_shared<platform::View>(platform::Rect(0, 0, V, kHeaderHeight));
    nV_->setBackgroundColor(QXData::readStr("24C3BE"));
    // Ends exactly at the header's lower edge, 63.5 + 0.5 = 64; keep it in step with
    // kHeaderHeight.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 63.5, V, 0.5));
    line->setBackgroundColor(platform::Color::rgb255(218, 219, 220));
    nV_->addSubview(line);

    auto title = std::make_shared<platform::Label>(platform::Rect(100, 20, V - 200, 44));
    title->setText("选择图片");
    title->setFont(platform::Font::systemFont(18));
    title->setTextColor(platform::Color::whiteColor());
    title->setTextAlignment(platform::TextAlignment::Center);
    nV_->addSubview(title);

    auto back = std::make_shared<platform::Button>(platform::Rect(0, 20, 44, 44));
    back->setTag(kBackTag);
    back->setBackgroundImage(platform::Image::named("back_icon"), platform::ControlStateNormal);
    back->addTarget(this, onClickAction(), platform::TouchUpInside);
    nV_->addSubview(back);

    QdButton_ = std::make_shared<platform::Button>(platform::Rect(V - 64, 20, 64, 44));
    QdButton_->setTag(kConfirmTag);
    QdButton_->setTitleColor(platform::Color::whiteColor());
    QdButton_->titleLabel()->setFont(platform::Font::systemFont(14));
    QdButton_->addTarget(this, onClickAction(), platform::TouchUpInside);
    nV_->addSubview(QdButton_);
    view()->addSubview(nV_);
}

void QXDtImageViewController::tjYxuan()
{
    // Counted afresh from the flags each time, so the number in the title cannot drift from the
    // selection.
    xzNum_ = std::count(xzArr_.begin(), xzArr_.end(), true);
    QdButton_->setTitle(platform::format("确定(%ld)", xzNum_), platform::ControlStateNormal);
}

void QXDtImageViewController::dotap()
{
    const double V = view()->bounds().width();
    // The header's position is the state: there is no separate flag, and y is -64 while it is
    // hidden. The value describes the header before this toggle.
    const bool hidden = nV_->frame().y() < 0;
    auto header = nV_;
    auto pages = scrollView_;
    const size_t count = imageArr_.size();
    platform::View::animate(kToggleDuration, [header, pages, count, hidden, V] {
        header->setFrame(platform::Rect(0, hidden ? 0 : -kHeaderHeight, V, kHeaderHeight));
        for (size_t i = 0; i < count; ++i) {
            if (auto mark = pages->viewWithTag(kFirstMarkTag + int(i))) {
                const platform::Rect frame = mark->frame();
                // Marks move to 20 as the header leaves and return to 64, below it, when it comes
                // back.
                mark->setFrame(platform::Rect(frame.x(), hidden ? kHeaderHeight : 20, frame.width(), frame.height()));
            }
        }
    });
}

void QXDtImageViewController::onButton(platform::Button& sender)
{
    // A tag below kFirstMarkTag wraps to a huge unsigned value, which the range check then
    // rejects.
    const size_t index = size_t(sender.tag() - kFirstMarkTag);
    if (index >= xzArr_.size())
        return;
    // The limit stops new selections, while deselecting stays possible at the limit. If it were 9,
    // with yxNum_ at 4, a fifth pick here would pass (4 + 4 < 9) and a sixth would not.
    if (yxNum_ + xzNum_ < QXImageViewController::kMostPictures || sender.isSelected()) {
        // Flag and button flip together; they agree because addPages() set the button from the
        // same flag.
        xzArr_[index] = !xzArr_[index];
        sender.setSelected(!sender.isSelected());
        tjYxuan();
    } else {
        platform::Toast::show(platform::format("选择图片不能超过 %ld 张", xzNum_), view().get());
    }
}

void QXDtImageViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case kBackTag:
        // Going back hands over the flags by position, without building any images.
        if (auto picker = delegate())
            picker->chooseArr(xzArr_);
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kConfirmTag: confirm(); break;
    default: break;
    }
}

void QXDtImageViewController::confirm()
{
    std::vector<std::shared_ptr<platform::Image>> images;
    // Stops at the shorter array. Null pictures and missing thumbnails are skipped, so the
    // receiver may get fewer images than the title counts, in picture order, or an empty list.
    for (size_t i = 0; i < imageArr_.size() && i < xzArr_.size(); ++i) {
        if (!xzArr_[i] || !imageArr_[i])
            continue;
        if (auto thumbnail = imageArr_[i]->aspectRatioThumbnail())
            images.push_back(thumbnail);
    }
    // The receiver may drop the last outside reference to this screen, and returnToCaller() still
    // needs its members afterwards.
    auto keep = shared_from_this();
    if (auto receiver = deT())
        receiver->getImageArray(images);
    returnToCaller();
}

// Back to fhController, past the picker; without it on the stack, past the preview and the picker.
void QXDtImageViewController::returnToCaller()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    // Being set is not enough: the target must be on this stack before it can be popped to.
    if (fhController_ && std::find(stack.begin(), stack.end(), fhController_) != stack.end()) {
        navigation->popToViewControllerAnimated(fhController_, true);
        return;
    }
    // In a stack of home, picker and preview, this screen has index 2 and the target is index 0,
    // home. With fewer than two screens below it, the root is used instead.
    const auto here = std::find(stack.begin(), stack.end(), shared_from_this());
    if (here != stack.end() && here - stack.begin() >= 2)
        navigation->popToViewControllerAnimated(*(here - 2), true);
    else
        navigation->popToRootViewControllerAnimated(true);
}
