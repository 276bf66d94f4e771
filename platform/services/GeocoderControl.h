#pragma once

#include "platform/services/Geocoder.h"

#include <string>
#include <vector>

namespace platform {

// The geocoding service's side, for tests: what was asked and the answers. Requests are named
// by their position among the pending ones (oldest first) or by the address text asked.
class GeocoderControl {
public:
    std::vector<Geocoder::Request> pendingRequests() const;

    // Each returns false when there is no such pending request.
    bool answer(size_t index, std::vector<Placemark> placemarks);
    bool fail(size_t index, LocationError error);
    // The oldest pending forward request for exactly this text.
    bool answerAddress(const std::string& addressString, std::vector<Placemark> placemarks);
    bool failAddress(const std::string& addressString, LocationError error);

    // Answers every pending request as the service does for a device standing at the place: one
    // placemark with the place's name, the city it lies in and its position.
    void answerAllAt(const std::string& name, LocationCoordinate2D coordinate);
    // The city the service names for a position: of the cities it knows (China's municipalities
    // and provincial capitals, a few more large cities, Hong Kong and Macau), the nearest whose
    // centre lies within 80 km; none farther out, as at sea.
    static std::string localityAt(LocationCoordinate2D coordinate);
};

} // namespace platform
