/*
 * Shows a map in one of two modes, chosen by sendMode_ when the view loads. Show mode goes
 * straight to removeToLocation with the given coordinate. Send mode waits for the map to report
 * the user's position, has it reverse geocoded, stores the name and then calls the same
 * removeToLocation, which moves the pin and enables the confirm button. sendLocation finally hands
 * coordinate_ and addressString_ to the delegate and pops the screen.
 */
#include "common/Location2ViewController.h"

#include "common/QXData.h"
#include "common/QXLocating.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/Geocoder.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Application.h"

Location2ViewController::Location2ViewController() = default;

std::shared_ptr<Location2ViewController> Location2ViewController::initWithLocation(platform::LocationCoordinate2D coordinate)
{
    auto controller = std::make_shared<Location2ViewController>();
    controller->showOnly(coordinate);
    return controller;
}

// Must be called before the view loads, because viewDidLoad reads the mode once to decide what to
// build.
void Location2ViewController::showOnly(platform::LocationCoordinate2D coordinate)
{
    sendMode_ = false;
    coordinate_ = coordinate;
}

std::shared_ptr<Location2ViewController> Location2ViewController::defaultLocation()
{
    // The slot is filled on the first call. Callers share one object, so its delegate, last
    // coordinate and last address carry over between uses.
    auto& shared = platform::Application::keptUntilTearDown<Location2ViewController>();
    if (!shared)
        shared = std::make_shared<Location2ViewController>();
    return shared;
}

void Location2ViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    if (!sendMode_) {
        if (titledInShowMode())
            setTitle("位置信息");
        // The map has to exist before removeToLocation sets its region and pin.
        addMap(false);
        removeToLocation(coordinate_);
        return;
    }
    setTitle("位置信息");
    // Comes before startLocation, which puts its progress display over the map.
    addMap(true);
    startLocation();
    tj();
}

void Location2ViewController::addMap(bool showsUserLocation)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    mapView_ = std::make_shared<platform::MapView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    mapView_->setMapType(platform::MapType::Standard);
    mapView_->setZoomEnabled(true);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which the
    // factories above ensure; the cast restores the derived type.
    mapView_->setDelegate(std::static_pointer_cast<Location2ViewController>(shared_from_this()));
    mapView_->setShowsUserLocation(showsUserLocation);
    view()->addSubview(mapView_);
}

void Location2ViewController::tj()
{
    // The back button stays on throughout: with locating off or never answering, it is the
    // user's only way back to the composer.
    const double W = platform::Screen::main().bounds().width();
    // On a 320-point screen the button spans x 260 to 320 and y 20 to 64, ending where the map
    // begins.
    confirmButton_ = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    confirmButton_->setTag(kConfirmTag);
    // removeToLocation turns it on once an address is stored, and nothing here turns it off again.
    confirmButton_->setEnabled(false);
    confirmButton_->setTitle(confirmTitle());
    confirmButton_->titleLabel()->setFont(platform::Font::systemFont(15));
    confirmButton_->setTitleColor(QXData::readStr("9D7D4B"), platform::ControlStateNormal);
    confirmButton_->setTitleColor(platform::Color::blackColor().withAlpha(0.5), platform::ControlStateHighlighted);
    confirmButton_->setBackgroundColor(platform::Color::clear());
    // A strong capture would form a cycle, from controller to button to handler and back, and the
    // controller would never be released.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    confirmButton_->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<Location2ViewController>(weakSelf.lock()))
            self->sendLocation();
    }, platform::TouchUpInside);
    navView()->addSubview(confirmButton_);
}

void Location2ViewController::startLocation()
{
    // Only asks for permission: the map's user dot does the locating.
    locationManager_ = QXLocating::makeManager(std::static_pointer_cast<Location2ViewController>(shared_from_this()));
    // With no manager the progress display is not put up.
    if (!locationManager_)
        return;
    // Over the map only, so the header and its back button stay within reach.
    if (auto hud = platform::ProgressHUD::showHUDAddedTo(mapView_.get(), true))
        hud->setLabelText("位置获取中...");
}

void Location2ViewController::locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                                          platform::LocationAuthorizationStatus status)
{
    QXLocating::authorizationChanged(manager, status);
}

void Location2ViewController::hideProgress()
{
    platform::ProgressHUD::hideHUDForView(mapView_.get(), true);
}

void Location2ViewController::mapViewDidUpdateUserLocation(platform::MapView&, const platform::Location& userLocation)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Copied for the callback, which may run after the userLocation reference has gone. It also
    // keeps the pin on the very point that was named.
    const platform::LocationCoordinate2D coordinate = userLocation.coordinate;
    platform::Geocoder().reverseGeocodeLocation(
        userLocation, [weakSelf, coordinate](const std::vector<platform::Placemark>& placemarks,
                                             const std::optional<platform::LocationError>& error) {
            auto self = std::static_pointer_cast<Location2ViewController>(weakSelf.lock());
            // A failed or empty answer leaves the previous address, pin and button state as they
            // were.
            if (!self || error || placemarks.empty())
                return;
            // The name must be stored before removeToLocation checks it; the other way round, the
            // first place found would leave the confirm button off.
            self->addressString_ = placemarks.front().name;
            self->removeToLocation(coordinate);
        });
}

void Location2ViewController::mapViewDidFailToLocateUserWithError(platform::MapView&, const platform::LocationError& error)
{
    // "确定" stays as it is: a failure names no place to hand back.
    hideProgress();
    QXLocating::explainFailure(error);
}

void Location2ViewController::removeToLocation(platform::LocationCoordinate2D coordinate)
{
    hideProgress();
    // In show mode there is no button, so this step is skipped.
    if (confirmButton_ && addressString_)
        confirmButton_->setEnabled(true);
    coordinate_ = coordinate;
    // The span of 0.01 degrees is about 1.1 km from north to south; regionThatFits adapts it to
    // the map's shape.
    mapView_->setRegion(mapView_->regionThatFits({coordinate, {0.01, 0.01}}), true);
    createAnnotationWithCoords(coordinate);
}

void Location2ViewController::createAnnotationWithCoords(platform::LocationCoordinate2D coordinate)
{
    // One annotation object is reused and taken off the map before it moves, so a single pin is
    // shown however many updates arrive.
    if (annotation_)
        mapView_->removeAnnotation(annotation_);
    else
        annotation_ = std::make_shared<platform::PointAnnotation>();
    annotation_->setCoordinate(coordinate);
    mapView_->addAnnotation(annotation_);
}

void Location2ViewController::sendLocation()
{
    // The button is off until a place is named; this only guards against a stray call.
    if (!addressString_)
        return;
    // The delegate's call or the pop may drop the last other owner of this controller, so it is
    // held until the method returns.
    auto keep = shared_from_this();
    // The delegate is held weakly and may be gone; the screen still closes then.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToSendLocationLatitudeLongitudeAndAddress())
        delegate->sendLocationLatitudeLongitudeAndAddress(coordinate_.latitude, coordinate_.longitude, *addressString_);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void Location2ViewController::onClick(platform::Button& sender)
{
    // Acts on tag 1 alone; the confirm button carries kConfirmTag and has its own handler.
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
