/*
 * Lays out a row of options and keeps one of them marked. create builds the mark, name and button
 * of each option and fills marks_ in option order, so one index serves marks, tags and callbacks.
 * A tap runs choose, which repaints through setChosen and then calls onChoose.
 */
#include "common/QXOptionMarks.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"

std::shared_ptr<QXOptionMarks> QXOptionMarks::create(platform::Rect frame, std::vector<Option> options, size_t chosen,
                                                     int markTag, int buttonTag)
{
    auto line = std::make_shared<QXOptionMarks>(frame);
    const double middle = frame.height() / 2;
    std::weak_ptr<platform::View> weakLine = line;
    for (size_t i = 0; i < options.size(); ++i) {
        const double x = options[i].x;
        auto mark = std::make_shared<platform::View>(platform::Rect(x, middle - 4, 8, 8));
        mark->setTag(markTag + static_cast<int>(i));
        mark->layer().cornerRadius = 4;
        mark->layer().borderWidth = 0.5;
        mark->layer().borderColor = QXData::readStr("777777");
        line->addSubview(mark);
        line->marks_.push_back(mark);

        auto name = QXMakeView::label(platform::Rect(x + 20, middle - 10, 40, 20), 15, QXData::readStr("444444"));
        name->setText(options[i].name);
        line->addSubview(name);

        auto button = std::make_shared<platform::Button>(platform::Rect(x, middle - 20, 60, 40));
        button->setTag(buttonTag + static_cast<int>(i));
        // The line owns the button, so a handler owning the line would keep both alive for good.
        button->addTarget(line.get(), [weakLine, i](platform::Control&) {
            if (auto self = std::static_pointer_cast<QXOptionMarks>(weakLine.lock()))
                self->choose(i);
        }, platform::TouchUpInside);
        line->addSubview(button);
    }
    // Must follow the loop, because it paints the marks collected there. An index past the last
    // option leaves every mark clear.
    line->setChosen(chosen);
    return line;
}

void QXOptionMarks::setChosen(size_t index)
{
    chosen_ = index;
    for (size_t i = 0; i < marks_.size(); ++i)
        marks_[i]->setBackgroundColor(i == index ? QXData::readStr("24C3BE") : platform::Color::clear());
}

void QXOptionMarks::choose(size_t index)
{
    setChosen(index);
    // Called through a copy, so the receiver may replace onChoose while it runs.
    if (auto tell = onChoose)
        tell(index);
}

std::shared_ptr<platform::View> QXOptionMarks::markAt(size_t index) const
{
    return index < marks_.size() ? marks_[index] : nullptr;
}
