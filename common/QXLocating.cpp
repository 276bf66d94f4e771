/*
 * Shared steps for screens that locate the device: creating a manager, answering a permission
 * change and reporting a failed fix. They keep no state, so the caller holds the manager and
 * forwards its delegate callbacks here.
 */
#include "common/QXLocating.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"

namespace QXLocating {

// Updates are not started here; the caller must check for null and start them itself.
std::shared_ptr<platform::LocationManager> makeManager(const std::shared_ptr<platform::LocationManagerDelegate>& delegate)
{
    if (!platform::LocationManager::locationServicesEnabled())
        return nullptr;
    auto manager = platform::LocationManager::create();
    manager->setDelegate(delegate);
    // Movements under 5 metres bring no new update.
    manager->setDistanceFilter(5);
    manager->setDesiredAccuracy(platform::LocationManager::AccuracyBestForNavigation);
    // The when-in-use request exists only from system version 8 on.
    if (platform::Device::current().systemVersionNumber() >= 8)
        manager->requestWhenInUseAuthorization();
    return manager;
}

void authorizationChanged(platform::LocationManager& manager, platform::LocationAuthorizationStatus status)
{
    if (status == platform::LocationAuthorizationStatus::NotDetermined && manager.respondsToRequestAlwaysAuthorization())
        manager.requestWhenInUseAuthorization();
}

void explainFailure(const platform::LocationError& error)
{
    if (error.code != platform::LocationError::LocationUnknown)
        return;
    // The bundle carries no string table, so the key is its own title.
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "", error.recoverySuggestion, {}, "ok", {});
    alert->show();
}

} // namespace QXLocating
