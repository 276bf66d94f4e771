/*
 * Keeps the page number, rows and generation count of a list loaded page by page. A screen gets a
 * Request from reload() or load() and returns it with the reply to handleReply(); scrolledToEnd()
 * says when to call load() again.
 */
#include "net/QXPage.h"

#include "platform/foundation/Format.h"

QXPage::Request QXPage::reload()
{
    ++generation_;
    page_ = 1;
    // Until page 1 is back, reaching the end asks for nothing: it would only ask page 1 again.
    readyForMore_ = false;
    return load();
}

QXPage::Request QXPage::load()
{
    if (page_ == 1)
        loading_ = true;
    return {page_, generation_};
}

std::string QXPage::pageQuery(const Request& request)
{
    return platform::format("page=%d&pageSize=20", request.page);
}

QXPage::Outcome QXPage::handleReply(const Request& request, const QXReply& reply, bool screenLeft)
{
    // Checked before anything changes, so a late reply from before a reload cannot clear the
    // loading flag of the newer request.
    if (request.generation != generation_)
        return Outcome::Stale;
    loading_ = false;
    readyForMore_ = true;
    if (screenLeft)
        return Outcome::Dropped;
    if (!reply.ok())
        return Outcome::Failed;

    const platform::Json& list = platform::valueForKey(reply.data, "pageList");
    Outcome outcome;
    if (request.page == 1) {
        pageCount_ = platform::intValue(platform::valueForKey(reply.data, "pageCount"));
        rows_ = list.is_array() ? list : platform::Json::array();
        outcome = Outcome::Replaced;
    } else {
        if (list.is_array()) {
            for (const auto& row : list)
                rows_.push_back(row);
        }
        outcome = Outcome::Appended;
    }
    // The number moves only on success: after a failed page 2 the next load() asks for page 2
    // again.
    page_ = request.page + 1;
    return outcome;
}

QXPage::Scroll QXPage::scrolledToEnd(double offsetY, double contentHeight, double visibleHeight)
{
    // With 1000 of content and 600 visible, the end counts as reached past offset 200.
    if (!(offsetY > contentHeight - visibleHeight - kLoadMoreDistance) || !readyForMore_)
        return Scroll::Away;
    readyForMore_ = false;
    return page_ <= pageCount_ ? Scroll::LoadMore : Scroll::LastPage;
}
