/*
 * Drives the shared Device through its sensor, monitoring and nearness settings and records the
 * state that an observer reads at each notification. A state is visible, and its changes are
 * posted, only while monitoring is on, which in turn takes a sensor.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "tests/support/AppTest.h"

using platform::Device;

namespace {

class DeviceProximityTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(this, Device::proximityStateDidChangeNotification,
                                                                  [this](const platform::Notification&) {
                                                                      // Reads the device from inside the notification,
                                                                      // which proves that the new state is already in
                                                                      // place when observers are told.
                                                                      seen.push_back(device.proximityState());
                                                                  });
    }

    Device& device = Device::current();
    // The state read at each notification.
    std::vector<bool> seen;
};

TEST_F(DeviceProximityTest, MonitoringTurnsOnOnlyWithASensor)
{
    for (bool sensor : {true, false}) {
        device.setProximitySensorSupported(sensor);
        device.setProximityMonitoringEnabled(true);
        EXPECT_EQ(device.isProximityMonitoringEnabled(), sensor);
        device.setProximityNear(true);
        EXPECT_EQ(device.proximityState(), sensor);
        // Moved away before monitoring stops, so that this change is still posted; the pass with a
        // sensor thus records true and then false.
        device.setProximityNear(false);
        device.setProximityMonitoringEnabled(false);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "a device without the sensor tells nothing";
}

TEST_F(DeviceProximityTest, ChangesArePostedOnlyWhileMonitoring)
{
    device.setProximityNear(true);
    EXPECT_FALSE(device.proximityState()) << "not monitored";
    EXPECT_TRUE(seen.empty());
    // Nearness set earlier was kept, so turning monitoring on posts it at once.
    device.setProximityMonitoringEnabled(true);
    EXPECT_EQ(seen, std::vector<bool>{true}) << "turned on at an ear";
    // Already near: a repeated value posts nothing.
    device.setProximityNear(true);
    device.setProximityNear(false);
    device.setProximityNear(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    device.setProximityMonitoringEnabled(false);
    EXPECT_FALSE(device.proximityState());
    device.setProximityNear(false);
    EXPECT_EQ(seen.size(), 3u) << "turned off, it says nothing more";
}

} // namespace
