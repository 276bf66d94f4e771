/*
 * Joins a player mask with its own table's data source, delegate and tap filter, so the list, the
 * marked row and the closing logic share one state. The player has to be given through setPlayer
 * before reload can read anything from it. After that, videos_ drives the row count, the layout
 * and the selection together, so it should change only along with a layout and a table reload, as
 * reload does.
 */
#pragma once

#include "media/TCPlayItem.h"
#include "platform/services/PlayerSubview.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class GestureRecognizer;
class PlayerCoreView;
class TableView;
class TapGestureRecognizer;
}

// The quality chooser: a dimmed mask over the player with a dark column at its right edge that
// lists the qualities of the playing resource, the playing one in blue. Another row switches to
// that item at the current second; the same row, or a tap on the dimmed area, closes it.
class TCPlayerVideoTypeView : public platform::View,
                              public platform::PlayerMask,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::GestureRecognizerDelegate {
public:
    // The way to create the view: the constructor alone leaves the subviews null, and
    // layoutSubviews uses them unchecked.
    static std::shared_ptr<TCPlayerVideoTypeView> initWithFrame(platform::Rect frame = {});
    explicit TCPlayerVideoTypeView(platform::Rect frame);

    const std::shared_ptr<platform::View>& tableContentView() const { return tableContentView_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // In row order: the index in this list is the table's row.
    const std::vector<std::shared_ptr<TCPlayItem>>& videos() const { return videos_; }
    const std::shared_ptr<TCPlayItem>& selectedItem() const { return selectedItem_; }

    // Mask contract.
    void layoutInRect(platform::Rect rect) override;
    // Reads the player's state again rather than emptying the list, so the old rows stay if the
    // player is gone.
    void reset() override { reload(); }
    void setPlayer(std::weak_ptr<platform::PlayerCoreView> player) override { player_ = std::move(player); }
    void reload() override;

    void onTap(platform::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer, platform::View& touchedView) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void layoutSubviews() override;
    std::string typeName() const override { return "TCPlayerVideoTypeView"; }

private:
    void setUp();
    // Needs an owning shared_ptr, so it must not be called from the constructor.
    std::shared_ptr<TCPlayerVideoTypeView> self();
    // Casts the mask to this class without a check, so only a view of this type may be passed; the
    // same holds for removeAnimation.
    static void showAnimation(platform::View& mask, std::function<void()> completion);
    static void removeAnimation(platform::View& mask, std::function<void()> completion);

    std::shared_ptr<platform::View> tableContentView_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::vector<std::shared_ptr<TCPlayItem>> videos_;
    // The same object as one in videos_ when its row is to be marked, because rows are matched by
    // pointer. May be null.
    std::shared_ptr<TCPlayItem> selectedItem_;
    // Weak, so the chooser does not keep the player alive.
    std::weak_ptr<platform::PlayerCoreView> player_;
};
