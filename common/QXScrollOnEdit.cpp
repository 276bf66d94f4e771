/*
 * Looks up an input by its address and scrolls the form to its offset; nothing moves once the
 * scroll view is gone.
 */
#include "common/QXScrollOnEdit.h"

bool QXScrollOnEdit::didBeginEditing(const platform::View& input) const
{
    const auto found = offsets_.find(&input);
    auto scrollView = scrollView_.lock();
    if (found == offsets_.end() || !scrollView)
        return false;
    const double y = found->second;
    platform::View::animate(duration_, [scrollView, y] { scrollView->setContentOffset(platform::Point{0, y}); });
    return true;
}
