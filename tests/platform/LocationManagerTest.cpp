/*
 * Checks how location fixes, failures and permission changes travel from the test control to a
 * manager's delegate. The control hands them in, the manager's state decides whether they count,
 * and the delegate hears them when the main run loop is drained, so tests deliver first, drain
 * next and then look at the recorder. Permission and the services switch are shared by all
 * managers, while delegate, distance filter and updating state belong to one. The fixture resets
 * the run loop and the shared state around each test.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Location;
using platform::LocationAuthorizationStatus;
using platform::LocationError;
using platform::LocationManager;
using platform::RunLoop;

namespace {

// Writes down what the manager says, in order.
class RecordingDelegate : public platform::LocationManagerDelegate {
public:
    // One update together with the fix before it; before is empty for the first fix.
    struct Update {
        Location now;
        std::optional<Location> before;
    };

    void locationManagerDidUpdateToLocationFromLocation(LocationManager&, const Location& newLocation,
                                                        const std::optional<Location>& oldLocation) override
    {
        updates.push_back({newLocation, oldLocation});
    }
    void locationManagerDidFailWithError(LocationManager&, const LocationError& error) override
    {
        failures.push_back(error.code);
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, LocationAuthorizationStatus status) override
    {
        statuses.push_back(status);
    }

    std::vector<Update> updates;
    std::vector<int> failures;
    std::vector<LocationAuthorizationStatus> statuses;
};

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the loop first, so work left in it cannot run against the fresh location state.
        RunLoop::main().reset();
        LocationManager::resetForTesting();
    }
    void TearDown() override
    {
        LocationManager::resetForTesting();
        RunLoop::main().reset();
    }

    // A manager set up as the pickers do, already allowed to locate.
    std::shared_ptr<LocationManager> updatingManager(double distanceFilter = 5)
    {
        // Permission is granted before the manager exists, so startUpdatingLocation() finds it in
        // place. The caller must hold on to the returned pointer, because a destroyed manager
        // drops its queued updates.
        control.setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        auto manager = LocationManager::create();
        manager->setDelegate(delegate);
        manager->setDistanceFilter(distanceFilter);
        manager->setDesiredAccuracy(LocationManager::AccuracyBestForNavigation);
        manager->startUpdatingLocation();
        return manager;
    }

    // Obtained before SetUp() resets the location state and used after it, so tests rely on a
    // control staying usable across resets.
    platform::LocationManagerControl control = LocationManager::control();
    // The fixture owns the recorder, because a manager does not keep its delegate alive.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LocationManagerTest, FixesReachTheDelegateOnALaterTurnWithThePreviousFix)
{
    auto manager = updatingManager();
    control.deliverLocation(31.2304, 121.4737);
    EXPECT_TRUE(delegate->updates.empty()) << "the update comes on the main loop";
    RunLoop::main().drain();
    ASSERT_EQ(delegate->updates.size(), 1u);
    EXPECT_EQ(delegate->updates[0].now.coordinate, (platform::LocationCoordinate2D{31.2304, 121.4737}));
    EXPECT_FALSE(delegate->updates[0].before) << "the first fix has no previous one";

    // The second fix arrives with the first as its predecessor, and location() gives the newest
    // one.
    control.deliverLocation(39.9042, 116.4074);
    RunLoop::main().drain();
    ASSERT_EQ(delegate->updates.size(), 2u);
    ASSERT_TRUE(delegate->updates[1].before);
    EXPECT_EQ(delegate->updates[1].before->coordinate.latitude, 31.2304);
    EXPECT_EQ(manager->location()->coordinate.latitude, 39.9042);
}

TEST_F(LocationManagerTest, DistanceFilterDropsSmallMoves)
{
    // 0.00001 degree of latitude is about 1.1 m, 0.0001 about 11 m.
    const struct {
        double filter;
        double step;
        bool reported;
    } cases[] = {
        {5, 0.00001, false},
        {5, 0.0001, true},
        {LocationManager::DistanceFilterNone, 0.00001, true},
        {0, 0.0, true},
    };
    for (const auto& c : cases) {
        // A reset and a new recorder keep the last fix and the counts of the previous case out of
        // this one.
        LocationManager::resetForTesting();
        delegate = std::make_shared<RecordingDelegate>();
        auto manager = updatingManager(c.filter);
        control.deliverLocation(30, 120);
        // With a filter of 5, a step of 0.00001 degree is dropped and one update remains, while
        // 0.0001 passes and gives two. A filter of 0 lets through even a fix that has not moved.
        control.deliverLocation(30 + c.step, 120);
        RunLoop::main().drain();
        EXPECT_EQ(delegate->updates.size(), c.reported ? 2u : 1u) << c.filter << " " << c.step;
    }
}

TEST_F(LocationManagerTest, StoppedOrUnauthorisedManagersHearNoFixes)
{
    // Each value names the one thing that keeps the manager from hearing fixes.
    enum Setup { NotStarted, Stopped, ServicesOff, NotDetermined, Denied };
    const struct {
        Setup setup;
        std::vector<int> failures;
    } cases[] = {
        {NotStarted, {}},
        {Stopped, {}},
        {ServicesOff, {LocationError::Denied}},
        {NotDetermined, {}},
        {Denied, {LocationError::Denied}},
    };
    for (const auto& c : cases) {
        LocationManager::resetForTesting();
        control.setAuthorizationAnswer(std::nullopt);
        control.setAuthorizationStatus(c.setup == NotDetermined ? LocationAuthorizationStatus::NotDetermined
                                           : c.setup == Denied ? LocationAuthorizationStatus::Denied
                                                               : LocationAuthorizationStatus::AuthorizedWhenInUse);
        control.setLocationServicesEnabled(c.setup != ServicesOff);
        // Lets anything queued by the changes above run before the new recorder is attached, so
        // what it records belongs to this case.
        RunLoop::main().drain();
        auto recorder = std::make_shared<RecordingDelegate>();
        auto manager = LocationManager::create();
        manager->setDelegate(recorder);
        if (c.setup != NotStarted)
            manager->startUpdatingLocation();
        if (c.setup == Stopped)
            manager->stopUpdatingLocation();
        // By now refused permission or switched-off services have led to one Denied failure. An
        // undetermined status gives neither a fix nor a failure, since the user may still allow
        // it.
        control.deliverLocation(30, 120);
        RunLoop::main().drain();
        EXPECT_TRUE(recorder->updates.empty()) << c.setup;
        EXPECT_EQ(recorder->failures, c.failures) << c.setup;
        EXPECT_FALSE(manager->location()) << c.setup;
    }
}

TEST_F(LocationManagerTest, UpdatesWaitingForPermissionFlowOnceTheUserAllows)
{
    auto manager = LocationManager::create();
    manager->setDelegate(delegate);
    // Starting before permission is given is not an error: the manager waits, and no second start
    // is needed once the user allows.
    manager->startUpdatingLocation();
    // This test sets no answer, so the one in force after a reset applies, and that one allows.
    manager->requestWhenInUseAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::NotDetermined)
        << "the user answers after the call returns";
    RunLoop::main().drain();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_EQ(delegate->statuses, std::vector{LocationAuthorizationStatus::AuthorizedWhenInUse});

    // Sent after the permission has arrived; fixes delivered while the status is undetermined are
    // not passed on.
    control.deliverLocation(30, 120);
    RunLoop::main().drain();
    EXPECT_EQ(delegate->updates.size(), 1u);
}

TEST_F(LocationManagerTest, OnlyAnUndeterminedStatusAsksTheUser)
{
    auto first = LocationManager::create();
    auto second = LocationManager::create();
    auto other = std::make_shared<RecordingDelegate>();
    first->setDelegate(delegate);
    second->setDelegate(other);
    // Must be set before the request, as it decides how the simulated user answers.
    control.setAuthorizationAnswer(LocationAuthorizationStatus::Denied);

    first->requestWhenInUseAuthorization();
    RunLoop::main().drain();
    // The status is already Denied by now, so this request raises no prompt, and the list of
    // requests still holds just the first one.
    second->requestAlwaysAuthorization();
    RunLoop::main().drain();

    EXPECT_EQ(control.authorizationRequests(), std::vector{LocationAuthorizationStatus::AuthorizedWhenInUse})
        << "once answered, the platform does not ask again";
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::Denied);
    // The status is the device's: every manager's delegate hears the change.
    EXPECT_EQ(delegate->statuses, std::vector{LocationAuthorizationStatus::Denied});
    EXPECT_EQ(other->statuses, std::vector{LocationAuthorizationStatus::Denied});
}

TEST_F(LocationManagerTest, UnansweredPromptKeepsTheStatusAndSettingTheSameStatusIsSilent)
{
    auto manager = LocationManager::create();
    manager->setDelegate(delegate);
    // An empty answer stands for a prompt left open, so the request ends without a status change.
    control.setAuthorizationAnswer(std::nullopt);
    manager->requestWhenInUseAuthorization();
    // This equals the current status, so no delegate call follows.
    control.setAuthorizationStatus(LocationAuthorizationStatus::NotDetermined);
    RunLoop::main().drain();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::NotDetermined);
    EXPECT_TRUE(delegate->statuses.empty());

    // Back to not determined after a change is a change (the app asks again on it).
    control.setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedAlways);
    // Both changes are made before a single drain and arrive as two calls in order, not merged
    // into the final status.
    control.setAuthorizationStatus(LocationAuthorizationStatus::NotDetermined);
    RunLoop::main().drain();
    EXPECT_EQ(delegate->statuses, (std::vector{LocationAuthorizationStatus::AuthorizedAlways,
                                               LocationAuthorizationStatus::NotDetermined}));
}

TEST_F(LocationManagerTest, FailuresReachUpdatingManagersAndDeniedStopsThem)
{
    auto manager = updatingManager();
    // An unknown location is a passing failure: the delegate hears of it and the manager goes on
    // updating.
    control.deliverFailure(LocationError{LocationError::LocationUnknown, "no fix yet", {}});
    RunLoop::main().drain();
    EXPECT_TRUE(manager->isUpdatingLocation());

    // Denied stops the manager at once, before the drain, yet this failure is still delivered. The
    // network failure and the fix that follow meet a stopped manager and are dropped.
    control.deliverFailure(LocationError{LocationError::Denied, "refused", {}});
    EXPECT_FALSE(manager->isUpdatingLocation());
    control.deliverFailure(LocationError{LocationError::Network, "after stopping", {}});
    control.deliverLocation(30, 120);
    RunLoop::main().drain();
    EXPECT_EQ(delegate->failures, (std::vector<int>{LocationError::LocationUnknown, LocationError::Denied}));
    EXPECT_TRUE(delegate->updates.empty());
}

TEST_F(LocationManagerTest, GoneDelegateOrManagerHearsNothing)
{
    auto manager = updatingManager();
    control.deliverLocation(30, 120);
    std::weak_ptr<RecordingDelegate> watcher = delegate;
    // The fix is already queued when its receiver goes away, so the drain below has to cope with
    // an expired delegate.
    delegate.reset();
    EXPECT_TRUE(watcher.expired()) << "the manager must not keep its delegate alive";
    RunLoop::main().drain();

    auto kept = std::make_shared<RecordingDelegate>();
    manager->setDelegate(kept);
    control.deliverLocation(31, 121);
    // Here the delegate outlives the manager, which shows that a queued update depends on the
    // manager as well.
    manager.reset();
    RunLoop::main().drain();
    EXPECT_TRUE(kept->updates.empty()) << "a destroyed manager's queued update is dropped";
}

TEST_F(LocationManagerTest, DistanceBetweenFixesIsAlongTheEarth)
{
    const struct {
        Location from;
        Location to;
        double metres;
    } cases[] = {
        {{{39.9042, 116.4074}}, {{31.2304, 121.4737}}, 1067000}, // Beijing to Shanghai
        {{{0, 0}}, {{1, 0}}, 111195},                           // one degree of a meridian
        {{{60, 10}}, {{60, 11}}, 55597},                         // a degree of longitude halves at 60°
        {{{30, 120}}, {{30, 120}}, 0},
    };
    for (const auto& c : cases) {
        // The allowance is 0.5 percent plus 1 m: 5336 m for the 1067 km case, and 1 m for the zero
        // distance, where a percentage alone would leave no room at all.
        EXPECT_NEAR(c.from.distanceFromLocation(c.to), c.metres, c.metres * 0.005 + 1) << c.metres;
        // Swapping the two ends must not change the distance.
        EXPECT_DOUBLE_EQ(c.from.distanceFromLocation(c.to), c.to.distanceFromLocation(c.from));
    }
}

} // namespace
