/*
 * Builds the two-row profile table and leaves whose profile it is to virtual methods of the
 * derived screens. loadView makes the table and viewDidLoad hooks the screen up as its data source
 * and delegate, so the first must have run before the second. The avatar view and the name label
 * are made once, on first use, and put into whichever cell serves the first row.
 */
#include "chat/contacts/UserProfileTableViewController.h"

#include "chat/contacts/UIImageViewHeadImage.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

void UserProfileTableViewController::loadView()
{
    // The table is the screen's whole view, so view() and tableView() lead to the same object.
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void UserProfileTableViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    auto self = std::dynamic_pointer_cast<UserProfileTableViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    // An empty footer keeps a plain table from drawing separator lines for empty rows below the
    // last one.
    tableView_->setTableFooterView(std::make_shared<platform::View>());
}

std::shared_ptr<platform::ImageView> UserProfileTableViewController::headImageView()
{
    if (!headImageView_) {
        headImageView_ = std::make_shared<platform::ImageView>(platform::Rect(20, 10, 60, 60));
        headImageView_->setContentMode(platform::ContentMode::ScaleToFill);
    }
    // Runs on each call, not just the first, so a table reload also asks for the picture again.
    UIImageViewHeadImage::imageWithUsernamePlaceholderImage(*headImageView_, avatarUsername(), nullptr);
    return headImageView_;
}

std::shared_ptr<platform::Label> UserProfileTableViewController::usernameLabel()
{
    if (!usernameLabel_) {
        // Starts 10 to the right of the avatar: 20 + 60 + 10 = 90. The rectangle repeats the one
        // in headImageView(), so change both together.
        const double x = platform::Rect(20, 10, 60, 60).maxX() + 10;
        usernameLabel_ = std::make_shared<platform::Label>(platform::Rect(x, 10, 200, 20));
        usernameLabel_->setTextColor(platform::Color::rgb(2.0 / 3, 2.0 / 3, 2.0 / 3));
        // Set when the label is made; a later change of shownUsername() does not reach it.
        usernameLabel_->setText(shownUsername());
    }
    return usernameLabel_;
}

std::shared_ptr<platform::TableViewCell> UserProfileTableViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                     const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "Cell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1, kIdentifier);
    // A reloaded table may hand either row the other's cell: each row clears what the other put in.
    if (indexPath.row == 0) {
        cell->textLabel()->setText("");
        cell->detailTextLabel()->setText("");
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        cell->contentView()->addSubview(headImageView());
        cell->contentView()->addSubview(usernameLabel());
    } else {
        // Uses the fields and not the accessors, which would create the views and request a
        // picture just to remove them. The superview check matters: if the avatar row has already
        // moved them to another cell, they must stay there.
        for (const std::shared_ptr<platform::View>& part : {std::shared_ptr<platform::View>(headImageView_), std::shared_ptr<platform::View>(usernameLabel_)}) {
            if (part && part->superview() == cell->contentView())
                part->removeFromSuperview();
        }
        cell->textLabel()->setText(platform::Bundle::localizedStringForKey("setting.profileNickname"));
        cell->detailTextLabel()->setText(nicknameText());
        decorateNicknameCell(*cell);
    }
    return cell;
}
