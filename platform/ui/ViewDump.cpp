/*
 * Walks a view tree depth first and writes each view as a line of text ahead of its subviews'
 * lines. The recursion appends to a single string owned by dumpViewTree, and both dumpScreen forms
 * end up there.
 */
#include "platform/ui/ViewDump.h"

#include "platform/ui/Application.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

void dumpView(const View& view, int depth, const DumpOptions& options, std::string& out)
{
    // Returning before the recursion below drops the whole subtree, so a visible child of a hidden
    // view is left out too.
    if (options.skipHidden && view.isHidden())
        return;
    using describe::number;
    // A view at depth 2 starts with four spaces.
    std::string line(size_t(depth) * 2, ' ');
    line += view.typeName();
    if (view.tag() != 0)
        line += " tag=" + std::to_string(view.tag());
    const Rect f = view.frame();
    line += " (" + number(f.x()) + "," + number(f.y()) + "," + number(f.width()) + "," + number(f.height()) + ")";
    if (!view.backgroundColor().isClear())
        line += " bg=" + view.backgroundColor().hexDescription();
    if (view.isHidden())
        line += " hidden";
    if (view.alpha() != 1)
        line += " alpha=" + number(view.alpha());
    if (view.layer().cornerRadius > 0)
        line += " radius=" + number(view.layer().cornerRadius);
    std::vector<std::string> properties;
    // The view fills a fresh list, so its own properties follow the common ones in the order it
    // gave them.
    view.describe(properties);
    for (auto& property : properties)
        line += " " + property;
    out += line + "\n";
    for (auto& child : view.subviews())
        dumpView(*child, depth + 1, options, out);
}

} // namespace

std::string dumpViewTree(const View& root, DumpOptions options)
{
    std::string out;
    dumpView(root, 0, options, out);
    return out;
}

std::string dumpScreen(const Window& window, DumpOptions options)
{
    return dumpViewTree(window, options);
}

std::string dumpScreen(DumpOptions options)
{
    auto window = Application::shared().keyWindow();
    return window ? dumpViewTree(*window, options) : std::string();
}

} // namespace platform
