/*
 * Sums up the questionnaire in rows of title and value and leads on to the recommended courses.
 * tieUI() works from the answers the previous step has set before the push: two computed rows from
 * score() and bodyMassClass(), then one row for each question of the chosen set. onClick()
 * replaces the base's back behaviour and leaves other tags to it.
 */
#include "course/plan/QXTotalViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXPlanQuestions.h"
#include "course/plan/QXRecommendedCourseViewController.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXTotalViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("分析总结");
    view()->setBackgroundColor(platform::Color::whiteColor());
    addShareButton();

    tieUI();
}

void QXTotalViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = addScrollView(platform::Rect(0, 64, W, screen.height() - 64));
    // The button below ends at 390 + 40 = 430, which leaves 20 points under it. The width of 0
    // rules out sideways scrolling.
    scrollView_->setContentSize(platform::Size(0, 450));

    scrollView_->addSubview(QXMakeView::image(platform::Rect((W - 100) / 2, 40, 100, 100),
                                              isNan() ? "48_male_380x380_off" : "47_female_380x380_off"));

    tieRow(0, "分析数据：", platform::format("%d", score(answers())));
    tieRow(1, "身体质量指数（BMI）：", bodyMassClass(height(), weight()));
    const std::vector<QXPlanQuestion>& questions = QXPlanQuestions::forInterest(isWs());
    // Rows 0 and 1 are taken, so question 0 goes to row 2 and question 4 to row 6, which ends at y
    // 360, above the button at 390. A sixth question would end at exactly 390.
    for (size_t i = 0; i < questions.size(); ++i) {
        // A list of answers shorter than the questions is not read past its end.
        const std::string answer = i < answers().size() ? answers()[i] : std::string();
        tieRow(static_cast<int>(i) + 2, platform::format("%@：", questions[i].name),
               QXPlanQuestions::optionText(questions[i], answer));
    }

    auto more = platform::Button::buttonWithType(platform::ButtonType::Custom);
    more->setFrame(platform::Rect(10, 390, W - 20, 40));
    more->setBackgroundImage(platform::Image::named("log_but"));
    more->setTitle("查看推荐课程");
    more->titleLabel()->setFont(platform::Font::systemFont(18));
    more->setTitleColor(platform::Color::whiteColor());
    more->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    more->setTag(2);
    more->addTarget(this, onClickAction(), platform::TouchUpInside);
    scrollView_->addSubview(more);
}

void QXTotalViewController::tieRow(int row, const std::string& title, const std::string& value)
{
    const double W = platform::Screen::main().bounds().width();
    const double y = 160 + 30 * row;
    // Titles end at the middle of the screen and values start 5 points after it, so the two
    // columns line up whatever their lengths.
    auto titleLabel = QXMakeView::label(platform::Rect(0, y, W / 2, 20), 15, QXData::readStr("777777"),
                                        platform::TextAlignment::Right);
    titleLabel->setText(title);
    scrollView_->addSubview(titleLabel);
    auto valueLabel = QXMakeView::label(platform::Rect(W / 2 + 5, y, W / 2 - 5, 20), 15, QXData::readStr("24C3BE"));
    valueLabel->setText(value);
    scrollView_->addSubview(valueLabel);
}

int QXTotalViewController::score(const std::vector<std::string>& answers)
{
    // The martial art defaults add up to 4 and give 70, the other set's to 5 and give 75; an empty
    // list gives 50.
    int sum = 0;
    for (const std::string& answer : answers)
        sum += platform::intValue(std::string_view(answer));
    return 50 + 5 * sum;
}

std::string QXTotalViewController::bodyMassClass(float height, float weight)
{
    // The square in single precision, the quotient in double, the comparison in single again:
    // 74 kg at 200 cm is exactly 18.5 and so "标准".
    const float square = height * height;
    // Dividing by 10000 turns square centimetres into square metres: 60 kg at 170 cm is 60 / 2.89,
    // about 20.8, and so "标准". A height of 0 gives infinity, or NaN when the weight is 0 too;
    // neither is below a limit, so both end in "过重".
    const float index = static_cast<float>(weight / (square / 10000.0));
    if (index < 18.5f)
        return "过轻";
    // Exactly 24 is already "过重".
    if (index < 24)
        return "标准";
    return "过重";
}

void QXTotalViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        // Caught before the base, which would go back a single step.
        if (navigationController())
            navigationController()->popToRootViewControllerAnimated(true);
        break;
    case 2: pushNext(std::make_shared<QXRecommendedCourseViewController>()); break;
    default: QXPlanScreen::onClick(sender); break;
    }
}
