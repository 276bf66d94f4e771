#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// What the coach row and the user row share: the head picture in its 24C3BE ring, the name with
// the coach badge behind it, the praise percentage with its icon and the vote count at the right,
// and the follow button ("add_coach", "add_coach_already" once followed). The coach row lays them
// from the top of its card, the user row 5 points lower.
struct QXUserRowParts {
    std::shared_ptr<platform::View> ring;
    std::shared_ptr<platform::ImageView> headImg;
    std::shared_ptr<platform::Label> nameLab;
    std::shared_ptr<platform::ImageView> ma1Img;
    std::shared_ptr<platform::Label> baifLab;
    std::shared_ptr<platform::ImageView> zanImgV;
    std::shared_ptr<platform::Label> numPeoLab;
    std::shared_ptr<platform::Button> gzBut;

    // Into the parent with their sample texts ("教练名", "10%", "130人投票"); the follow button
    // runs onFollow. left moves the parts of the left side (picture, name, badge, follow) right.
    static QXUserRowParts build(platform::View& parent, double top, double badgeX, std::function<void()> onFollow,
                                double left = 0);

    // The head picture (the placeholder until it loads), the follow look (a followed user's
    // button takes no taps), "greatRate" as "%@%" and "peopleNum" as "%@人投票".
    void fill(const platform::Json& row, const std::string& placeholder);
    // The name as wide as its text (at most 120), the badge 5 points behind it, the praise icon
    // before the praise text.
    void setXs();
    // "解除绑定" (12 points, 198985; 888888 while pressed) at the row's right, 80 points down.
    static std::shared_ptr<platform::Button> unbindButton(int tag, std::function<void()> onUnbind);
    // A text's width in the 14-point system font, at most 120.
    static double labelW(const std::string& text);
};
