/*
 * Holds a map's region, annotations and user location, and draws and describes them. Region
 * changes pass through regionThatFits, so the stored span is fitted to the shape of the view.
 * Showing the user's location puts the map on a shared weak list. Fixes and errors enter through
 * receive, which checks the map's flag and, for fixes, the permission held by LocationManager,
 * before posting the delegate call to the main loop.
 */
#include "platform/services/MapView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManager.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/Describe.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Bumped by resetForTesting so that calls queued for an earlier test never run.
unsigned mapGeneration = 0;

// Not the opposite of authorised: with services on and the status undetermined both return false,
// so the map waits without an error and without taking fixes.
bool refused()
{
    const auto status = LocationManager::authorizationStatus();
    return !LocationManager::locationServicesEnabled() || status == LocationAuthorizationStatus::Denied
        || status == LocationAuthorizationStatus::Restricted;
}

bool authorised()
{
    const auto status = LocationManager::authorizationStatus();
    return LocationManager::locationServicesEnabled()
        && (status == LocationAuthorizationStatus::AuthorizedWhenInUse
            || status == LocationAuthorizationStatus::AuthorizedAlways);
}

} // namespace

MapView::MapView(Rect frame) : View(frame) {}

std::vector<std::weak_ptr<MapView>>& MapView::locatingMaps()
{
    static std::vector<std::weak_ptr<MapView>> maps;
    return maps;
}

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == showsUserLocation_)
        return;
    // Set before the call to receive below, which ignores errors while the flag is off.
    showsUserLocation_ = shows;
    if (!shows) {
        userLocation_.reset();
        return;
    }
    // Only a map owned through shared_ptr can be told where the user is.
    if (auto self = weak_from_this().lock()) {
        auto& maps = locatingMaps();
        std::erase_if(maps, [](const auto& map) { return map.expired(); });
        maps.push_back(std::static_pointer_cast<MapView>(self));
    }
    if (refused())
        receive(LocationError{LocationError::Denied, "location services are off or not allowed for this app", {}});
}

void MapView::setRegion(CoordinateRegion region, bool animated)
{
    region_ = regionThatFits(region);
    lastRegionChangeAnimated_ = animated;
}

void MapView::setCenterCoordinate(LocationCoordinate2D center, bool animated)
{
    // The current span is fitted again for the new latitude and may change: on a square view, 1 by
    // 1 degree at the equator becomes 1 of latitude by 2 of longitude at 60 degrees north.
    setRegion({center, region_.span}, animated);
}

CoordinateRegion MapView::regionThatFits(CoordinateRegion region) const
{
    const double width = bounds().width();
    const double height = bounds().height();
    if (width <= 0 || height <= 0)
        return region;
    // On the map's (Mercator) projection a degree of latitude takes 1/cos(latitude) times the
    // room of a degree of longitude, so the shape of the view and the latitude set the ratio.
    const double latitude = std::clamp(region.center.latitude, -85.0, 85.0);
    // The clamp keeps this above 0.08; at a pole it would be almost zero and blow up the longitude
    // span.
    const double squeeze = std::cos(latitude * std::numbers::pi / 180);
    // Takes the larger scale so that both requested spans fit and the other one grows. For 320 by
    // 480 points at 60 degrees, 0.1 by 0.1 degrees needs 0.0003125 per point across and about
    // 0.000417 down; the latter wins, giving a longitude span of about 0.133 and leaving latitude
    // at 0.1. Negative spans count as zero.
    const double perPoint = std::max(std::max(region.span.longitudeDelta, 0.0) / width,
                                     std::max(region.span.latitudeDelta, 0.0) / (height * squeeze));
    region.span.longitudeDelta = std::min(width * perPoint, 360.0);
    region.span.latitudeDelta = std::min(height * perPoint * squeeze, 180.0);
    return region;
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation)
{
    // Null is kept out because drawRect and describe dereference the entries unchecked. Duplicates
    // are told by pointer, so two equal pins in separate objects are both kept.
    if (annotation && std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end())
        annotations_.push_back(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation)
{
    std::erase(annotations_, annotation);
}

void MapView::post(std::function<void(MapView&, MapViewDelegate&)> call)
{
    RunLoop::main().post([self = weak_from_this(), posted = mapGeneration, call = std::move(call)] {
        if (posted != mapGeneration)
            return;
        // Empty for a map that has died or was never owned by a shared_ptr; such a map's calls are
        // dropped.
        auto map = std::static_pointer_cast<MapView>(self.lock());
        if (!map)
            return;
        if (auto delegate = map->delegate())
            call(*map, *delegate);
    });
}

void MapView::receive(const Location& fix)
{
    if (!showsUserLocation_ || !authorised())
        return;
    userLocation_ = fix;
    post([fix](MapView& map, MapViewDelegate& delegate) { delegate.mapViewDidUpdateUserLocation(map, fix); });
}

void MapView::receive(const LocationError& error)
{
    // Unlike a LocationManager, the map keeps its flag on after a Denied error, so fixes are taken
    // again once permission returns.
    if (!showsUserLocation_)
        return;
    post([error](MapView& map, MapViewDelegate& delegate) {
        delegate.mapViewDidFailToLocateUserWithError(map, error);
    });
}

// No tiles come from the map service here: the map draws a plain street grid, its pins where
// their coordinates fall in the region shown, and the user's dot, so a person sees where things are.
void MapView::drawRect(Rect) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect area = bounds();
    context->saveGState();
    context->clipToRect(area);
    context->setFillColor(Color::rgb255(241, 238, 232));
    context->fillRect(area);
    context->setStrokeColor(Color::whiteColor());
    context->setLineWidth(6);
    constexpr double kBlock = 96;
    // The grid is fixed to the view, not the earth: a width of 320 gives lines at 48, 144 and 240
    // whatever the region.
    for (double x = kBlock / 2; x < area.width(); x += kBlock) {
        context->beginPath();
        context->moveTo({x, 0});
        context->addLineTo({x, area.height()});
        context->strokePath();
    }
    for (double y = kBlock / 2; y < area.height(); y += kBlock) {
        context->beginPath();
        context->moveTo({0, y});
        context->addLineTo({area.width(), y});
        context->strokePath();
    }
    const auto pointOf = [&](LocationCoordinate2D at) {
        const CoordinateSpan span = region_.span;
        const double x = span.longitudeDelta > 0 ? (at.longitude - region_.center.longitude) / span.longitudeDelta : 0;
        // Latitude grows northwards while y grows downwards, hence the reversed subtraction. A
        // place a quarter of the span north of the centre lands a quarter of the height above the
        // middle; a zero span puts it level with the middle.
        const double y = span.latitudeDelta > 0 ? (region_.center.latitude - at.latitude) / span.latitudeDelta : 0;
        return Point{area.midX() + x * area.width(), area.midY() + y * area.height()};
    };
    if (showsUserLocation_ && userLocation_) {
        const Point dot = pointOf(userLocation_->coordinate);
        context->setFillColor(Color::whiteColor());
        context->fillEllipseInRect(Rect(dot.x - 9, dot.y - 9, 18, 18));
        context->setFillColor(Color::rgb255(0, 122, 255));
        context->fillEllipseInRect(Rect(dot.x - 6, dot.y - 6, 12, 12));
    }
    // A pin stands on its point: a stem up to a red head.
    for (const auto& annotation : annotations_) {
        const Point foot = pointOf(annotation->coordinate());
        context->setStrokeColor(Color::rgb255(90, 90, 90));
        context->setLineWidth(2);
        context->beginPath();
        context->moveTo(foot);
        context->addLineTo({foot.x, foot.y - 18});
        context->strokePath();
        context->setFillColor(Color::rgb255(230, 50, 40));
        // The head spans 16 to 32 points above the foot and the stem reaches 18, so they overlap
        // by 2 and leave no gap.
        context->fillEllipseInRect(Rect(foot.x - 8, foot.y - 32, 16, 16));
    }
    context->restoreGState();
}

void MapView::describe(std::vector<std::string>& properties) const
{
    // Indexed by the map type's value, so the names must keep the enum's order and a new type
    // needs an entry here.
    static const char* const typeNames[] = {"standard", "satellite", "hybrid"};
    properties.push_back(std::string("map=") + typeNames[static_cast<int>(mapType_)]);
    properties.push_back("center=" + describe::number(region_.center.latitude) + ","
                         + describe::number(region_.center.longitude));
    properties.push_back("span=" + describe::number(region_.span.latitudeDelta) + ","
                         + describe::number(region_.span.longitudeDelta));
    if (showsUserLocation_)
        properties.push_back("showsUser");
    for (const auto& annotation : annotations_) {
        const auto at = annotation->coordinate();
        std::string pin = "pin=" + describe::number(at.latitude) + "," + describe::number(at.longitude);
        if (!annotation->title().empty())
            pin += " " + describe::quoted(annotation->title());
        if (!annotation->subtitle().empty())
            pin += " " + describe::quoted(annotation->subtitle());
        properties.push_back(pin);
    }
}

MapViewControl MapView::control()
{
    return {};
}

void MapView::resetForTesting()
{
    ++mapGeneration;
    locatingMaps().clear();
}

} // namespace platform
