#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The spinning-wheel picker: one wheel per component, rows from the data source, titles from the
// delegate. A wheel rests on one row, drawn in the middle of the picker between two hairlines,
// with its neighbours fading above and below; the wheels share the picker's width equally.
// Selecting from code moves the wheel silently (the animation is accepted and ignored); the user
// turning it (finger::spin, finger::turnWheel) or tapping a row, which brings that row to the
// middle, tells the delegate.
class PickerView : public View, public TapTarget {
public:
    static constexpr double kRowHeight = 32;

    explicit PickerView(Rect frame = {});

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // The row a wheel rests on, -1 for a component the picker does not have or a wheel without rows.
    int selectedRowInComponent(int component) const;
    // Kept within the wheel's rows; nothing is told.
    void selectRowInComponent(int row, int component, bool animated);
    // Asks the data source again; each wheel stays on its row as far as the new rows allow.
    void reloadAllComponents();
    // The delegate's title of a row, empty without one.
    std::string titleForRow(int row, int component) const;

    // The user's side: the wheel turns to the row (kept within its rows) and, when it comes to
    // rest on another row than before, the delegate hears it. False when the picker takes no touches.
    bool turnTo(int row, int component);
    // The wheel under a point of the picker's own, -1 when none is.
    int componentAtPoint(Point local) const;
    bool takeTap(Point locationInWindow, View& touchedView) override;

    std::string typeName() const override { return "PickerView"; }
    // "row=20 \"25\"" per wheel.
    void describe(std::vector<std::string>& properties) const override;

private:
    void syncComponents() const;

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    mutable std::vector<int> selected_;
    mutable bool loaded_ = false;
};

} // namespace platform
