#pragma once

#include "social/QXFoundCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// The ad banner at the top of the discover list: up to nine ad pictures side by side in a paging
// strip with page dots, turning to the next every three seconds. The turns count on one counter
// for the whole process, which swipes do not move. The timer keeps the cell turning for as long
// as the process runs, also off screen.
class QXFoundCell : public platform::TableViewCell, public platform::ScrollViewDelegate {
public:
    static constexpr int kPages = 9;
    static constexpr int kFirstPictureTag = 1000;
    static constexpr int kFirstButtonTag = 2000;
    static constexpr double kTurnInterval = 3.0;
    static constexpr double kTurnDuration = 0.2;

    QXFoundCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
    // Builds the cell with its timer running.
    static std::shared_ptr<QXFoundCell> initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);

    // The first nine ads, the strip back at the first page.
    void setAds(const platform::Json& ads);
    // A turn of the timer: the next page by the shared counter.
    void time();
    void onClick(platform::Button& sender);
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    std::shared_ptr<QXFoundCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXFoundCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    std::shared_ptr<platform::Timer> timer() const { return timer_.lock(); }
    int zNum() const { return zNum_; }

    std::string typeName() const override { return "QXFoundCell"; }

private:
    void startTimer();

    std::weak_ptr<QXFoundCellDelegate> delegate_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    // The run loop owns the timer, and the timer the cell.
    std::weak_ptr<platform::Timer> timer_;
    int zNum_ = 0;
};
