#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A line of options of which one is chosen (免费 / 收费, 是 / 否): each a round 8-point mark with
// a 0.5-point 777777 border, filled 24C3BE while chosen, and its name 12 points to its right,
// under a 60 x 40 button. A tap chooses the option and tells onChoose, also when it was already
// the chosen one.
class QXOptionMarks : public platform::View {
public:
    struct Option {
        std::string name;
        double x; // the mark's left edge in the line
    };
    // markTag + i tags the mark of option i, buttonTag + i its button.
    static std::shared_ptr<QXOptionMarks> create(platform::Rect frame, std::vector<Option> options, size_t chosen,
                                                 int markTag, int buttonTag);
    explicit QXOptionMarks(platform::Rect frame) : platform::View(frame) {}

    size_t chosen() const { return chosen_; }
    // Marks the option without telling anyone.
    void setChosen(size_t index);
    std::function<void(size_t index)> onChoose;

    std::shared_ptr<platform::View> markAt(size_t index) const;
    std::string typeName() const override { return "QXOptionMarks"; }

private:
    void choose(size_t index);

    std::vector<std::shared_ptr<platform::View>> marks_;
    size_t chosen_ = 0;
};
