/*
 * Models device location with one shared record of settings, permission and managers, plus each
 * manager's own updating flag, filter and last fix. A fix or error from the control side goes
 * through deliverToAll to receive, which decides at once whether the manager takes it, updates the
 * manager and then posts the delegate call to the main loop. Permission changes go out through
 * changeStatus and the same post. Managers must be owned by shared_ptr, since queued calls find
 * them through weak pointers.
 */
#include "platform/services/LocationManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManagerControl.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// What the device knows, shared by every manager.
struct LocationDevice {
    bool enabled = true;
    LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined;
    // A user who is asked allows use while the app is open, unless a test says otherwise.
    std::optional<LocationAuthorizationStatus> answer = LocationAuthorizationStatus::AuthorizedWhenInUse;
    std::vector<LocationAuthorizationStatus> requests;
    std::vector<std::weak_ptr<LocationManager>> managers;
};

LocationDevice& device()
{
    static LocationDevice instance;
    return instance;
}

// Bumped by resetForTesting so that calls queued for an earlier test never run.
unsigned locationGeneration = 0;

template<typename Action>
void forEachManager(Action action)
{
    auto& managers = device().managers;
    std::erase_if(managers, [](const auto& manager) { return manager.expired(); });
    // A copy: a delegate may create managers while we go.
    const auto live = managers;
    for (const auto& weak : live) {
        if (auto manager = weak.lock())
            action(*manager);
    }
}

} // namespace

std::shared_ptr<LocationManager> LocationManager::create()
{
    // make_shared cannot reach the private constructor. Shared ownership is needed because post
    // uses weak_from_this; the device list holds only a weak reference, so the caller decides how
    // long the manager lives.
    std::shared_ptr<LocationManager> manager(new LocationManager);
    device().managers.push_back(manager);
    return manager;
}

bool LocationManager::locationServicesEnabled()
{
    return device().enabled;
}

LocationAuthorizationStatus LocationManager::authorizationStatus()
{
    return device().status;
}

void LocationManager::requestWhenInUseAuthorization()
{
    request(LocationAuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::requestAlwaysAuthorization()
{
    request(LocationAuthorizationStatus::AuthorizedAlways);
}

void LocationManager::request(LocationAuthorizationStatus wanted)
{
    if (device().status != LocationAuthorizationStatus::NotDetermined)
        return;
    // The kind wanted is only recorded. The outcome is the preset answer, so a request for always
    // still yields when-in-use by default.
    device().requests.push_back(wanted);
    const auto answer = device().answer;
    if (!answer)
        return;
    // The user answers the prompt after the call has returned.
    RunLoop::main().post([answer = *answer, asked = locationGeneration] {
        // Two requests made before the loop runs both queue an answer; once one has settled the
        // status, the other is ignored.
        if (asked == locationGeneration && device().status == LocationAuthorizationStatus::NotDetermined)
            changeStatus(answer);
    });
}

void LocationManager::startUpdatingLocation()
{
    // Set first because receive drops errors while not updating. On refusal receive turns it off
    // again; while the status is undetermined it stays on, so fixes are taken once permission
    // comes.
    updating_ = true;
    const auto status = device().status;
    if (!device().enabled || status == LocationAuthorizationStatus::Denied
        || status == LocationAuthorizationStatus::Restricted)
        receive(LocationError{LocationError::Denied, "location services are off or not allowed for this app", {}});
}

void LocationManager::stopUpdatingLocation()
{
    // Calls already posted still reach the delegate, as post does not look at this flag.
    updating_ = false;
}

bool LocationManager::canLocate() const
{
    const auto status = device().status;
    return device().enabled
        && (status == LocationAuthorizationStatus::AuthorizedWhenInUse
            || status == LocationAuthorizationStatus::AuthorizedAlways);
}

void LocationManager::post(std::function<void(LocationManager&, LocationManagerDelegate&)> call)
{
    RunLoop::main().post([self = weak_from_this(), posted = locationGeneration, call = std::move(call)] {
        if (posted != locationGeneration)
            return;
        auto manager = self.lock();
        if (!manager)
            return;
        // The delegate is read when the call runs: one that went away meanwhile hears nothing.
        if (auto delegate = manager->delegate())
            call(*manager, *delegate);
    });
}

void LocationManager::receive(const Location& fix)
{
    if (!updating_ || !canLocate())
        return;
    // Measured from the last fix taken, not the last one offered, so small moves add up: with a
    // filter of 100, fixes 60 m and then 120 m away give nothing, then a report.
    if (location_ && distanceFilter_ > 0 && location_->distanceFromLocation(fix) < distanceFilter_)
        return;
    std::optional<Location> old = location_;
    location_ = fix;
    post([fix, old](LocationManager& manager, LocationManagerDelegate& delegate) {
        delegate.locationManagerDidUpdateToLocationFromLocation(manager, fix, old);
    });
}

void LocationManager::receive(const LocationError& error)
{
    if (!updating_)
        return;
    if (error.code == LocationError::Denied)
        updating_ = false;
    post([error](LocationManager& manager, LocationManagerDelegate& delegate) {
        delegate.locationManagerDidFailWithError(manager, error);
    });
}

void LocationManager::changeStatus(LocationAuthorizationStatus status)
{
    if (device().status == status)
        return;
    // Stored before the posts, so a delegate reading authorizationStatus sees this value or a
    // newer one. Managers keep their updating flag; after a refusal it is canLocate that holds
    // back fixes.
    device().status = status;
    forEachManager([status](LocationManager& manager) {
        manager.post([status](LocationManager& manager, LocationManagerDelegate& delegate) {
            delegate.locationManagerDidChangeAuthorizationStatus(manager, status);
        });
    });
}

LocationManagerControl LocationManager::control()
{
    return {};
}

void LocationManager::resetForTesting()
{
    ++locationGeneration;
    // Managers from before are no longer listed, so deliveries and status changes pass them by
    // even if they are still alive.
    device() = LocationDevice{};
}

void LocationManager::setServicesEnabled(bool enabled)
{
    device().enabled = enabled;
}

void LocationManager::setAuthorizationAnswer(std::optional<LocationAuthorizationStatus> answer)
{
    device().answer = answer;
}

const std::vector<LocationAuthorizationStatus>& LocationManager::authorizationRequests()
{
    return device().requests;
}

void LocationManager::deliverToAll(const Location& fix)
{
    forEachManager([&fix](LocationManager& manager) { manager.receive(fix); });
}

void LocationManager::deliverToAll(const LocationError& error)
{
    forEachManager([&error](LocationManager& manager) { manager.receive(error); });
}

} // namespace platform
