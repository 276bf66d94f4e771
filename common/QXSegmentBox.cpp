/*
 * Builds a two-button switch in a screen's header and shows which side is chosen. addToHeader
 * makes the box, wires both buttons to the screen and selects the left one. A tap goes only to the
 * screen and changes nothing here, so the screen has to call choose to move the selection.
 */
#include "common/QXSegmentBox.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"

namespace {

using platform::Rect;

std::shared_ptr<platform::Button> segmentButton(Rect frame, const std::string& title, int tag, unsigned corners)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    const platform::Color grey = platform::Color::white(0.41, 1);
    button->setTitleColor(grey);
    button->setTitleColor(grey.withAlpha(0.5), platform::ControlStateHighlighted);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateSelected);
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)), platform::ControlStateHighlighted);
    button->setBackgroundImage(QXData::colorImage(QXData::readStr("198985")), platform::ControlStateSelected);
    button->layer().cornerRadius = 5;
    button->layer().maskedCorners = corners;
    // Clipping makes the background images follow the rounded corners; corners names only the
    // outer pair, so the two buttons meet in a straight edge.
    button->setClipsToBounds(true);
    return button;
}

} // namespace

std::shared_ptr<QXSegmentBox> QXSegmentBox::addToHeader(QXScreen& screen, const std::string& left, const std::string& right,
                                                        int firstTag)
{
    // Centred by width: on a screen 320 wide the box starts at (320 - 160) / 2 = 80.
    auto box = std::make_shared<QXSegmentBox>(Rect((QXMakeView::screenWidth() - 160) / 2, 27, 160, 30));
    box->layer().cornerRadius = 5;
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = QXData::readStr("198985");
    box->setBackgroundColor(platform::Color::whiteColor().withAlpha(0.3));
    screen.navView()->addSubview(box);

    using Corner = platform::Layer::Corner;
    box->left_ = segmentButton(Rect(0, 0, 80, 30), left, firstTag, Corner::MinXMinY | Corner::MinXMaxY);
    box->right_ = segmentButton(Rect(80, 0, 80, 30), right, firstTag + 1, Corner::MaxXMinY | Corner::MaxXMaxY);
    for (auto& button : {box->left_, box->right_}) {
        button->addTarget(&screen, screen.onClickAction(), platform::TouchUpInside);
        box->addSubview(button);
    }
    // Added after the buttons, so that their backgrounds don't cover it.
    auto line = std::make_shared<platform::View>(Rect(80, 0, 0.5, 30));
    line->setBackgroundColor(QXData::readStr("198985"));
    box->addSubview(line);
    box->choose(0);
    return box;
}

// Any index but 0 or 1 leaves both sides unselected. The buttons exist only after addToHeader, so
// a box made through the constructor alone can't be asked to choose.
void QXSegmentBox::choose(int index)
{
    left_->setSelected(index == 0);
    right_->setSelected(index == 1);
}
