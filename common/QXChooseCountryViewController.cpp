/*
 * Lists the countries from a bundled text file and hands the tapped one to the delegate. The file
 * is read once, before the table is built, and dataArr_ then serves every table callback by row
 * index. A tap passes the whole entry on and closes the screen, while leaving by the back button
 * tells the delegate nothing.
 */
#include "common/QXChooseCountryViewController.h"

#include "common/QXCountryChooseCell.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

QXChooseCountryViewController::QXChooseCountryViewController() = default;

void QXChooseCountryViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("选择您的国家");
    // Must come before the table gets its data source, so that the first count of rows already
    // sees the list.
    loadCountries();

    const platform::Rect screen = platform::Screen::main().bounds();
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    tableView_->setBackgroundColor(platform::Color::clear());
    // Each row draws its own line.
    tableView_->setSeparatorColor(platform::Color::clear());
    // shared_from_this gives the base controller type, so it is cast down once and then to each of
    // the two interfaces. It also requires that the screen is owned by a shared_ptr.
    auto self = std::static_pointer_cast<QXChooseCountryViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void QXChooseCountryViewController::loadCountries()
{
    // A missing or unreadable file is an empty list, as the screen has nothing else to show.
    dataArr_ = platform::Json::array();
    const auto path = platform::Paths::bundleResourcePath("Country", "txt");
    if (!path)
        return;
    const auto content = platform::FileManager::readFile(*path);
    if (!content)
        return;
    // Valid JSON that is not an array, such as a single object, is ignored too. dataArr_ is
    // therefore an array in every case, and its size is the number of rows.
    if (auto parsed = platform::parseJson(*content); parsed && parsed->is_array())
        dataArr_ = std::move(*parsed);
}

void QXChooseCountryViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

int QXChooseCountryViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXChooseCountryViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // Rows that scroll out of sight are reused under this identifier. When none is waiting the
    // cast gives null and a new cell is made, with its selection style set just that once.
    auto cell = std::dynamic_pointer_cast<QXCountryChooseCell>(tableView.dequeueReusableCellWithIdentifier("NQX"));
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier<QXCountryChooseCell>(
            platform::TableViewCellStyle::Default, "NQX");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // Everything that differs between rows is set on every pass, because a reused cell still shows
    // its former row.
    const platform::Json& entry = platform::valueAtIndex(dataArr_, static_cast<size_t>(indexPath.row));
    cell->countryName()->setText(platform::stringValue(platform::valueForKey(entry, "name")));
    cell->countryNumber()->setText(platform::stringValue(platform::valueForKey(entry, "number")));
    // The mark appears on one row at most: with chooseNum_ at 2 it is the third. The hidden flag
    // has to be written for the other rows as well, or a reused cell would carry the mark along.
    cell->img()->setHidden(indexPath.row != chooseNum_);
    return cell;
}

double QXChooseCountryViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return 50;
}

void QXChooseCountryViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                    const platform::IndexPath& indexPath)
{
    // Guards the direct index below: with three entries only rows 0 to 2 pass. The sign is tested
    // before the cast, which would turn a negative row into a huge number.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArr_.size())
        return;
    // The pop may release this screen; keep it, and a copy of the entry, until we are done.
    auto keep = shared_from_this();
    const platform::Json entry = dataArr_[static_cast<size_t>(indexPath.row)];
    // The delegate hears of the choice before the pop starts, so its screen is up to date when it
    // reappears. If it is gone or does not want the call, the list closes all the same.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToGetCountry())
        delegate->getCountry(entry);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
