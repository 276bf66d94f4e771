#pragma once

#include <optional>

namespace platform {

class PullToRefreshHeader;

// What a pull-to-refresh header asks the list screen that owns it.
class PullToRefreshHeaderDelegate {
public:
    virtual ~PullToRefreshHeaderDelegate() = default;

    // The user pulled past the threshold and let go: start loading.
    virtual void egoRefreshTableHeaderDidTriggerRefresh(PullToRefreshHeader& view) = 0;
    // Whether a load is running; a running load is never triggered again.
    virtual bool egoRefreshTableHeaderDataSourceIsLoading(PullToRefreshHeader& view) = 0;
    // The date (seconds since 1970) to show as last updated. Optional: a delegate that does
    // not answer (none) leaves the last-updated line empty.
    virtual std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(PullToRefreshHeader& view)
    {
        return std::nullopt;
    }
};

} // namespace platform
