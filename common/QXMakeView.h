#pragma once

#include "common/QXData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <string>

// The plain labels, named pictures and boxes that the row cells and forms lay out by the dozen.
namespace QXMakeView {

// The width rows and bars are laid out to.
inline double screenWidth() { return platform::Screen::main().bounds().width(); }

inline std::shared_ptr<platform::Label> label(platform::Rect frame, double fontSize, platform::Color color,
                                              platform::TextAlignment alignment = platform::TextAlignment::Left)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

// A label of the kind above already showing its text.
inline std::shared_ptr<platform::Label> textLabel(platform::Rect frame, double fontSize, platform::Color color, const std::string& text,
                                                  platform::TextAlignment alignment = platform::TextAlignment::Left)
{
    auto view = label(frame, fontSize, color, alignment);
    view->setText(text);
    return view;
}

inline std::shared_ptr<platform::ImageView> image(platform::Rect frame, const std::string& name)
{
    auto view = std::make_shared<platform::ImageView>(frame);
    view->setImage(platform::Image::named(name));
    return view;
}

// A clear button over a picture or a bar, black at 15 % while the finger is on it.
inline std::shared_ptr<platform::Button> shadeButton(platform::Rect frame)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    return button;
}

// The white card a course row sits on, 10 points below the one before it on the list's
// background, with a CCCCCC hairline along its top and its bottom.
inline std::shared_ptr<platform::View> card(platform::Rect frame)
{
    auto card = std::make_shared<platform::View>(frame);
    card->setBackgroundColor(platform::Color::whiteColor());
    for (double y : {0.0, frame.height() - 0.5}) {
        auto line = std::make_shared<platform::View>(platform::Rect(0, y, frame.width(), 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        card->addSubview(line);
    }
    return card;
}

// The white box of a form's row: 3-point corners and a 0.5-point CCCCCC border.
inline std::shared_ptr<platform::View> box(platform::Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(platform::Color::whiteColor());
    view->layer().cornerRadius = 3;
    view->layer().borderWidth = 0.5;
    view->layer().borderColor = platform::Color::rgb255(0xCC, 0xCC, 0xCC);
    return view;
}

} // namespace QXMakeView
