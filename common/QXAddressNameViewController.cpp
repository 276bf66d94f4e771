/*
 * Finds the place for an address and pins it on a map that fills the screen below the top 64
 * points. The title and the address must be set before the view loads, because viewDidLoad reads
 * each of them once. The geocoder answers later through a callback, which touches the map only
 * when the screen still exists and a place came back.
 */
#include "common/QXAddressNameViewController.h"

#include "common/KCAnnotation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXAddressNameViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    const platform::Rect screen = platform::Screen::main().bounds();
    mapView_ = std::make_shared<platform::MapView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    mapView_->setMapType(platform::MapType::Standard);
    mapView_->setDelegate(std::static_pointer_cast<QXAddressNameViewController>(shared_from_this()));
    view()->addSubview(mapView_);
    // Kept in a member so that the geocoder outlives this method while its request is under way.
    geocoder_ = std::make_shared<platform::Geocoder>();
    getCoordinateByAddress(addressName_);
}

void QXAddressNameViewController::getCoordinateByAddress(const std::string& address)
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The callback holds the screen weakly: a screen closed before the answer comes is released,
    // and the answer is dropped.
    geocoder_->geocodeAddressString(address, [weakSelf, address](const std::vector<platform::Placemark>& placemarks,
                                                                 const std::optional<platform::LocationError>& error) {
        auto self = std::static_pointer_cast<QXAddressNameViewController>(weakSelf.lock());
        if (!self || error || placemarks.empty())
            return;
        // Several matches may come back; only the first is pinned.
        const platform::LocationCoordinate2D coordinate = placemarks.front().coordinate;
        auto pin = std::make_shared<KCAnnotation>();
        pin->setTitle("位置");
        pin->setSubtitle(address);
        pin->setCoordinate(coordinate);
        self->mapView_->addAnnotation(pin);
        self->mapView_->setCenterCoordinate(coordinate);
        self->mapView_->setRegion({coordinate, {0.2, 0.2}}, false);
    });
}

void QXAddressNameViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
