/*
 * Turns the scroll position of a ruler into a height and carries it to the weight screen. tieUI()
 * creates the label, then the ruler that reports to scrollViewDidScroll(), which rewrites the
 * label as the ruler moves. onClick() parses the height from the label, so what goes on is the
 * value as shown, rounded to one decimal.
 */
#include "course/plan/QXChooseHeightViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXChooseWeightViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"

#include <algorithm>

void QXChooseHeightViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("身高");
    tieUI();
}

void QXChooseHeightViewController::tieUI()
{
    view()->setBackgroundColor(platform::Color::whiteColor());
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();

    // The width follows from the height at the picture's ratio of 542 to 1397: a height of 415
    // gives a width of about 161.
    const double figureHeight = H - 153;
    auto figure = QXMakeView::image(platform::Rect(20, 84, figureHeight * 542 / 1397, figureHeight),
                                    isNan() ? "49_male_fullbody" : "49_female_fullbody");
    figure->setContentMode(platform::ContentMode::ScaleAspectFill);
    figure->setClipsToBounds(true);
    view()->addSubview(figure);

    heightLab_ = QXMakeView::label(platform::Rect(W - 120, 100, 100, 20), 20, QXData::readStr("24C3BE"));
    heightLab_->setText("180.0cm");
    view()->addSubview(heightLab_);

    tieRuler(W, H);
    addNextButton("下一步 >");
}

void QXChooseHeightViewController::tieRuler(double W, double H)
{
    const platform::Color grey = QXData::readStr("888888");
    ruler_ = addScrollView(platform::Rect(W - 120, 140, 120, H - 280));
    for (int i = 0; i < 260; ++i) {
        const double y = 30 + 8 * i;
        // Every tenth step is a numbered 40-point line: i = 0 is 250 and i = 250 is 0. Between
        // them fifth steps are 20 points long and the others 10; past 250 nothing is drawn.
        if (i % 10 == 0) {
            auto line = std::make_shared<platform::View>(platform::Rect(0, y, 40, 1));
            line->setBackgroundColor(grey);
            ruler_->addSubview(line);
            auto mark = QXMakeView::label(platform::Rect(42, y - 10, 50, 20), 10, grey);
            mark->setText(std::to_string(250 - 10 * (i / 10)));
            ruler_->addSubview(mark);
        } else if (i < 250) {
            auto tick = std::make_shared<platform::View>(platform::Rect(0, y, i % 5 == 0 ? 20 : 10, 1));
            tick->setBackgroundColor(grey);
            ruler_->addSubview(tick);
        }
    }
    ruler_->setContentSize(platform::Size(0, 26 * 80 - 20));

    // Added to the screen's view, not to the ruler, so it stays put while the ruler moves. Its y
    // of 170 is the ruler's top at 140 plus the 30 points above the first line, so offset 0 reads
    // 250.
    auto pointer = std::make_shared<platform::View>(platform::Rect(W - 120, 170, 40, 1));
    pointer->setBackgroundColor(platform::Color::redColor());
    view()->addSubview(pointer);

    // From here on a scroll can call scrollViewDidScroll(), which writes to heightLab_, so the
    // label has to exist by now.
    ruler_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    // 560 / 8 = 70 centimetres below 250 gives 180, the text the label starts with.
    ruler_->setContentOffset(platform::Point(0, 560));
}

void QXChooseHeightViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // A bounce past either end carries on only what the ruler shows at rest.
    const double y = std::clamp(scrollView.contentOffset().y, scrollView.minimumContentOffset().y,
                                scrollView.maximumContentOffset().y);
    // One point is 0.125 cm, so an offset of 561 makes 179.875 and shows as "179.9cm".
    heightLab_->setText(platform::format("%.1fcm", 250 - 0.125 * y));
}

void QXChooseHeightViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 10) {
        // The unit is cut off before parsing: "180.0cm" becomes "180.0". A change to the label's
        // format has to be matched here.
        setHeight(static_cast<float>(platform::doubleValue(std::string_view(platform::replaceAll(heightLab_->text(), "cm", "")))));
        pushNext(std::make_shared<QXChooseWeightViewController>());
        return;
    }
    QXPlanScreen::onClick(sender);
}
