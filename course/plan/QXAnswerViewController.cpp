/*
 * Lays out the questions picked by isWs(), keeps one chosen option for each and passes the choices
 * to the next screen. tieUI() builds a panel per question, then sends the defaults through
 * answer(), the same method that a tap reaches by way of onBut(). bars_ and dArr_ run in parallel:
 * entry i of either belongs to question i.
 */
#include "course/plan/QXAnswerViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXTotalViewController.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Screen.h"

void QXAnswerViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("问答");
    tieUI();
}

void QXAnswerViewController::tieUI()
{
    // Points at the list that forInterest() returns by reference. It is null until this runs, so
    // dataArr() may be called only after the view has loaded.
    questions_ = &QXPlanQuestions::forInterest(isWs());
    dArr_ = QXPlanQuestions::defaults(isWs());

    const platform::Rect screen = platform::Screen::main().bounds();
    scrollView_ = addScrollView(platform::Rect(0, 64, screen.width(), screen.height() - 113));
    // Five panels at a step of 110 from 10 end at 550, which leaves 20 points below the last one.
    scrollView_->setContentSize(platform::Size(0, 5 * 110 + 20));

    for (int index = 0; index < static_cast<int>(questions_->size()); ++index)
        tieQuestion(index, screen.width());
    // Has to follow the loop above, since answer() ignores a question that has no bar yet.
    for (int index = 0; index < static_cast<int>(dArr_.size()); ++index)
        answer(index, platform::intValue(std::string_view(dArr_[static_cast<size_t>(index)])));
    addNextButton("总结篇 >");
}

void QXAnswerViewController::tieQuestion(int index, double W)
{
    const QXPlanQuestion& question = (*questions_)[static_cast<size_t>(index)];
    const platform::Color grey = QXData::readStr("555555");
    auto panel = std::make_shared<platform::View>(platform::Rect(0, 10 + 110 * index, W, 100));
    panel->setBackgroundColor(platform::Color::whiteColor());
    scrollView_->addSubview(panel);

    auto name = QXMakeView::label(platform::Rect(10, 10, 120, 20), 15, grey);
    name->setText(question.name);
    panel->addSubview(name);

    auto bar = QXMakeView::image(platform::Rect(10, 42.5, W - 20, 15), "52_select_bar_1000x50_1");
    bar->setTag(100 + index);
    panel->addSubview(bar);
    bars_.push_back(bar);

    static constexpr platform::TextAlignment kAlignments[] = {platform::TextAlignment::Left, platform::TextAlignment::Center,
                                                              platform::TextAlignment::Right};
    const double width = (W - 20) / 3;
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int option = 0; option < 3; ++option) {
        const double x = 10 + option * width;
        auto text = QXMakeView::label(platform::Rect(x, 60, width, 20), 12, grey, kAlignments[option]);
        text->setText(question.options[static_cast<size_t>(option)]);
        panel->addSubview(text);

        // Added after the option's text and reaching from y 40 to 100, so a tap on the bar, the
        // text or the space below picks this third.
        auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
        button->setFrame(platform::Rect(x, 40, width, 60));
        // Question 3, option 2 gets 32, which onBut() splits into 32 / 10 and 32 % 10.
        button->setTag(10 * index + option);
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXAnswerViewController>(weakSelf.lock()))
                self->onBut(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        panel->addSubview(button);
    }
}

void QXAnswerViewController::onBut(platform::Button& sender)
{
    answer(static_cast<int>(sender.tag() / 10), static_cast<int>(sender.tag() % 10));
}

void QXAnswerViewController::answer(int question, int option)
{
    if (question < 0 || question >= static_cast<int>(bars_.size()) || option < 0 || option > 2)
        return;
    auto bar = bars_[static_cast<size_t>(question)];
    platform::View::animate(0.2, [bar, option] {
        // Options count from 0 and the pictures from 1: option 2 shows the one ending in _3, while
        // dArr_ keeps "2".
        bar->setImage(platform::Image::named(platform::format("52_select_bar_1000x50_%ld", static_cast<long>(option + 1))));
    });
    dArr_[static_cast<size_t>(question)] = platform::format("%ld", static_cast<long>(option));
}

void QXAnswerViewController::onClick(platform::Button& sender)
{
    // Option buttons call onBut() directly, so the first option of question 1, whose tag is also
    // 10, does not end up here.
    if (sender.tag() != 10) {
        QXPlanScreen::onClick(sender);
        return;
    }
    setAnswers(dArr_);
    pushNext(std::make_shared<QXTotalViewController>());
}
