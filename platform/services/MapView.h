#pragma once

#include "platform/services/Annotation.h"
#include "platform/services/Location.h"
#include "platform/services/MapGeometry.h"
#include "platform/services/MapViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class MapViewControl;

enum class MapType { Standard, Satellite, Hybrid };

// A map of the hosted map service. What it shows (region, pins, the user's dot) is state that
// tests read; it draws them over a plain street grid, as no map tiles come. While it shows the user's location, fixes from the control
// side reach it when location services are on and the app is authorised; with services off or
// the app refused, turning the user's location on reports a Denied failure instead. Delegate
// calls come on a later turn of the main loop. Main thread only; own it through shared_ptr.
class MapView : public View {
public:
    explicit MapView(Rect frame = {});

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MapViewDelegate>& delegate) { delegate_ = delegate; }
    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    // The last fix the map reported; none until then, and none again once it stops showing it.
    const std::optional<Location>& userLocation() const { return userLocation_; }

    // The region shown: what was asked, widened to the map's shape by regionThatFits.
    CoordinateRegion region() const { return region_; }
    void setRegion(CoordinateRegion region, bool animated = false);
    LocationCoordinate2D centerCoordinate() const { return region_.center; }
    // Moves the map without changing its zoom.
    void setCenterCoordinate(LocationCoordinate2D center, bool animated = false);
    // The smallest region of the map's shape (on its projection) that holds the given one,
    // about the same centre. A map without a size takes the region as it is.
    CoordinateRegion regionThatFits(CoordinateRegion region) const;
    // Whether the last region change was asked to animate (it is applied at once either way).
    bool lastRegionChangeAnimated() const { return lastRegionChangeAnimated_; }

    // In the order added; adding one already on the map changes nothing.
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);

    void drawRect(Rect rect) const override;
    std::string typeName() const override { return "MapView"; }
    void describe(std::vector<std::string>& properties) const override;

    static MapViewControl control();
    // Tests: forgets the maps that show the user's location; queued delegate calls never run.
    static void resetForTesting();

private:
    friend class MapViewControl;

    void post(std::function<void(MapView&, MapViewDelegate&)> call);
    void receive(const Location& fix);
    void receive(const LocationError& error);
    static std::vector<std::weak_ptr<MapView>>& locatingMaps();

    std::weak_ptr<MapViewDelegate> delegate_;
    MapType mapType_ = MapType::Standard;
    bool zoomEnabled_ = true;
    bool showsUserLocation_ = false;
    std::optional<Location> userLocation_;
    // A fresh map shows the whole world.
    CoordinateRegion region_{{0, 0}, {180, 360}};
    bool lastRegionChangeAnimated_ = false;
    std::vector<std::shared_ptr<Annotation>> annotations_;
};

} // namespace platform
