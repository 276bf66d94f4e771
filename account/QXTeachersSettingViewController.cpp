/*
 * Builds the certification form in code and answers its taps. viewDidLoad puts up the navigation
 * button, the agreement bar and the scrolling form, then shuaxinScroll moves the lower rows down
 * to make room for the video picture. The steps share views by tag rather than by pointer:
 * addScrollV hands out the tags, and shuaxinScroll and the keyboard tap look them up again through
 * scrollView_. Taps on buttons tied to onClick are told apart there by tag.
 */
#include "account/QXTeachersSettingViewController.h"

#include "common/QXAgreementBar.h"
#include "common/QXData.h"
#include "common/QXWebViewController.h"
#include "net/QXServer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

namespace {

// The label comes back without a parent, so the caller sets what is special to it (alignment, line
// count, tag) and adds it to a view.
std::shared_ptr<platform::Label> label(platform::Rect frame, const std::string& text, platform::Color colour, double size)
{
    auto made = std::make_shared<platform::Label>(frame);
    made->setText(text);
    made->setTextColor(colour);
    made->setFont(platform::Font::systemFont(size));
    return made;
}

} // namespace

// The order matters. shiP_ must exist before shuaxinScroll shows it, and addScrollV must have
// built the tagged views before shuaxinScroll looks them up, as it uses most of them without a
// null check.
void QXTeachersSettingViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("教师认证");
    tieNav();
    shiP_ = QXData::colorImage(platform::Color::grayColor());
    zhengjian_ = QXData::colorImage(platform::Color::grayColor());
    addD();
    addScrollV();
    shuaxinScroll();
    addTapGestureRecognizer();
}

// Ties a button to the shared click action. The button needs its own tag, since onClick has
// nothing else to tell it by.
void QXTeachersSettingViewController::routeToOnClick(platform::Button& button)
{
    button.addTarget(this, onClickAction(), platform::TouchUpInside);
}

void QXTeachersSettingViewController::tieNav()
{
    const double W = platform::Screen::main().bounds().width();
    auto submit = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    submit->setTag(kSubmitTag);
    submit->titleLabel()->setFont(platform::Font::systemFont(15));
    submit->setTitle("提交");
    submit->setTitleColor(QXData::readStr("198985"));
    submit->setTitleColor(QXData::readBStr("198985"), platform::ControlStateHighlighted);
    routeToOnClick(*submit);
    navView()->addSubview(submit);
}

// Lays the form out as if there were no video picture: the rows stand close together and the
// picture is hidden. For row i the box has tag 900 + i, the star 930 + i and the field 780 + i, so
// the document number (i = 2) is 902, 932 and 782. shuaxinScroll and the keyboard tap count on
// these ranges.
void QXTeachersSettingViewController::addScrollV()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // Starts below the 64-point navigation bar and stops 40 short of the screen's bottom: on a
    // 568-high screen it is 464 high and ends at 528.
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, W, screen.height() - 104));
    scrollView_->setBackgroundColor(platform::Color::clear());
    // A provisional height; shuaxinScroll replaces it with one worked out from the bottom button.
    // Width 0 leaves nothing to scroll sideways.
    scrollView_->setContentSize({0, 1900});
    view()->addSubview(scrollView_);

    auto strip = std::make_shared<platform::View>(platform::Rect(0, 0, W, 20));
    strip->setBackgroundColor(platform::Color::rgb255(135, 135, 135));
    strip->addSubview(label(platform::Rect(10, 0, 120, 20), "审核材料", platform::Color::whiteColor(), 12));
    scrollView_->addSubview(strip);

    const char* placeholders[] = {"教练视频", "证件类型", "证件号码", "证件照片"};
    // The delegate interface is a separate base class, hence the dynamic cast. shared_from_this
    // needs the controller to be owned by a shared_ptr already, which rules out building the form
    // in a constructor.
    auto delegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    for (int i = 0; i < 4; ++i) {
        // Rows start at 40, 90, 140 and 190. Each is 40 high, which leaves a gap of 10.
        const double top = 40 + 50 * i;
        auto box = std::make_shared<platform::View>(platform::Rect(10, top, W - 20, 40));
        box->setBackgroundColor(platform::Color::whiteColor());
        box->layer().cornerRadius = 3;
        box->layer().borderColor = QXData::readStr("CCCCCC");
        box->layer().borderWidth = 0.5;
        box->setTag(900 + i);
        // The star stands in the 10-point margin left of the box and is the box's sibling, not its
        // child. Whoever moves the box must move the star as well.
        auto star = label(platform::Rect(0, top, 10, 40), "*", platform::Color::redColor(), 20);
        star->setTextAlignment(platform::TextAlignment::Right);
        star->setTag(930 + i);
        auto field = std::make_shared<platform::TextField>(platform::Rect(20, 0, W - 60, 40));
        field->setPlaceholder(placeholders[i]);
        field->setFont(platform::Font::systemFont(16));
        field->setTextColor(QXData::readStr("444444"));
        field->setTextAlignment(platform::TextAlignment::Center);
        field->setDelegate(delegate);
        field->setTag(780 + i);
        box->addSubview(field);
        // The video and photo rows get an arrow to the right and the document type an arrow down.
        // The number row is plain typing and gets none.
        if (i == 0 || i == 3) {
            auto arrow = std::make_shared<platform::ImageView>(platform::Rect(W - 40, 12.5, 15, 15));
            arrow->setImage(platform::Image::named("next_profile_off"));
            box->addSubview(arrow);
        } else if (i == 1) {
            // Centres the arrow in the 40-high box: the height is about 8.67, so it starts at
            // about 15.67.
            const double height = 26.0 / 3;
            auto arrow = std::make_shared<platform::ImageView>(platform::Rect(W - 40, (40 - height) / 2, 10, height));
            arrow->setImage(platform::Image::named("countries_down"));
            box->addSubview(arrow);
        }
        scrollView_->addSubview(box);
        scrollView_->addSubview(star);
    }

    // At 90 to 190 the picture lies over rows 1 and 2 as they stand now, so it stays hidden until
    // shuaxinScroll has a picture for it and moves those rows.
    auto video = std::make_shared<platform::ImageView>(platform::Rect(10, 90, 100, 100));
    video->setTag(kVideoTag);
    video->setHidden(true);
    // Lets touches through to the button that lies inside this image view.
    video->setUserInteractionEnabled(true);
    video->setImage(QXData::colorImage(platform::Color::blackColor()));
    auto play = std::make_shared<platform::ImageView>(platform::Rect(40, 40, 20, 20));
    play->setImage(platform::Image::named("video_play"));
    video->addSubview(play);
    // Recording or choosing the coach video is not part of this form yet, so its button does nothing.
    auto videoButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 100, 100));
    videoButton->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    videoButton->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0, 0, 0, 0.15)), platform::ControlStateHighlighted);
    video->addSubview(videoButton);
    scrollView_->addSubview(video);

    // Sits 10 below the last row, which ends at 230 in this first layout.
    auto sample = std::make_shared<platform::View>(platform::Rect(0, 240, W, 100));
    sample->setTag(kSampleTag);
    sample->setBackgroundColor(platform::Color::clear());
    auto sampleImage = std::make_shared<platform::ImageView>(platform::Rect(10, 0, 120, 100));
    sampleImage->setTag(788);
    sampleImage->setImage(QXData::colorImage(platform::Color::grayColor()));
    sample->addSubview(sampleImage);
    auto note = label(platform::Rect(140, 0, W - 160, 100),
                      "参考示例：\n证件上的所有信息都清晰可见，必须能看清证件号。\n照片需免冠，建议未化妆，手持证件人的五官清晰可见。\n"
                      "照片内容真实有效，不得做任何修改。\n支持jpg、jpeg、png格式照片，大小不超过2M。",
                      QXData::readStr("777777"), 10);
    // Zero lifts the line limit, which the note needs for its several lines.
    note->setNumberOfLines(0);
    sample->addSubview(note);
    scrollView_->addSubview(sample);

    auto bottom = std::make_shared<platform::Button>(platform::Rect(10, 500, W - 20, 40));
    bottom->setTag(kBottomButtonTag);
    bottom->titleLabel()->setFont(platform::Font::systemFont(18));
    bottom->setBackgroundImage(platform::Image::named("log_but"));
    bottom->setTitle("提交");
    bottom->setTitleColor(platform::Color::whiteColor());
    bottom->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    scrollView_->addSubview(bottom);
}

// Shows the video picture and opens the gap for it. Positions are set outright, not added to the
// old ones, so a second call gives the same layout. Row 0 stays where it is, above the picture.
void QXTeachersSettingViewController::shuaxinScroll()
{
    const double W = platform::Screen::main().bounds().width();
    auto video = std::dynamic_pointer_cast<platform::ImageView>(scrollView_->viewWithTag(kVideoTag));
    video->setImage(shiP_);
    video->setHidden(false);
    scrollView_->viewWithTag(kSampleTag)->setFrame(platform::Rect(0, 350, W, 100));
    for (int i = 1; i < 4; ++i) {
        // The picture ends at 190, so row 1 goes to 150 + 50 = 200, and rows 2 and 3 follow at 250
        // and 300. The sample at 350 again starts 10 below the last row.
        const double top = 150 + 50 * i;
        scrollView_->viewWithTag(900 + i)->setFrame(platform::Rect(10, top, W - 20, 40));
        scrollView_->viewWithTag(930 + i)->setFrame(platform::Rect(0, top, 10, 40));
    }
    auto bottom = scrollView_->viewWithTag(kBottomButtonTag);
    const platform::Rect frame = bottom->frame();
    bottom->setFrame(platform::Rect(frame.x(), 505, frame.width(), frame.height()));
    // With the 40-high button this gives 505 + 40 + 20 = 565, that is, 20 points of space under
    // the button.
    scrollView_->setContentSize({0, 505 + frame.height() + 20});
}

// The bar is given kAgreementTag, the tag that onClick answers by opening the agreement.
void QXTeachersSettingViewController::addD() { QXAgreementBar::add(*this, 2, 3, kAgreementTag); }

// A tap on the view puts the keyboard away, whichever of the four fields has it.
void QXTeachersSettingViewController::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The view keeps the recogniser and the controller keeps the view. A strong pointer in the
    // handler would close that circle and the screen would never be freed.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        auto self = std::dynamic_pointer_cast<QXTeachersSettingViewController>(weakSelf.lock());
        if (!self)
            return;
        for (int tag = 780; tag < 784; ++tag) {
            if (auto field = std::dynamic_pointer_cast<platform::TextField>(self->scrollView_->viewWithTag(tag)))
                field->resignFirstResponder();
        }
    });
    view()->addGestureRecognizer(tap);
}

// Tag 1 belongs to the base class and must be passed up.
void QXTeachersSettingViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kAgreementTag: QXAgreementBar::openAgreement(*this); break;
    default:
        // "提交" (tag 4) has nothing to send yet: what a teacher certification carries is not settled.
        break;
    }
}
