/*
 * Builds, fills and animates the quality list laid over the player. reload copies the player's
 * resource and playing item into videos_ and selectedItem_, and the table callbacks answer from
 * those two. A chosen row goes back to the player through playItem, and both a row and a tap
 * outside the column close the view through removeMask. The player is held weakly, so each use
 * locks it first and does nothing to it when it is gone.
 */
#include "media/TCPlayerVideoTypeView.h"

#include "media/TCPlayResItem.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kRowHeight = 50;
constexpr double kColumnWidth = 100;
// Length of one animation stage; showing and removing each run two stages in a row.
constexpr double kStep = 0.25;
const platform::Color kDark = platform::Color::blackColor().withAlpha(0.8);
const platform::Color kSelectedText = platform::Color::rgb255(19, 85, 203);

} // namespace

std::shared_ptr<TCPlayerVideoTypeView> TCPlayerVideoTypeView::initWithFrame(platform::Rect frame)
{
    // setUp runs after make_shared because it calls self(), and shared_from_this throws while no
    // shared_ptr owns the object yet.
    auto view = std::make_shared<TCPlayerVideoTypeView>(frame);
    view->setUp();
    return view;
}

TCPlayerVideoTypeView::TCPlayerVideoTypeView(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<TCPlayerVideoTypeView> TCPlayerVideoTypeView::self()
{
    return std::static_pointer_cast<TCPlayerVideoTypeView>(shared_from_this());
}

void TCPlayerVideoTypeView::setUp()
{
    setBackgroundColor(platform::Color::blackColor().withAlpha(0.2));
    tableContentView_ = std::make_shared<platform::View>();
    tableContentView_->setBackgroundColor(kDark);
    addSubview(tableContentView_);
    tableView_ = platform::TableView::initWithFrameStyle({}, platform::TableViewStyle::Plain);
    tableView_->setBackgroundColor(kDark);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableContentView_->addSubview(tableView_);

    // Both animations get the mask as an argument, so the stored functions capture nothing and
    // cannot keep the view alive.
    setShowAnimation([](platform::View& mask, platform::PlayerCoreView&, std::function<void()> completion) {
        showAnimation(mask, std::move(completion));
    });
    setRemoveAnimation([](platform::View& mask, platform::PlayerCoreView&, std::function<void()> completion) {
        removeAnimation(mask, std::move(completion));
    });

    tap_ = std::make_shared<platform::TapGestureRecognizer>();
    tap_->setNumberOfTapsRequired(1);
    tap_->setNumberOfTouchesRequired(1);
    tap_->setDelegate(self());
    // The view owns the recognizer and the recognizer owns this function, so a strong capture
    // would form a cycle and the view would never be freed.
    tap_->addTarget(this, [weak = std::weak_ptr<TCPlayerVideoTypeView>(self())](platform::GestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            view->onTap(recognizer);
    });
    addGestureRecognizer(tap_);
}

void TCPlayerVideoTypeView::layoutInRect(platform::Rect rect) { setFrame(rect); }

void TCPlayerVideoTypeView::layoutSubviews()
{
    const platform::Rect b = bounds();
    tableContentView_->setFrame(platform::Rect(b.width() - kColumnWidth, 0, kColumnWidth, b.height()));
    // The list is exactly as tall as its rows and centred in the column: four rows take 200
    // points, so in a column 300 high they start at 150 - 100 = 50.
    const double listHeight = double(videos_.size()) * kRowHeight;
    const platform::Rect column = tableContentView_->frame();
    tableView_->setFrame(platform::Rect(0, column.height() / 2 - listHeight / 2, column.width(), listHeight));
}

void TCPlayerVideoTypeView::reload()
{
    auto player = player_.lock();
    auto resource = player ? std::dynamic_pointer_cast<TCPlayResItem>(player->currentResource()) : nullptr;
    auto playing = player ? std::dynamic_pointer_cast<TCPlayItem>(player->playingItem()) : nullptr;
    // A resource with items lists them all; failing that, the playing item becomes the only row.
    // With neither, the previous list stays.
    if (resource && !resource->items().empty())
        videos_ = resource->items();
    else if (playing)
        videos_ = {playing};
    // May store null, when there is a resource but no playing item of this type; then no listed
    // item is marked as playing.
    if (resource || playing)
        selectedItem_ = playing;
    // The table's height depends on the number of videos, so the layout is forced before the rows
    // are reloaded.
    setNeedsLayout();
    layoutIfNeeded();
    tableView_->reloadData();
}

void TCPlayerVideoTypeView::onTap(platform::GestureRecognizer& recognizer)
{
    if (recognizer.state() != platform::GestureRecognizer::State::Recognized)
        return;
    if (auto player = player_.lock())
        player->removeMask(shared_from_this());
}

// Taps in the column belong to the list; only the dimmed area closes the chooser.
bool TCPlayerVideoTypeView::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer, platform::View&)
{
    // The column is a direct subview, so its frame and the touch location share this view's
    // coordinates.
    return !tableContentView_->frame().contains(recognizer.locationInView(this));
}

int TCPlayerVideoTypeView::tableViewNumberOfRowsInSection(platform::TableView&, int) { return int(videos_.size()); }

double TCPlayerVideoTypeView::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> TCPlayerVideoTypeView::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                              const platform::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellID");
    // Only what is the same for every row is set here. Text and colour follow below on each call,
    // since a reused cell still carries those of its former row.
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "cellID");
        cell->setBackgroundColor(kDark);
        cell->textLabel()->setFont(platform::Font::systemFont(20));
        cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Blue);
    }
    const auto& item = videos_.at(size_t(indexPath.row));
    cell->textLabel()->setText(item->type());
    // Compares pointers, not type names: two items with the same type text are still told apart.
    cell->textLabel()->setTextColor(item == selectedItem_ ? kSelectedText : platform::Color::whiteColor());
    return cell;
}

void TCPlayerVideoTypeView::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // Holds the view until the method returns, even if closing the mask releases the other
    // references to it.
    auto keep = self();
    auto player = player_.lock();
    if (!player || size_t(indexPath.row) >= videos_.size())
        return;
    const auto& item = videos_[size_t(indexPath.row)];
    // The current time is handed over so that the new quality goes on from the same position. The
    // row already playing skips this and only closes the list.
    if (item != selectedItem_)
        player->playItem(item, player->currentTime());
    player->removeMask(keep);
}

// The dimming fades in, then the column slides in from the right edge.
void TCPlayerVideoTypeView::showAnimation(platform::View& mask, std::function<void()> completion)
{
    auto view = std::static_pointer_cast<TCPlayerVideoTypeView>(mask.shared_from_this());
    // Hidden during the fade, so the column does not show at its final place before it slides in.
    view->tableContentView_->setHidden(true);
    view->setAlpha(0);
    platform::View::animate(kStep, [view] { view->setAlpha(1); }, [view, completion](bool) {
        auto column = view->tableContentView_;
        column->setHidden(false);
        // The present frame is taken as the resting place, so a layout must have set it
        // beforehand; removeAnimation leaves the column one width further right. In a view 400
        // wide, the column rests at x 300 and starts from 400.
        platform::Rect out = column->frame();
        const platform::Rect home = out;
        out.origin.x += out.width();
        column->setFrame(out);
        platform::View::animate(kStep, [column, home] { column->setFrame(home); }, [completion](bool) {
            if (completion)
                completion();
        });
    });
}

// The column slides out to the right, then the dimming fades.
void TCPlayerVideoTypeView::removeAnimation(platform::View& mask, std::function<void()> completion)
{
    auto view = std::static_pointer_cast<TCPlayerVideoTypeView>(mask.shared_from_this());
    auto column = view->tableContentView_;
    // The functions hold the column and the view by shared pointer, which keeps them alive until
    // both stages are over.
    platform::View::animate(kStep, [column] {
        platform::Rect out = column->frame();
        out.origin.x += out.width();
        column->setFrame(out);
    }, [view, completion](bool) {
        platform::View::animate(kStep, [view] { view->setAlpha(0); }, [completion](bool) {
            if (completion)
                completion();
        });
    });
}
