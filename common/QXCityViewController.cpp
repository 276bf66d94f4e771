/*
 * Runs a keyword search over one country's cities and fills the current-city row from the device's
 * location. The first load, the return key, the clear button and the current-city row all end in
 * downData, which reads the keyword straight from textField_, so that field must hold the wanted
 * text before the call. A good reply goes through setDataArr into dataArr_, which the table
 * callbacks read back. Locating runs beside this and changes just dqLabel_. The callbacks hold the
 * screen weakly, so a late answer does nothing once it has gone.
 */
#include "common/QXCityViewController.h"

#include "common/QXData.h"
#include "common/QXLocating.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/services/Geocoder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kLocatingText = "定位中...";

} // namespace

QXCityViewController::QXCityViewController() = default;

void QXCityViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("选择城市");
    // The text field must exist before downData below, which reads its text.
    addDq();

    const platform::Rect screen = platform::Screen::main().bounds();
    // The search band starts at 64 and is 44 high, and the current-city row adds another 44, which
    // makes 152. The table gets the rest: 416 points on a screen 568 high.
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 152, screen.width(), screen.height() - 152));
    tableView_->setBackgroundColor(platform::Color::clear());
    // shared_from_this needs a shared_ptr that already owns the screen, so this wiring cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<QXCityViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    // Comes after the table is in place, since the reply ends in reloadData. The field is still
    // empty, so this first search carries an empty keyword.
    downData();
    startLocation();
    addTapGestureRecognizer();
}

void QXCityViewController::addDq()
{
    const double W = platform::Screen::main().bounds().width();
    addSearchBand(W);
    addCurrentCityRow(W);
}

void QXCityViewController::addSearchBand(double W)
{
    auto band = std::make_shared<platform::View>(platform::Rect(0, 64, W, 44));
    band->setBackgroundColor(QXData::readStr("198985"));
    view()->addSubview(band);

    // On a screen 320 wide the box is 300 wide: the icon takes 0 to 30, the field 30 to 270 and
    // the clear button 270 to 300, so the three meet without overlapping.
    auto box = std::make_shared<platform::View>(platform::Rect(10, 7, W - 20, 30));
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    band->addSubview(box);

    auto icon = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 30, 30));
    icon->setImage(platform::Image::named("search_bar_icon_on"));
    box->addSubview(icon);

    textField_ = std::make_shared<platform::TextField>(platform::Rect(30, 0, W - 80, 30));
    textField_->setPlaceholder("请输入搜索关键词");
    textField_->setFont(platform::Font::systemFont(15));
    textField_->setTextColor(QXData::readStr("555555"));
    textField_->setReturnKeyType(platform::ReturnKeyType::Search);
    textField_->setDelegate(std::static_pointer_cast<QXCityViewController>(shared_from_this()));
    box->addSubview(textField_);

    auto clear = std::make_shared<platform::Button>(platform::Rect(W - 50, 0, 30, 30));
    clear->setBackgroundImage(platform::Image::named("search_cancel_icon_on"), platform::ControlStateNormal);
    // The button sits in this screen's own view tree, so a strong capture would form a cycle and
    // keep the screen alive.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    clear->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXCityViewController>(weakSelf.lock()))
            self->delBut();
    }, platform::TouchUpInside);
    box->addSubview(clear);
}

void QXCityViewController::addCurrentCityRow(double W)
{
    auto row = std::make_shared<platform::View>(platform::Rect(0, 108, W, 44));
    row->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(row);

    // Half a point high at 43.5, so it ends exactly on the row's lower edge at 44.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 43.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    row->addSubview(line);

    auto name = std::make_shared<platform::Label>(platform::Rect(10, 12, 120, 20));
    name->setText("当前位置");
    name->setFont(platform::Font::systemFont(15));
    name->setTextColor(QXData::readStr("777777"));
    row->addSubview(name);

    dqLabel_ = std::make_shared<platform::Label>(platform::Rect(W - 215, 12, 200, 20));
    dqLabel_->setText(kLocatingText);
    dqLabel_->setTextAlignment(platform::TextAlignment::Right);
    dqLabel_->setFont(platform::Font::systemFont(15));
    dqLabel_->setTextColor(QXData::readStr("333333"));
    row->addSubview(dqLabel_);

    // Added last so that it lies over the labels and takes a tap anywhere in the row. Its clear
    // normal image lets them show through, and the 15% black one dims them while pressed.
    auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, W, 44));
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXCityViewController>(weakSelf.lock()))
            self->butDq();
    }, platform::TouchUpInside);
    row->addSubview(button);
}

void QXCityViewController::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<QXCityViewController>(weakSelf.lock()))
            self->textField_->resignFirstResponder();
    });
    // Attached to navView() alone, so taps on the table still go to its rows.
    navView()->addGestureRecognizer(tap);
}

void QXCityViewController::startLocation()
{
    // The member keeps the manager alive after this method returns. With a null manager nothing is
    // located and the label keeps its first text.
    locationManager_ = QXLocating::makeManager(std::static_pointer_cast<QXCityViewController>(shared_from_this()));
    if (locationManager_)
        locationManager_->startUpdatingLocation();
}

void QXCityViewController::locationManagerDidUpdateToLocationFromLocation(platform::LocationManager& manager,
                                                                          const platform::Location& newLocation,
                                                                          const std::optional<platform::Location>&)
{
    // One city is enough: the label never changes again.
    manager.stopUpdatingLocation();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::Geocoder().reverseGeocodeLocation(
        newLocation, [weakSelf](const std::vector<platform::Placemark>& placemarks,
                                const std::optional<platform::LocationError>& error) {
            auto self = std::static_pointer_cast<QXCityViewController>(weakSelf.lock());
            // On an error or an empty answer the label stays as it was. Updates are already
            // stopped, so no second attempt follows.
            if (!self || error || placemarks.empty())
                return;
            // The first placemark wins when several come back. butDq later uses this same text as
            // the keyword.
            self->dqLabel_->setText(placemarks.front().locality);
        });
}

void QXCityViewController::onClick(platform::Button& sender)
{
    // Leaving this way tells the delegate nothing; only a tapped row does.
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

bool QXCityViewController::textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range,
                                                                  const std::string& replacement)
{
    // Only the return key searches; typing just edits the keyword.
    if (replacement == "\n") {
        textField.resignFirstResponder();
        // Runs before the edit is applied, so the newline is not part of the keyword sent.
        downData();
    }
    return true;
}

void QXCityViewController::delBut()
{
    textField_->resignFirstResponder();
    // Emptied before downData, which would otherwise send the old keyword again.
    textField_->setText("");
    downData();
}

void QXCityViewController::butDq()
{
    // Before the city is known this searches for the label's "定位中..." as it stands.
    textField_->resignFirstResponder();
    // The label's text goes into the field instead of straight into the query, so the user sees
    // the keyword behind the results and can edit it.
    textField_->setText(dqLabel_->text());
    downData();
}

void QXCityViewController::downData()
{
    // Built from the id and text as they are now, so later typing does not alter a request already
    // on its way.
    const std::string query = QXQuery().add("countryId", idStr_).add("keyword", textField_->text()).str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/address/citys"), query);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        auto self = std::static_pointer_cast<QXCityViewController>(weakSelf.lock());
        if (!self)
            return;
        // A refusal or a lost connection keeps the cities already shown.
        QXReply reply = QXReply::decode(data);
        if (reply.ok())
            self->setDataArr(std::move(reply.data));
    });
}

void QXCityViewController::setDataArr(platform::Json rows)
{
    // Anything but an array becomes an empty one, so the row count and the index lookups can rely
    // on an array. The rows are replaced before the reload because the table reads them back from
    // here.
    dataArr_ = rows.is_array() ? std::move(rows) : platform::Json::array();
    tableView_->reloadData();
}

int QXCityViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXCityViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // Cells are shared under one identifier, so the text is set on every call, while the selection
    // style needs setting just once, at creation.
    auto cell = tableView.dequeueReusableCellWithIdentifier("NQX");
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    const platform::Json& row = platform::valueAtIndex(dataArr_, static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(platform::stringValue(platform::valueForKey(row, "cityNum")));
    return cell;
}

double QXCityViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return 44;
}

void QXCityViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // The sign is checked first, since a negative row cast to size_t would turn into a huge index.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArr_.size())
        return;
    // The delegate's code may let go of this screen or start something that replaces dataArr_, so
    // the screen is held and the row copied until the pop is done.
    auto keep = shared_from_this();
    const platform::Json row = dataArr_[static_cast<size_t>(indexPath.row)];
    // A delegate that is gone or declines is skipped, and the screen still pops.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToGetCityName())
        delegate->getCityName(row);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
