#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationAuthorizationStatus.h"
#include "platform/services/LocationError.h"
#include "platform/services/LocationManagerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class LocationManagerControl;

// The device's locating, as one manager of it sees it. Whether location services are on and
// what the app is allowed are device-wide; every manager the app creates shares them. Fixes
// come from the control side (the device moving) and reach the managers that are updating,
// are allowed to locate and pass their distance filter. Delegate calls always come on a later
// turn of the main loop, never from inside the call that caused them. Main thread only.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr double AccuracyBestForNavigation = -2;
    static constexpr double AccuracyBest = -1;
    static constexpr double AccuracyNearestTenMeters = 10;
    static constexpr double AccuracyHundredMeters = 100;
    static constexpr double AccuracyKilometer = 1000;
    static constexpr double DistanceFilterNone = -1;

    static std::shared_ptr<LocationManager> create();

    static bool locationServicesEnabled();
    static LocationAuthorizationStatus authorizationStatus();

    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate) { delegate_ = delegate; }
    // Metres the device must move before the next fix is reported; DistanceFilterNone reports all.
    double distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double accuracy) { desiredAccuracy_ = accuracy; }

    // Asks the user while the status is not determined (the control side answers); otherwise
    // nothing happens, as the platform asks only once.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();
    // The platform's managers have offered both requests since its version 8.
    bool respondsToRequestAlwaysAuthorization() const { return true; }

    // Starting while services are off or the app is refused reports a Denied failure.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }
    // The last fix reported to this manager.
    const std::optional<Location>& location() const { return location_; }

    static LocationManagerControl control();
    // Tests: services on, status not determined, requests answered "when in use", and every
    // delegate call still queued is dropped.
    static void resetForTesting();

private:
    friend class LocationManagerControl;
    LocationManager() = default;

    bool canLocate() const;
    void post(std::function<void(LocationManager&, LocationManagerDelegate&)> call);
    void request(LocationAuthorizationStatus wanted);
    void receive(const Location& fix);
    void receive(const LocationError& error);
    // The device side, driven by LocationManagerControl.
    static void changeStatus(LocationAuthorizationStatus status);
    static void setServicesEnabled(bool enabled);
    static void setAuthorizationAnswer(std::optional<LocationAuthorizationStatus> answer);
    static const std::vector<LocationAuthorizationStatus>& authorizationRequests();
    static void deliverToAll(const Location& fix);
    static void deliverToAll(const LocationError& error);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double distanceFilter_ = DistanceFilterNone;
    double desiredAccuracy_ = AccuracyBest;
    bool updating_ = false;
    std::optional<Location> location_;
};

} // namespace platform
