/*
 * Builds the views that bottom sheets share, with frames taken from the screen or the parent and
 * fixed colours. The panel comes first, since the title and the hairlines read their parent's
 * width when they are made. Those three attach themselves to the view they are given, while the
 * button makers only return a button, which the caller has to place. The buttons come from one
 * private helper that sets the title and wires the touch, and each maker then lays its own colours
 * over the result.
 */
#include "common/QXSheetParts.h"

#include "common/QXData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace QXSheetParts {

namespace {

std::shared_ptr<platform::Button> button(platform::Rect frame, const std::string& title, std::function<void()> action)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    // An empty std::function throws when called, so the test lets a button made without an action
    // be pressed with no effect.
    button->addTarget(nullptr, [action = std::move(action)](platform::Control&) {
        if (action)
            action();
    }, platform::TouchUpInside);
    return button;
}

} // namespace

std::shared_ptr<platform::View> panel(platform::View& shade, double height)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // The top edge is the screen's height less the panel's: on a 568-point screen a 200-point
    // panel starts at y = 368. That is the bottom only in a shade that covers the whole screen
    // from its origin.
    auto panel = std::make_shared<platform::View>(platform::Rect(0, screen.height() - height, screen.width(), height));
    panel->setBackgroundColor(platform::Color::whiteColor());
    shade.addSubview(panel);
    return panel;
}

void hairline(platform::View& parent, double y)
{
    auto line = std::make_shared<platform::View>(platform::Rect(0, y, parent.frame().width(), 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    parent.addSubview(line);
}

void title(platform::View& panel, const std::string& text)
{
    auto label = std::make_shared<platform::Label>(platform::Rect(0, 0, panel.frame().width(), 30));
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(QXData::readStr("777777"));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText(text);
    panel.addSubview(label);
}

std::shared_ptr<platform::Button> cancelButton(platform::Point origin, std::function<void()> action)
{
    auto cancel = button(platform::Rect(origin.x, origin.y, 60, 40), "取消", std::move(action));
    cancel->setTitleColor(QXData::readStr("555555"), platform::ControlStateNormal);
    cancel->setTitleColor(QXData::readStr("555555").withAlpha(0.5), platform::ControlStateHighlighted);
    return cancel;
}

std::shared_ptr<platform::Button> confirmButton(platform::Point origin, std::function<void()> action)
{
    auto confirm = button(platform::Rect(origin.x, origin.y, 60, 40), "确定", std::move(action));
    confirm->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    confirm->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    return confirm;
}

std::shared_ptr<platform::Button> wideButton(platform::Rect frame, const std::string& title, std::function<void()> action)
{
    auto wide = button(frame, title, std::move(action));
    wide->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    // Replaces the 15-point font the helper has already set, so it has to come after that call.
    wide->titleLabel()->setFont(platform::Font::systemFont(18));
    wide->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    wide->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    return wide;
}

} // namespace QXSheetParts
