/*
 * Runs a multiple-selection contact chooser around selectedContacts_, an ordered list that the
 * main table, the search results, the footer strip and the done button reflect. Friends are loaded
 * into contactsSource_, which searches run over, and grouped into the sections of dataSource(),
 * which the main table shows. A tick in either table changes selectedContacts_ and redraws the
 * footer, and a tick among the results is mirrored into the main table. Buddies are matched by
 * user name, since these lists hold separate copies. The search controller takes the searchBar_
 * field directly, so searchBar() must have run before makeSearchController().
 */
#include "chat/contacts/ContactSelectionViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/IMRemarkImageView.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cctype>

namespace {

std::string selectionText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

// The pointer form of any_cast gives null for an empty record or one of another type instead of
// throwing, so callers test the result. The pointer leads into the record itself and lasts no
// longer than it.
const platform::ChatBuddy* buddyOf(const std::any& record) { return std::any_cast<platform::ChatBuddy>(&record); }

std::string lowered(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and bytes of non-ASCII UTF-8 names are negative where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// The records are untyped, so these two blocks supply what is specific to buddies: the text a
// record is known by and the order between two records. A record that is not a buddy gets an empty
// text.
std::shared_ptr<ContactSelectionViewController> ContactSelectionViewController::init()
{
    auto screen = std::make_shared<ContactSelectionViewController>();
    screen->objectComparisonStringBlock = [](const Record& record) {
        const auto* buddy = buddyOf(record);
        return buddy ? buddy->username : std::string();
    };
    screen->comparisonObjectSelector = [](const Record& a, const Record& b) {
        const auto* left = buddyOf(a);
        const auto* right = buddyOf(b);
        // Case is ignored: anna comes before Bob, although the raw bytes would put B (66) ahead of
        // a (97). Bob and bob count as equal here, unlike in the exact name comparisons further
        // down.
        return left && right && lowered(left->username) < lowered(right->username);
    };
    return screen;
}

// The names are stored as given and are not looked up until viewDidLoad(). An empty list is stored
// too, and isBlockUsername() treats it like no list.
std::shared_ptr<ContactSelectionViewController> ContactSelectionViewController::initWithBlockSelectedUsernames(
    const std::vector<std::string>& usernames)
{
    auto screen = init();
    screen->blockSelectedUsernames_ = usernames;
    return screen;
}

// shared_from_this() requires that a shared pointer already owns the screen, so nothing that calls
// this may run from a constructor or on a screen that was not created through a shared pointer.
std::shared_ptr<ContactSelectionViewController> ContactSelectionViewController::self()
{
    return std::static_pointer_cast<ContactSelectionViewController>(shared_from_this());
}

void ContactSelectionViewController::viewDidLoad()
{
    IMChooseViewController::viewDidLoad();
    setTitle(selectionText("title.chooseContact"));
    // Finishing is done from the footer's button, so the right item is cleared, after the base
    // class has run so that one set there goes as well.
    navigationItem().rightBarButtonItem.reset();
    // The button is held by this screen's navigation item, so a strong pointer in its action would
    // form a cycle and keep the screen alive after it is popped.
    std::weak_ptr<ContactSelectionViewController> weak = self();
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);

    view()->addSubview(searchBar());
    view()->addSubview(footerView());
    auto table = tableView();
    table->setEditing(true);
    const platform::Rect bounds = view()->bounds();
    const double barHeight = searchBar()->frame().height();
    // The table takes what the bar and the footer leave: in a view 568 high with a bar of 44 and a
    // footer of 50, it starts at 44 and is 474 high.
    table->setFrame(platform::Rect(0, barHeight, bounds.width(), bounds.height() - barHeight - footerView()->frame().height()));
    makeSearchController();

    // Looks the locked names up in dataSource(), so the rows must be loaded by this point. A name
    // that is not among the friends is skipped: it gets no head in the strip and does not count in
    // the title.
    if (blockSelectedUsernames_) {
        for (const auto& name : *blockSelectedUsernames_) {
            const int section = sectionForString(name);
            if (section < 0 || section >= int(dataSource().size()))
                continue;
            const auto& rows = dataSource()[size_t(section)];
            for (size_t row = 0; row < rows.size(); ++row) {
                const auto* buddy = buddyOf(rows[row]);
                if (buddy && buddy->username == name) {
                    // The table's tick and selectedContacts_ are separate state and have to be set
                    // together, or the footer would disagree with the list.
                    selectedContacts_.push_back(*buddy);
                    table->selectRowAtIndexPath({section, int(row)}, false, platform::TableViewScrollPosition::None);
                    break;
                }
            }
        }
        if (!selectedContacts_.empty())
            reloadFooterView();
    }
}

// Built at the first call and kept. It reads the view's bounds for its width, so it belongs after
// the view exists.
const std::shared_ptr<IMSearchBar>& ContactSelectionViewController::searchBar()
{
    if (!searchBar_) {
        searchBar_ = IMSearchBar::initWithFrame(platform::Rect(0, 0, view()->bounds().width(), 44));
        searchBar_->setDelegate(std::static_pointer_cast<platform::SearchBarDelegate>(self()));
        searchBar_->setPlaceholder(selectionText("search"));
        searchBar_->setAutoresizingMask(platform::FlexibleRightMargin | platform::FlexibleBottomMargin);
        searchBar_->setBackgroundColor(platform::Color::rgb(0.747, 0.756, 0.751));
    }
    return searchBar_;
}

// Builds the strip, its scroll view and the done button together, so footerScrollView_ and
// doneButton_ are null until this has run once.
const std::shared_ptr<platform::View>& ContactSelectionViewController::footerView()
{
    if (!footerView_) {
        const platform::Rect bounds = view()->bounds();
        footerView_ = std::make_shared<platform::View>(platform::Rect(0, bounds.height() - 50, bounds.width(), 50));
        footerView_->setAutoresizingMask(platform::FlexibleTopMargin | platform::FlexibleRightMargin);
        footerView_->setBackgroundColor(platform::Color::rgb255(207, 210, 213, 0.7));
        const platform::Rect strip = footerView_->frame();
        // In a view 320 wide the heads get 220 points from x = 10, ending at 230, and the button
        // spans 240 to 310. The height is 50 - 5 = 45, which also becomes the side of each head.
        footerScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(10, 0, strip.width() - 100, strip.height() - 5));
        footerScrollView_->setBackgroundColor(platform::Color::clear());
        footerView_->addSubview(footerScrollView_);
        doneButton_ = std::make_shared<platform::Button>(platform::Rect(strip.width() - 80, 8, 70, strip.height() - 16));
        doneButton_->setBackgroundColor(platform::Color::rgb255(10, 82, 104));
        doneButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
        doneButton_->titleLabel()->setFont(platform::Font::systemFont(14));
        doneButton_->setTitle(selectionText("ok"), platform::ControlStateNormal);
        std::weak_ptr<ContactSelectionViewController> weak = self();
        doneButton_->addTarget(this, [weak](platform::Control&) {
            if (auto alive = weak.lock())
                alive->doneAction();
        }, platform::Control::TouchUpInside);
        footerView_->addSubview(doneButton_);
    }
    return footerView_;
}

void ContactSelectionViewController::makeSearchController()
{
    searchController_ = IMSearchDisplayController::initWithSearchBarContentsController<IMSearchDisplayController>(searchBar_, self());
    searchController_->setEditingStyle(platform::TableViewCellEditingStyle::MultipleSelection);
    searchController_->setDelegate(std::static_pointer_cast<platform::SearchDisplayDelegate>(self()));
    auto results = searchController_->searchResultsTableView();
    results->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    std::weak_ptr<ContactSelectionViewController> weak = self();
    // Shared by the row callbacks below. It returns a copy, so the buddy outlives a change of
    // results, and gives nothing when the screen is gone or the row lies outside the current
    // results. The section is ignored because the results are one flat list.
    auto resultAt = [weak](const platform::IndexPath& indexPath) -> std::optional<platform::ChatBuddy> {
        auto alive = weak.lock();
        if (!alive)
            return std::nullopt;
        const auto& source = alive->searchController_->resultsSource();
        if (indexPath.row < 0 || indexPath.row >= int(source.size()))
            return std::nullopt;
        const auto* buddy = buddyOf(source[size_t(indexPath.row)]);
        return buddy ? std::optional<platform::ChatBuddy>(*buddy) : std::nullopt;
    };
    searchController_->cellForRowAtIndexPathCompletion = [resultAt](platform::TableView& table, const platform::IndexPath& indexPath) {
        // A row that no longer resolves still gets a cell, with a default-constructed buddy,
        // because the table has to be given one.
        return buddyCell(table, resultAt(indexPath).value_or(platform::ChatBuddy{}));
    };
    // Locked names refuse editing here just as in tableViewCanEditRowAtIndexPath(), so both tables
    // treat them alike. A row that does not resolve stays editable.
    searchController_->canEditRowAtIndexPath = [weak, resultAt](platform::TableView&, const platform::IndexPath& indexPath) {
        auto alive = weak.lock();
        const auto buddy = resultAt(indexPath);
        return !(alive && buddy && alive->isBlockUsername(buddy->username));
    };
    searchController_->heightForRowAtIndexPathCompletion = [](platform::TableView&, const platform::IndexPath&) { return 50.0; };
    searchController_->didSelectRowAtIndexPathCompletion = [weak, resultAt](platform::TableView&, const platform::IndexPath& indexPath) {
        auto alive = weak.lock();
        const auto buddy = resultAt(indexPath);
        // Leaving early for a buddy already chosen keeps the list free of duplicates, as the push
        // below does no check of its own.
        if (!alive || !buddy || alive->isChosen(*buddy))
            return;
        // Ticks the same buddy in the main table, so the choice still shows there once the search
        // closes. A buddy without a row there is chosen all the same.
        if (const auto row = alive->indexPathOf(*buddy))
            alive->tableView()->selectRowAtIndexPath(*row, false, platform::TableViewScrollPosition::None);
        alive->selectedContacts_.push_back(*buddy);
        alive->reloadFooterView();
    };
    searchController_->didDeselectRowAtIndexPathCompletion = [weak, resultAt](platform::TableView& table, const platform::IndexPath& indexPath) {
        table.deselectRowAtIndexPath(indexPath, true);
        auto alive = weak.lock();
        const auto buddy = resultAt(indexPath);
        if (!alive || !buddy)
            return;
        if (alive->isChosen(*buddy)) {
            // The main table's tick has to go too, or the buddy would look chosen there while
            // missing from selectedContacts_.
            if (const auto row = alive->indexPathOf(*buddy))
                alive->tableView()->deselectRowAtIndexPath(*row, false);
        }
        alive->unchoose(*buddy);
    };
}

void ContactSelectionViewController::loadDataSource()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), selectionText("loadData"));
    dataSource().clear();
    // Both lists are emptied first, so a second load replaces the contacts instead of appending
    // them again.
    contactsSource_.clear();
    for (const auto& buddy : platform::ChatClient::shared().buddyList()) {
        if (buddy.followState != platform::ChatBuddy::None)
            contactsSource_.push_back(buddy);
    }
    // Wraps a copy of each friend in an untyped record for the sorting. From here on the main
    // table's rows and contactsSource_ are independent copies, and a change to one does not show
    // in the other.
    const std::vector<Record> records(contactsSource_.begin(), contactsSource_.end());
    auto sections = sortRecords(records);
    dataSource().insert(dataSource().end(), sections.begin(), sections.end());
    UIViewControllerHUD::hideHud(*this);
    tableView()->reloadData();
}

// Serves both the main table and the search results. The cast gives null when the table has no
// cell to reuse or one of another class, and a new cell is made. Image, text and user name are set
// on each call because a reused cell still carries its former buddy.
std::shared_ptr<platform::TableViewCell> ContactSelectionViewController::buddyCell(platform::TableView& tableView,
                                                                                const platform::ChatBuddy& buddy)
{
    static const std::string kIdentifier = "ContactListCell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    cell->imageView()->setImage(platform::Image::named("chatListCellHead.png"));
    cell->textLabel()->setText(buddy.username);
    cell->setUsername(buddy.username);
    return cell;
}

std::shared_ptr<platform::TableViewCell> ContactSelectionViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                     const platform::IndexPath& indexPath)
{
    const Record* record = recordAt(indexPath);
    const auto* buddy = record ? buddyOf(*record) : nullptr;
    return buddyCell(tableView, buddy ? *buddy : platform::ChatBuddy{});
}

bool ContactSelectionViewController::tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const Record* record = recordAt(indexPath);
    const auto* buddy = record ? buddyOf(*record) : nullptr;
    return !(buddy && isBlockUsername(buddy->username));
}

// Compares user names and nothing else, so a copy from the search results matches the copy chosen
// in the main list even if other fields differ.
bool ContactSelectionViewController::isChosen(const platform::ChatBuddy& buddy) const
{
    return std::any_of(selectedContacts_.begin(), selectedContacts_.end(),
                       [&](const platform::ChatBuddy& chosen) { return chosen.username == buddy.username; });
}

std::optional<platform::IndexPath> ContactSelectionViewController::indexPathOf(const platform::ChatBuddy& buddy)
{
    // One section is searched, not the whole list, so this relies on sectionForString() naming the
    // section under which the buddy was filed. The range test covers an answer that fits no loaded
    // section.
    const int section = sectionForString(buddy.username);
    if (section < 0 || section >= int(dataSource().size()))
        return std::nullopt;
    const auto& rows = dataSource()[size_t(section)];
    for (size_t row = 0; row < rows.size(); ++row) {
        const auto* listed = buddyOf(rows[row]);
        if (listed && listed->username == buddy.username)
            return platform::IndexPath{section, int(row)};
    }
    return std::nullopt;
}

void ContactSelectionViewController::choose(const platform::ChatBuddy& buddy)
{
    // Choosing a buddy twice must not add a second head or raise the count. The footer is redrawn
    // either way.
    if (!isChosen(buddy))
        selectedContacts_.push_back(buddy);
    reloadFooterView();
}

void ContactSelectionViewController::unchoose(const platform::ChatBuddy& buddy)
{
    // Removes by name and does nothing when the name is absent, so callers need not check first.
    // The remaining buddies keep their order, and their heads close up in the strip.
    std::erase_if(selectedContacts_, [&](const platform::ChatBuddy& chosen) { return chosen.username == buddy.username; });
    reloadFooterView();
}

void ContactSelectionViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const Record* record = recordAt(indexPath);
    if (const auto* buddy = record ? buddyOf(*record) : nullptr)
        choose(*buddy);
}

void ContactSelectionViewController::tableViewDidDeselectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const Record* record = recordAt(indexPath);
    if (const auto* buddy = record ? buddyOf(*record) : nullptr)
        unchoose(*buddy);
}

// The match is exact, so a locked Bob does not lock bob. An empty name is not locked even if the
// list contains one, which also leaves default-constructed buddies unlocked.
bool ContactSelectionViewController::isBlockUsername(const std::string& username) const
{
    if (username.empty() || !blockSelectedUsernames_ || blockSelectedUsernames_->empty())
        return false;
    return std::find(blockSelectedUsernames_->begin(), blockSelectedUsernames_->end(), username) != blockSelectedUsernames_->end();
}

void ContactSelectionViewController::reloadFooterView()
{
    // Called for its effect: it makes sure the scroll view and the button used below exist.
    footerView();
    // Loops over a copy of the subviews, because removing a head changes the scroll view's own
    // list during the loop. The type test spares subviews that are not heads.
    for (const auto& head : std::vector<std::shared_ptr<platform::View>>(footerScrollView_->subviews())) {
        if (std::dynamic_pointer_cast<IMRemarkImageView>(head))
            head->removeFromSuperview();
    }
    const double h = footerScrollView_->frame().height();
    // Heads are squares laid side by side: with h = 45 and three buddies the content is 135 wide
    // and the heads start at 0, 45 and 90.
    footerScrollView_->setContentSize({h * double(selectedContacts_.size()), h});
    for (size_t i = 0; i < selectedContacts_.size(); ++i) {
        auto head = std::make_shared<IMRemarkImageView>(platform::Rect(h * double(i), 0, h, h));
        head->setImage(platform::Image::named("chatListCellHead.png"));
        head->setRemark(selectedContacts_[i].username);
        footerScrollView_->addSubview(head);
    }
    // The count covers the locked names too, so two locked and one newly ticked buddy show as 3,
    // while doneAction() passes on one.
    doneButton_->setTitle(selectedContacts_.empty() ? selectionText("ok")
                                                    : platform::format(selectionText("doneWithCount"), int(selectedContacts_.size())),
                          platform::ControlStateNormal);
}

void ContactSelectionViewController::doneAction()
{
    auto d = delegate();
    // Stays empty when there is no delegate, which keeps that case apart from a delegate that says
    // false.
    std::optional<bool> answer;
    if (d) {
        std::vector<Record> chosen;
        for (const auto& buddy : selectedContacts_) {
            // Locked names sit in selectedContacts_ for display, so they are filtered out here.
            // The delegate may therefore receive an empty list.
            if (!isBlockUsername(buddy.username))
                chosen.push_back(buddy);
        }
        answer = d->viewControllerDidFinishSelectedSources(*this, chosen);
    }
    // Only an explicit false keeps the screen open; true or no answer goes on to pop it.
    if (answer && !*answer)
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

bool ContactSelectionViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    searchBar.setShowsCancelButtonAnimated(true, true);
    searchBar_->setCancelButtonTitle(selectionText("ok"));
    return true;
}

void ContactSelectionViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    // The search gets its own copy of the contacts behind a shared pointer, so loadDataSource()
    // can refill contactsSource_ while a search is still using the old ones.
    auto source = std::make_shared<RealtimeSearchUtil::Source>(contactsSource_.begin(), contactsSource_.end());
    std::weak_ptr<ContactSelectionViewController> weak = self();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(
        source, searchText,
        [](const std::any& element) -> std::optional<std::string> {
            const auto* buddy = buddyOf(element);
            return buddy ? std::optional<std::string>(buddy->username) : std::nullopt;
        },
        [weak](const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
            // Without results the table keeps showing the previous ones.
            if (!results)
                return;
            // The tables may be touched on the main loop alone, so the update is posted there
            // whatever thread delivers the results. The weak pointer is locked inside the posted
            // task, since the screen may go away before it runs.
            platform::RunLoop::main().post([weak, results] {
                auto self = weak.lock();
                if (!self)
                    return;
                // The new results must be in place before the reload, because the row callbacks
                // read them through resultsSource().
                self->searchController_->setResultsSource(*results);
                auto table = self->searchController_->searchResultsTableView();
                table->reloadData();
                // The ticks are rebuilt from selectedContacts_ after the reload, as row numbers
                // now refer to the new results. Buddies chosen in the main list or in an earlier
                // search thus appear ticked.
                for (size_t i = 0; i < results->size(); ++i) {
                    const auto* buddy = buddyOf((*results)[i]);
                    if (buddy && self->isChosen(*buddy))
                        table->selectRowAtIndexPath({0, int(i)}, false, platform::TableViewScrollPosition::None);
                }
            });
        });
}

void ContactSelectionViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

// Ends the search without touching selectedContacts_, so what was ticked among the results stays
// chosen.
void ContactSelectionViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.setText("");
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButtonAnimated(false, true);
}

void ContactSelectionViewController::searchDisplayControllerWillShowSearchResultsTableView(platform::SearchDisplayController&,
                                                                                         platform::TableView& tableView)
{
    // Matches the main table's editing mode, so the results offer the same multiple selection and
    // ask whether a row may be edited.
    tableView.setEditing(true);
}
