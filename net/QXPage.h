#pragma once

#include "net/QXReply.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <string>

// The paged-list state every list screen keeps, and the rules they all follow: page 1 replaces
// the rows, later pages append, the next page loads when the list is scrolled near its end, and
// a reply to a request older than the latest reload is ignored.
class QXPage {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kLoadMoreDistance = 200;

    // One page asked for; the screen hands it back with the reply.
    struct Request {
        int page = 1;
        uint64_t generation = 0;
    };

    enum class Outcome {
        Stale,    // a reload came after this request: nothing changed
        Dropped,  // the screen was left: only the housekeeping ran
        Failed,   // "errcode" not 0: rows and page number kept
        Replaced, // page 1: rows replaced, "pageCount" stored
        Appended, // a later page: rows appended
    };

    // Pull-down (or a filter change): back to page 1, and older replies become stale.
    Request reload();
    // Asks for the page the list is at (page 1 sets the loading flag).
    Request load();

    // "page=%d&pageSize=20", the pair every paged request carries.
    static std::string pageQuery(const Request& request);

    // Reply handling: housekeeping first (loading cleared, ready for more), then the rows.
    Outcome handleReply(const Request& request, const QXReply& reply, bool screenLeft = false);

    enum class Scroll {
        Away,       // not near the end, or no reply since the last load from scrolling
        LoadMore,   // the next page should be asked for now (then call load())
        LastPage,   // at the end with every page loaded
    };
    // A scroll event. Clears the ready flag whenever the end is reached, so one reply allows
    // one more load.
    Scroll scrolledToEnd(double offsetY, double contentHeight, double visibleHeight);
    // True when the next page should be asked for now.
    bool scrolledTo(double offsetY, double contentHeight, double visibleHeight)
    {
        return scrolledToEnd(offsetY, contentHeight, visibleHeight) == Scroll::LoadMore;
    }

    int page() const { return page_; }
    int pageCount() const { return pageCount_; }
    const platform::Json& rows() const { return rows_; }
    platform::Json& rows() { return rows_; }
    bool isReadyForMore() const { return readyForMore_; }
    bool isLoading() const { return loading_; }

private:
    int page_ = 1;
    int pageCount_ = 0;
    platform::Json rows_ = platform::Json::array();
    bool readyForMore_ = false;
    bool loading_ = false;
    uint64_t generation_ = 0;
};
