#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QXScreen;

// The header's choice of two segments (the home tab's 发现 and 展示, the messages tab's 消息 and
// 个人动态): a 160 x 30 box centred 27 points from the top, a 198985 hairline round it and between
// the two 80-point buttons, on white at 30 %. A button shows grey text on clear, black at 15 %
// while pressed, white on 198985 while chosen; both land in the screen's onClick with their tags.
class QXSegmentBox : public platform::View {
public:
    // In the screen's header, the left button tagged firstTag and chosen, the right one firstTag + 1.
    static std::shared_ptr<QXSegmentBox> addToHeader(QXScreen& screen, const std::string& left, const std::string& right,
                                                     int firstTag);

    // The button of the index (0 left, 1 right) chosen, the other not.
    void choose(int index);
    const std::shared_ptr<platform::Button>& button(int index) const { return index == 0 ? left_ : right_; }

    explicit QXSegmentBox(platform::Rect frame) : View(frame) {}

private:
    std::shared_ptr<platform::Button> left_;
    std::shared_ptr<platform::Button> right_;
};
