/*
 * Lets the user pick an age on a wheel and carries it to the height screen. tieUI() fills dataArr_
 * first, then ties the picker, which asks this object for its rows and titles. A selection is
 * written to ageLab_, and onClick() reads the age back from that label, so the label's text is the
 * only record of the choice.
 */
#include "course/plan/QXChooseAgeViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "course/plan/QXChooseHeightViewController.h"
#include "platform/ui/Screen.h"

void QXChooseAgeViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("年龄");
    tieUI();
}

void QXChooseAgeViewController::tieUI()
{
    view()->setBackgroundColor(platform::Color::whiteColor());
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    const double H = screen.height();
    // Row r holds age r + 5, 136 rows in all. The loop appends without clearing, so a second run
    // of tieUI() would list the ages twice.
    for (int age = 5; age <= 140; ++age)
        dataArr_.push_back(std::to_string(age));

    view()->addSubview(QXMakeView::image(platform::Rect((W - 80) / 2, H - 410, 80, 80),
                                         isNan() ? "48_male_380x380_off" : "47_female_380x380_off"));
    auto sex = QXMakeView::label(platform::Rect(0, H - 320, W, 20), 17, QXData::readStr("666666"),
                                 platform::TextAlignment::Center);
    sex->setText(isNan() ? "男" : "女");
    view()->addSubview(sex);

    ageLab_ = QXMakeView::label(platform::Rect(0, H - 290, W, 30), 22, QXData::readStr("24C3BE"),
                                platform::TextAlignment::Center);
    // Has to match the row that tiePicker() selects, because this text is what goes on if the
    // wheel is not touched.
    ageLab_->setText("25");
    view()->addSubview(ageLab_);

    tiePicker(W, H);
    addNextButton("下一步 >");
}

void QXChooseAgeViewController::tiePicker(double W, double H)
{
    // shared_from_this() needs a shared_ptr that already owns the screen, so this cannot move into
    // a constructor.
    auto self = std::dynamic_pointer_cast<QXChooseAgeViewController>(shared_from_this());
    pickerView_ = std::make_shared<platform::PickerView>(platform::Rect(0, H - 230, W, 216));
    pickerView_->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(self));
    pickerView_->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(self));
    view()->addSubview(pickerView_);
    // Row 20 is age 5 + 20 = 25.
    pickerView_->selectRowInComponent(20, 0, true);

    // Covers the top 30 points of the picker, so it is added after it. Half a point wider than the
    // screen on either side, it keeps its side borders out of sight and shows only the upper and
    // lower ones.
    auto caption = QXMakeView::label(platform::Rect(-0.5, H - 240, W + 1, 40), 15, QXData::readStr("555555"),
                                     platform::TextAlignment::Center);
    caption->setText("选择年龄");
    caption->setBackgroundColor(QXData::readStr("DDDDDD"));
    caption->layer().borderWidth = 0.5;
    caption->layer().borderColor = QXData::readStr("CCCCCC");
    view()->addSubview(caption);
}

void QXChooseAgeViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 10) {
        setAge(platform::intValue(std::string_view(ageLab_->text())));
        pushNext(std::make_shared<QXChooseHeightViewController>());
        return;
    }
    QXPlanScreen::onClick(sender);
}

int QXChooseAgeViewController::numberOfComponentsInPickerView(platform::PickerView&) { return 1; }

int QXChooseAgeViewController::pickerViewNumberOfRowsInComponent(platform::PickerView&, int)
{
    return static_cast<int>(dataArr_.size());
}

std::string QXChooseAgeViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int)
{
    // A row outside the list gives an empty text instead of reading past the end.
    return row >= 0 && static_cast<size_t>(row) < dataArr_.size() ? dataArr_[static_cast<size_t>(row)] : std::string();
}

void QXChooseAgeViewController::pickerViewDidSelectRowInComponent(platform::PickerView& pickerView, int row, int component)
{
    ageLab_->setText(pickerViewTitleForRowForComponent(pickerView, row, component));
}
