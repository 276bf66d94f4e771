/*
 * Loads one chat room's details and shows them in a table. viewDidLoad wires the table and starts
 * fetchChatroomInfo, which asks the service on a background queue and carries the outcome to the
 * main loop. On success chatroom_ and occupants_ are replaced together there; reloadDataSource
 * then copies the occupants into dataSource_, refills the strip of heads and reloads the table.
 * The cells read these members directly, so they must be set before the reload.
 */
#include "chat/contacts/ChatroomDetailViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ContactView.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

std::string roomDetailText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// Only the id is filled in here. It is enough for the id row and for the fetch, which replaces the
// whole chatroom_ once it succeeds.
std::shared_ptr<ChatroomDetailViewController> ChatroomDetailViewController::initWithChatroomId(const std::string& chatroomId)
{
    auto details = std::make_shared<ChatroomDetailViewController>();
    details->chatroom_ = platform::ChatChatroom::chatroomWithId(chatroomId);
    return details;
}

void ChatroomDetailViewController::loadView()
{
    // The table is itself the screen's view, so it must exist before viewDidLoad sets its data
    // source and delegate.
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void ChatroomDetailViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    auto self = std::static_pointer_cast<ChatroomDetailViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    SearchListParts::addBackButton(*this);
    fetchChatroomInfo();
}

// Makes the strip on first use and keeps it, since row 0 asks for it on each reload and for its
// height. The width comes from the view at that moment: a view 320 wide gives a strip of 300, 10
// in from either side.
const std::shared_ptr<platform::ScrollView>& ChatroomDetailViewController::scrollView()
{
    if (!scrollView_) {
        scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(10, 10, view()->frame().width() - 20, 60));
        scrollView_->setTag(0);
    }
    return scrollView_;
}

void ChatroomDetailViewController::fetchChatroomInfo()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), roomDetailText("loadData"));
    std::weak_ptr<ChatroomDetailViewController> weak = std::static_pointer_cast<ChatroomDetailViewController>(shared_from_this());
    // The task reads only the id; the screen changes on the main loop, if it is still there.
    platform::DispatchQueue::global().async([weak, chatroomId = chatroom_.chatroomId] {
        auto& client = platform::ChatClient::shared();
        std::optional<platform::ChatError> error;
        std::optional<platform::ChatChatroom> fetched = client.fetchChatroomInfo(chatroomId, &error);
        std::vector<std::string> occupants;
        // The users are asked for only once the room itself has come. Both calls write to the same
        // error, so the one test below covers either, and a failed second call also discards the
        // room details already fetched.
        if (!error && fetched)
            occupants = client.fetchOccupantsOfChatroom(fetched->chatroomId, "", -1, nullptr, &error);
        const bool failed = error.has_value() || !fetched;
        platform::RunLoop::main().post([weak, fetched, occupants, failed] {
            auto self = weak.lock();
            if (!self)
                return;
            if (!failed) {
                self->chatroom_ = *fetched;
                self->setTitle(fetched->chatroomSubject);
                // The bar shows the title it was given when the screen came; it shows the new one now.
                if (auto navigation = self->navigationController())
                    navigation->updateNavigationBar();
                self->occupants_ = occupants;
            }
            // Runs after a failure too, because this is where the HUD is hidden. The hint comes
            // after it, so it is not shown under the loading HUD.
            self->reloadDataSource();
            if (failed)
                UIViewControllerHUD::showHint(roomDetailText("chatroom.fetchInfoFail"));
        });
    });
}

void ChatroomDetailViewController::reloadDataSource()
{
    // occupants_ has no value until a fetch succeeds, and that counts as an empty list. After a
    // later failure it still holds the users of the last success.
    dataSource_ = occupants_.value_or(std::vector<std::string>{});
    refreshScrollView();
    UIViewControllerHUD::hideHud(*this);
}

void ChatroomDetailViewController::refreshScrollView()
{
    // The strip is refilled before the table reloads, because the height of row 0 is worked out
    // from the strip's frame.
    ContactView::refreshScrollView(*scrollView(), dataSource_, tableView_->frame().width());
    tableView_->reloadData();
}

std::shared_ptr<platform::TableViewCell> ChatroomDetailViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                      const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "Cell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1, kIdentifier);
    // A reused cell still carries what its last row set. Row 0 sets no text and turns selection
    // off, so without this reset it could show an old id, or pass its missing highlight on to
    // another row.
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
    // The one strip moves between cells. If this cell held it as row 0 and now serves another row,
    // the strip would lie over that row's text, so it is taken out here and row 0 adds it again.
    if (scrollView_ && scrollView_->superview() == cell->contentView())
        scrollView_->removeFromSuperview();
    switch (indexPath.row) {
    case 0:
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->contentView()->addSubview(scrollView());
        break;
    case 1:
        cell->textLabel()->setText(roomDetailText("chatroom.id"));
        cell->detailTextLabel()->setText(chatroom_.chatroomId);
        break;
    case 2:
        cell->textLabel()->setText(roomDetailText("chatroom.description"));
        cell->detailTextLabel()->setText(chatroom_.chatroomDescription);
        break;
    case 3:
        cell->textLabel()->setText(roomDetailText("chatroom.occupantCount"));
        // With 3 users and a limit of 200 this reads "3 / 200"; before the first successful fetch
        // the left number is 0.
        cell->detailTextLabel()->setText(
            platform::format("%i / %i", int(occupants_ ? occupants_->size() : 0), chatroom_.maxOccupantsCount));
        break;
    default: break;
    }
    return cell;
}

double ChatroomDetailViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // A strip 60 high gives row 0 a height of 100. Going through scrollView() makes the strip if
    // the height is asked for before the cell.
    return indexPath.row == 0 ? scrollView()->frame().height() + 40 : 50;
}

void ChatroomDetailViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}
