/*
 * Lets the user put together an address or take the one found for the device. The pickers report
 * back through getCountry and getCityName, which write to the labels, and confirm later reads the
 * parts from those labels and the text view. Meanwhile the map reports the user's position, which
 * is turned into a place name and kept in addressString_ for butt. Both ways end in handBack,
 * which tells the delegate once and pops the screen.
 */
#include "common/QXChooseAddressViewController.h"

#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXData.h"
#include "common/QXFormParts.h"
#include "common/QXLocating.h"
#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/services/Geocoder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr int kConfirmTag = 4;
// These two must match the 20 + i that addPickerRow gives its rows, because but() compares against
// them.
constexpr int kCountryRowTag = 20;
constexpr int kCityRowTag = 21;

std::shared_ptr<platform::Label> formLabel(platform::Rect frame, const std::string& text, const std::string& colour)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(QXData::readStr(colour));
    return label;
}

} // namespace

void QXChooseAddressViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("编辑地点");
    tieNav();
    tieUI();
    // Comes after tieUI, which creates the text view that the tap handler uses without a check.
    addTapGestureRecognizer();
}

void QXChooseAddressViewController::tieNav()
{
    const double W = platform::Screen::main().bounds().width();
    auto confirm = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    confirm->setTag(kConfirmTag);
    confirm->setTitle("确定");
    confirm->titleLabel()->setFont(platform::Font::systemFont(15));
    confirm->setTitleColor(QXData::readStr("198985"), platform::ControlStateNormal);
    confirm->setTitleColor(QXData::readBStr("198985"), platform::ControlStateHighlighted);
    confirm->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(confirm);
}

void QXChooseAddressViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // The id and the "中国" shown below belong together: the city picker can thus be opened before
    // any country is chosen. The city starts empty, which confirm refuses.
    CountryId_ = "0";
    countryLabel_ = addPickerRow(0, "国家", "中国", W);
    cityLabel_ = addPickerRow(1, "城市", "", W);

    view()->addSubview(formLabel(platform::Rect(15, 180, 100, 40), "详细地址", "444444"));

    textView_ = std::make_shared<platform::TextView>(platform::Rect(10, 220, W - 20, 80));
    textView_->layer().cornerRadius = 3;
    textView_->layer().borderWidth = 0.5;
    textView_->layer().borderColor = QXData::readStr("CCCCCC");
    textView_->setDelegate(std::static_pointer_cast<QXChooseAddressViewController>(shared_from_this()));
    view()->addSubview(textView_);

    auto located = std::make_shared<platform::Button>(platform::Rect(W - 110, 330, 100, 35));
    located->setTitle("使用定位地址");
    located->titleLabel()->setFont(platform::Font::systemFont(14));
    located->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    located->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    located->layer().cornerRadius = 3;
    located->layer().borderWidth = 0.5;
    located->layer().borderColor = QXData::readStr("198985");
    located->setClipsToBounds(true);
    // The button is owned by this screen's view, so the handler holds the screen weakly to avoid a
    // cycle.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    located->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXChooseAddressViewController>(weakSelf.lock()))
            self->butt();
    }, platform::TouchUpInside);
    view()->addSubview(located);

    mapView_ = std::make_shared<platform::MapView>(platform::Rect(0, 370, W, screen.height() - 370));
    mapView_->setMapType(platform::MapType::Standard);
    mapView_->setZoomEnabled(true);
    mapView_->setDelegate(std::static_pointer_cast<QXChooseAddressViewController>(shared_from_this()));
    // Turned on after the delegate is set, so that the first position already has a receiver.
    // These updates are what fill addressString_; without them the button above has nothing to
    // hand back.
    mapView_->setShowsUserLocation(true);
    view()->addSubview(mapView_);

    startLocation();
}

std::shared_ptr<platform::Label> QXChooseAddressViewController::addPickerRow(int i, const std::string& name,
                                                                            const std::string& value, double W)
{
    const int tag = 20 + i;
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Rows are 40 high and 50 apart: the country row starts at 80 and the city row at 130, which
    // leaves 180 for the caption of the detail text. A third row would run into that caption.
    auto valueLabel = QXFormParts::valueRow(*view(), platform::Rect(10, 80 + 50 * i, W - 20, 40), name, tag, [weakSelf, tag] {
        if (auto self = std::static_pointer_cast<QXChooseAddressViewController>(weakSelf.lock()))
            self->but(tag);
    });
    valueLabel->setTag(10 + i);
    valueLabel->setText(value);
    return valueLabel;
}

// A tap on the view ends editing and so puts the keyboard away.
void QXChooseAddressViewController::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<QXChooseAddressViewController>(weakSelf.lock()))
            self->textView_->resignFirstResponder();
    });
    view()->addGestureRecognizer(tap);
}

// The manager is stored in a member so that it survives this call and can still report the user's
// answer to the permission request.
void QXChooseAddressViewController::startLocation()
{
    // Only asks for permission: the map's user dot does the locating.
    locationManager_ = QXLocating::makeManager(std::static_pointer_cast<QXChooseAddressViewController>(shared_from_this()));
    if (!locationManager_)
        return;
}

void QXChooseAddressViewController::locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                                               platform::LocationAuthorizationStatus status)
{
    QXLocating::authorizationChanged(manager, status);
}

// Opens the picker for a row, with this screen as its delegate. Without a navigation controller
// nothing is built, and an unknown tag does nothing.
void QXChooseAddressViewController::but(int tag)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (tag == kCountryRowTag) {
        auto picker = std::make_shared<QXChooseCountryViewController>();
        picker->setDelegate(std::static_pointer_cast<QXChooseAddressViewController>(shared_from_this()));
        picker->setChooseNum(0);
        navigation->pushViewController(picker, true);
    } else if (tag == kCityRowTag) {
        auto picker = std::make_shared<QXCityViewController>();
        picker->setDelegate(std::static_pointer_cast<QXChooseAddressViewController>(shared_from_this()));
        // The city list is opened for the country chosen at this moment, so CountryId_ has to be
        // current before the push.
        picker->setIdStr(CountryId_);
        navigation->pushViewController(picker, true);
    }
}

void QXChooseAddressViewController::getCountry(const platform::Json& country)
{
    // The id is compared as text because CountryId_ is text. Choosing the same country again
    // leaves the city alone; going from "0" to "5" clears it.
    const std::string id = platform::format("%@", platform::valueForKey(country, "id"));
    // A city belongs to its country: it must not stay beside another one.
    if (id != CountryId_)
        cityLabel_->setText("");
    // Set only after the comparison above, which needs the previous id.
    CountryId_ = id;
    countryLabel_->setText(platform::stringValue(platform::valueForKey(country, "name")));
}

void QXChooseAddressViewController::getCityName(const platform::Json& city)
{
    // The text to show is read from the key "cityNum". The label is also the only place where the
    // city is kept, so whatever is written here ends up in the address.
    cityLabel_->setText(platform::stringValue(platform::valueForKey(city, "cityNum")));
}

void QXChooseAddressViewController::onClick(platform::Button& sender)
{
    // Tag 1 leaves the screen without handing anything back.
    if (sender.tag() == 1) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    } else if (sender.tag() == kConfirmTag) {
        confirm();
    }
}

// Checks the city first, then the detail, and shows one message at a time; the screen stays open
// until both are filled. The country has no check because it starts out as "中国". With "北京" and
// "1号" the result is "中国 北京 1号".
void QXChooseAddressViewController::confirm()
{
    if (cityLabel_->text().empty()) {
        platform::Toast::show("请选择城市信息！", view().get());
        return;
    }
    if (textView_->text().empty()) {
        platform::Toast::show("请输入详细地址信息！", view().get());
        return;
    }
    // The detail goes as typed: spaces are the user's.
    handBack(platform::format("%@ %@ %@", countryLabel_->text(), cityLabel_->text(), textView_->text()));
}

// Uses the located name whole and ignores the pickers and the text, so none of the checks in
// confirm apply. The name is missing until a position has been found and its lookup has succeeded.
void QXChooseAddressViewController::butt()
{
    if (!addressString_) {
        platform::Toast::show("没有获取到定位信息！", view().get());
        return;
    }
    handBack(*addressString_);
}

// The common exit of confirm and butt. The flag is never reset, so one instance hands back one
// address at most.
void QXChooseAddressViewController::handBack(const std::string& address)
{
    // The pop animates; a second tap meanwhile must not hand back a second address.
    if (handedBack_)
        return;
    handedBack_ = true;
    // The delegate or the pop may let go of the last reference to this screen, while members are
    // still used below.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToGetAddressStr())
        delegate->getAddressStr(address);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Runs for each position the map reports and starts a lookup for it. The coordinate is copied into
// the callback, which may run after the reference passed in here has ended.
void QXChooseAddressViewController::mapViewDidUpdateUserLocation(platform::MapView&, const platform::Location& userLocation)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const platform::LocationCoordinate2D coordinate = userLocation.coordinate;
    platform::Geocoder().reverseGeocodeLocation(
        userLocation, [weakSelf, coordinate](const std::vector<platform::Placemark>& placemarks,
                                             const std::optional<platform::LocationError>& error) {
            auto self = std::static_pointer_cast<QXChooseAddressViewController>(weakSelf.lock());
            // A failed or empty lookup changes nothing: an earlier name stays usable and the pin
            // stays where it was.
            if (!self || error || placemarks.empty())
                return;
            self->addressString_ = placemarks.front().name;
            self->removeToLocation(coordinate);
        });
}

void QXChooseAddressViewController::mapViewDidFailToLocateUserWithError(platform::MapView&,
                                                                        const platform::LocationError& error)
{
    // Only explains the failure; a name found earlier is kept, so butt still works with it.
    QXLocating::explainFailure(error);
}

void QXChooseAddressViewController::removeToLocation(platform::LocationCoordinate2D coordinate)
{
    coordinate_ = coordinate;
    // The span of 0.01 by 0.01 is first adapted to the map's own proportions, then the map glides
    // there.
    mapView_->setRegion(mapView_->regionThatFits({coordinate, {0.01, 0.01}}), true);
    createAnnotationWithCoords(coordinate);
}

// One annotation is reused for every position, so the map never shows more than one pin of this
// screen. It is taken off before its coordinate changes and put back afterwards; the first call
// only creates it.
void QXChooseAddressViewController::createAnnotationWithCoords(platform::LocationCoordinate2D coordinate)
{
    if (annotation_)
        mapView_->removeAnnotation(annotation_);
    else
        annotation_ = std::make_shared<platform::PointAnnotation>();
    annotation_->setCoordinate(coordinate);
    mapView_->addAnnotation(annotation_);
}
