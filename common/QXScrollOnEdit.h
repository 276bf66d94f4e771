#pragma once

#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>

// Keeps the input being edited above the keyboard: each input of a form has the offset its
// scroll view moves to, in an animation of the form's duration, when editing begins in it. The
// form's begin-editing delegate calls didBeginEditing.
class QXScrollOnEdit {
public:
    QXScrollOnEdit() = default;
    QXScrollOnEdit(std::weak_ptr<platform::ScrollView> scrollView, double duration)
        : scrollView_(std::move(scrollView)), duration_(duration)
    {
    }

    void add(const platform::View& input, double offsetY) { offsets_[&input] = offsetY; }
    // False for an input without an offset.
    bool didBeginEditing(const platform::View& input) const;

private:
    std::weak_ptr<platform::ScrollView> scrollView_;
    double duration_ = 0.2;
    std::map<const platform::View*, double> offsets_;
};
