#pragma once

#include "app/QXLogViewController.h"
#include "common/LocationViewDelegate.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerDelegate.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewDelegate.h"
#include "platform/services/PointAnnotation.h"

#include <memory>
#include <optional>
#include <string>

// The show composer's location picker. In send mode it finds the device, names the place and,
// on "确定", hands latitude, longitude and the name to the delegate; "确定" stays off until a
// place has a name, so no unnamed place is ever handed back. In show mode it only pins the
// coordinate it was given.
class Location2ViewController : public QXLogViewController,
                                public platform::MapViewDelegate,
                                public platform::LocationManagerDelegate {
public:
    static constexpr int kConfirmTag = 10;

    // Send mode.
    Location2ViewController();
    // Show mode: pins the coordinate, no locating.
    static std::shared_ptr<Location2ViewController> initWithLocation(platform::LocationCoordinate2D coordinate);
    // One send-mode picker kept for the whole run.
    static std::shared_ptr<Location2ViewController> defaultLocation();

    void setDelegate(std::weak_ptr<LocationViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isSendMode() const { return sendMode_; }
    // The name of the last place found, none yet.
    const std::optional<std::string>& addressString() const { return addressString_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    // "确定" on the header; null in show mode.
    const std::shared_ptr<platform::Button>& confirmButton() const { return confirmButton_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void mapViewDidUpdateUserLocation(platform::MapView& mapView, const platform::Location& userLocation) override;
    void mapViewDidFailToLocateUserWithError(platform::MapView& mapView, const platform::LocationError& error) override;
    void locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                     platform::LocationAuthorizationStatus status) override;

protected:
    // Show mode at the coordinate: for the factories of this screen and of those built on it.
    void showOnly(platform::LocationCoordinate2D coordinate);
    // The header's confirm key, and whether the show mode is titled too; the chat's map differs here.
    virtual std::string confirmTitle() const { return "确定"; }
    virtual bool titledInShowMode() const { return false; }

private:
    void addMap(bool showsUserLocation);
    void tj();
    void startLocation();
    void hideProgress();
    void removeToLocation(platform::LocationCoordinate2D coordinate);
    void createAnnotationWithCoords(platform::LocationCoordinate2D coordinate);
    void sendLocation();

    std::weak_ptr<LocationViewDelegate> delegate_;
    bool sendMode_ = true;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::PointAnnotation> annotation_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    std::shared_ptr<platform::Button> confirmButton_;
    platform::LocationCoordinate2D coordinate_;
    std::optional<std::string> addressString_;
};
