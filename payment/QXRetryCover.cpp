/*
 * Lays a full-width button over the view from the given top to the bottom of the screen.
 */
#include "payment/QXRetryCover.h"

#include "common/QXData.h"
#include "platform/ui/Screen.h"

namespace QXRetryCover {

void show(platform::View& view, int tag, double top, const std::string& title, std::function<void()> retry)
{
    // A cover already up keeps its first title and retry; those of this call are dropped.
    if (view.viewWithTag(tag))
        return;
    const platform::Rect screen = platform::Screen::main().bounds();
    auto cover = std::make_shared<platform::Button>(platform::Rect(0, top, screen.width(), screen.height() - top));
    cover->setTag(tag);
    cover->setBackgroundColor(platform::Color::rgb255(239, 239, 239));
    cover->setTitle(title);
    cover->titleLabel()->setFont(platform::Font::systemFont(14));
    cover->setTitleColor(QXData::readStr("777777"), platform::ControlStateNormal);
    // The function must not be empty, as calling an empty std::function throws. The tap leaves the
    // cover up.
    cover->addTarget(nullptr, [retry = std::move(retry)](platform::Control&) { retry(); }, platform::TouchUpInside);
    view.addSubview(cover);
}

} // namespace QXRetryCover
