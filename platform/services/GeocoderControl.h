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
};

} // namespace platform
