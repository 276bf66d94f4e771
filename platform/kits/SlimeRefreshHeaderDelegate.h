#pragma once

namespace platform {

class SlimeRefreshHeader;

// What the slime header tells the list that owns it.
class SlimeRefreshHeaderDelegate {
public:
    virtual ~SlimeRefreshHeaderDelegate() = default;

    // Pulled far enough: load. The list ends the refresh with endRefresh when it likes.
    virtual void slimeRefreshStartRefresh(SlimeRefreshHeader& header) = 0;
};

} // namespace platform
