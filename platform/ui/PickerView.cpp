/*
 * Keeps one selected row per wheel, taking counts from the data source and titles from the
 * delegate. Reads and changes of the selection go through syncComponents, which fits selected_ to
 * the counts once and then waits until setDataSource or reloadAllComponents clears loaded_. A tap
 * is turned into a wheel and a row and handed to turnTo, which tells the delegate;
 * selectRowInComponent changes the row silently.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Describe.h"

#include <algorithm>
#include <cmath>

namespace platform {

PickerView::PickerView(Rect frame) : View(frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // The old rows stay in selected_ and are fitted to the new source's counts at the next read.
    loaded_ = false;
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

int PickerView::numberOfComponents() const
{
    auto source = dataSource();
    return source ? std::max(0, source->numberOfComponentsInPickerView(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const
{
    auto source = dataSource();
    if (!source || component < 0 || component >= numberOfComponents())
        return 0;
    return std::max(0, source->pickerViewNumberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

// The wheels are counted on first need, as the platform asks its data source lazily.
void PickerView::syncComponents() const
{
    if (loaded_)
        return;
    // Set before the counting, so a data source that asks for the selection from its callback
    // returns at once instead of recursing.
    loaded_ = true;
    const int components = numberOfComponents();
    selected_.resize(static_cast<size_t>(components), 0);
    for (int component = 0; component < components; ++component) {
        const int rows = numberOfRowsInComponent(component);
        int& row = selected_[static_cast<size_t>(component)];
        // -1 marks a wheel without rows, and one that gains rows again starts at 0. Row 5 in a
        // wheel cut to 3 rows becomes 2.
        row = rows == 0 ? -1 : std::clamp(row < 0 ? 0 : row, 0, rows - 1);
    }
}

int PickerView::selectedRowInComponent(int component) const
{
    syncComponents();
    if (component < 0 || static_cast<size_t>(component) >= selected_.size())
        return -1;
    return selected_[static_cast<size_t>(component)];
}

void PickerView::selectRowInComponent(int row, int component, bool)
{
    syncComponents();
    if (component < 0 || static_cast<size_t>(component) >= selected_.size())
        return;
    const int rows = numberOfRowsInComponent(component);
    // The empty case is split off because std::clamp needs its upper bound not below its lower
    // one.
    selected_[static_cast<size_t>(component)] = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
}

void PickerView::reloadAllComponents()
{
    loaded_ = false;
    syncComponents();
}

std::string PickerView::titleForRow(int row, int component) const
{
    auto listener = delegate();
    if (!listener || row < 0 || row >= numberOfRowsInComponent(component))
        return {};
    return listener->pickerViewTitleForRowForComponent(const_cast<PickerView&>(*this), row, component);
}

bool PickerView::turnTo(int row, int component)
{
    if (!isUserInteractionEnabled())
        return false;
    const int before = selectedRowInComponent(component);
    selectRowInComponent(row, component, true);
    const int after = selectedRowInComponent(component);
    // Compares the rows after clamping: asking for row 9 when the last row, 4, is already selected
    // changes nothing and tells nobody.
    if (after != before && after >= 0) {
        // Holds the picker while the delegate runs, in case the delegate drops it. Unlike
        // shared_from_this, this gives null rather than throwing when no shared_ptr owns the
        // picker.
        auto keep = weak_from_this().lock();
        if (auto listener = delegate())
            listener->pickerViewDidSelectRowInComponent(*this, after, component);
    }
    return true;
}

int PickerView::componentAtPoint(Point local) const
{
    const Rect b = bounds();
    const int components = numberOfComponents();
    if (components == 0 || !b.contains(local) || b.width() <= 0)
        return -1;
    // Wheels share the width equally: with 3 wheels in 300 points, x = 250 falls in wheel 2. The
    // clamp keeps rounding at the right edge from giving an index past the last wheel.
    return std::clamp(static_cast<int>((local.x - b.x()) / (b.width() / components)), 0, components - 1);
}

bool PickerView::takeTap(Point locationInWindow, View&)
{
    const Point local = convertPointFromView(locationInWindow, nullptr);
    const int component = componentAtPoint(local);
    if (component < 0 || !isUserInteractionEnabled())
        return false;
    // The selected row sits at the middle, so the distance from there, rounded to whole rows,
    // gives the row tapped: with row 4 selected, 1.2 row heights below the middle means row 5.
    const int row = selectedRowInComponent(component) +
                    static_cast<int>(std::lround((local.y - bounds().midY()) / kRowHeight));
    // Past the wheel's ends there is no row to bring up.
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return true;
    return turnTo(row, component);
}

void PickerView::describe(std::vector<std::string>& properties) const
{
    syncComponents();
    for (size_t component = 0; component < selected_.size(); ++component) {
        const int row = selected_[component];
        properties.push_back("row=" + std::to_string(row) + " " +
                             describe::quoted(titleForRow(row, static_cast<int>(component))));
    }
    View::describe(properties);
}

} // namespace platform
