/*
 * Lets the user pick a weight by sliding a ruler under a fixed pointer. tieUI() builds the label
 * before tieRuler(), since the ruler reports its scrolling to scrollViewDidScroll(), which writes
 * into that label. The label's text is also where the value is kept: onClick() reads it back, so
 * its format and the parsing there must change together.
 */
#include "course/plan/QXChooseWeightViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXChooseInterestViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"

#include <algorithm>

void QXChooseWeightViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("体重");
    tieUI();
}

void QXChooseWeightViewController::tieUI()
{
    view()->setBackgroundColor(platform::Color::whiteColor());
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();

    view()->addSubview(QXMakeView::image(platform::Rect((W - 200) / 2, H - 380, 200, 200), "50_weight_620x620"));

    weightLab_ = QXMakeView::label(platform::Rect(0, H - 450, W, 50), 30, QXData::readStr("24C3BE"),
                                   platform::TextAlignment::Center);
    weightLab_->setText("60.0kg");
    view()->addSubview(weightLab_);

    tieRuler(W, H);
    addNextButton("下一步 >");
}

void QXChooseWeightViewController::tieRuler(double W, double H)
{
    const platform::Color grey = QXData::readStr("888888");
    ruler_ = addScrollView(platform::Rect(0, H - 179, W, 120));
    // One step is one kilogram. Tens get a long line and a number, the last being 500; the steps
    // after it draw nothing and leave blank space at the end.
    for (int i = 0; i < 510; ++i) {
        const double x = 8 * i;
        if (i % 10 == 0) {
            auto line = std::make_shared<platform::View>(platform::Rect(x, 80, 1, 40));
            line->setBackgroundColor(grey);
            ruler_->addSubview(line);
            auto mark = QXMakeView::label(platform::Rect(x - 20, 60, 40, 20), 10, grey, platform::TextAlignment::Center);
            mark->setText(std::to_string(10 * (i / 10)));
            ruler_->addSubview(mark);
        } else if (i < 500) {
            // Fives are 20 points high and the rest 10; both end at y 120, level with the long
            // lines.
            const bool half = i % 5 == 0;
            auto tick = std::make_shared<platform::View>(platform::Rect(x, half ? 100 : 110, 1, half ? 20 : 10));
            tick->setBackgroundColor(grey);
            ruler_->addSubview(tick);
        }
    }
    ruler_->setContentSize(platform::Size(51 * 80, 0));

    // Added to the step's view and not to the ruler, so it stays still. Its top, H - 99, is the
    // ruler's H - 179 plus 80, where the long lines begin.
    auto pointer = std::make_shared<platform::View>(platform::Rect(W / 2, H - 99, 1, 40));
    pointer->setBackgroundColor(platform::Color::redColor());
    view()->addSubview(pointer);

    ruler_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    // 60 kg lies at 60 * 8 = 480; taking off half the width puts it under the pointer.
    ruler_->setContentOffset(platform::Point(480 - W / 2, 0));
}

void QXChooseWeightViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // A bounce past either end carries on only what the ruler shows at rest.
    const double x = std::clamp(scrollView.contentOffset().x, scrollView.minimumContentOffset().x,
                                scrollView.maximumContentOffset().x);
    // Offset plus half the width is the ruler position under the pointer, and 0.125 is one
    // kilogram over 8 points: offset 320 at width 320 gives 480 * 0.125 = 60.0.
    const double W = scrollView.frame().width();
    weightLab_->setText(platform::format("%.1fkg", (x + W / 2) * 0.125));
}

void QXChooseWeightViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 10) {
        // The weight handed on is the rounded one on show: 60.625 is displayed and passed on as
        // 60.6.
        setWeight(static_cast<float>(platform::doubleValue(std::string_view(platform::replaceAll(weightLab_->text(), "kg", "")))));
        pushNext(std::make_shared<QXChooseInterestViewController>());
        return;
    }
    QXPlanScreen::onClick(sender);
}
