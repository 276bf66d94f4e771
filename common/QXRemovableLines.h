#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// A form's chosen targets or audiences, one 40-point line each: the item's "name" at the left,
// a "删除" button at the right that asks to remove that item, a hairline under it. The form then
// hands the lines the list again. Line i's name, button and hairline carry the tags
// nameTag + i, buttonTag + i and lineTag + i.
class QXRemovableLines : public platform::View {
public:
    static constexpr double kLineHeight = 40;

    struct Tags {
        int name;
        int button;
        int line;
    };
    QXRemovableLines(platform::Rect frame, Tags tags) : platform::View(frame), tags_(tags) {}

    void setItems(const platform::Json& items);
    double height() const { return kLineHeight * double(count_); }

    std::function<void(size_t index)> onRemove;

    std::string typeName() const override { return "QXRemovableLines"; }

private:
    Tags tags_;
    size_t count_ = 0;
};
