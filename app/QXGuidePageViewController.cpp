/*
 * Lays six full-screen pictures side by side in a paging scroll view with a skip button above
 * them. A tap on the button and a drag past the last picture both end in onBut, which stores a
 * flag for the running app version and pops the screen.
 */
#include "app/QXGuidePageViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXGuidePageViewController::viewDidLoad()
{
    // The base builds the header, so it has to run before the header can be hidden.
    QXLogViewController::viewDidLoad();
    navView()->setHidden(true);

    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();
    scrollView_ = std::make_shared<platform::ScrollView>(screen);
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    // The height of 0 leaves nothing to scroll vertically. With W = 320 the width is 1920.
    scrollView_->setContentSize({kPages * W, 0});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    for (int i = 1; i <= kPages; ++i) {
        auto picture = std::make_shared<platform::ImageView>(platform::Rect((i - 1) * W, 0, W, H));
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setImage(platform::Image::named(platform::format("loading_%d.jpg", i)));
        scrollView_->addSubview(picture);
    }

    auto skip = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    skip->setTitle("跳过");
    skip->titleLabel()->setFont(platform::Font::systemFont(15));
    skip->setTitleColor(platform::Color::rgb(0.9, 0.9, 0.9));
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    skip->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXGuidePageViewController>(weakSelf.lock()))
            self->onBut();
    }, platform::TouchUpInside);
    // Added to the screen's view after the scroll view, so it stays in its corner above the moving
    // pages.
    view()->addSubview(skip);
}

void QXGuidePageViewController::onBut()
{
    // Leaving twice (a skip during the last drag) must not pop the screen below the guide.
    if (left_)
        return;
    left_ = true;
    // The version is part of the key, so a new version finds no flag set.
    platform::UserDefaults::standardUserDefaults().setBool(
        platform::format("firstStart%@", platform::Bundle::shortVersionString()), true);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void QXGuidePageViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // With W = 320 the last page rests at 1600; the strict comparison lets it rest there, and 1601
    // leaves.
    if (scrollView.contentOffset().x > (kPages - 1) * platform::Screen::main().bounds().width())
        onBut();
}
