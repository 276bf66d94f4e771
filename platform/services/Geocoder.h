#pragma once

#include "platform/services/Location.h"
#include "platform/services/LocationError.h"
#include "platform/services/Placemark.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GeocoderControl;

// Turns positions into places and addresses into positions through the hosted geocoding
// service. Requests outlive the geocoder that made them (the app makes one, asks, and lets it
// go); several may be pending at once, from one geocoder or many, and the service answers them
// in any order (the control side chooses). Completions run on the main loop. Main thread only.
class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>& placemarks,
                                          const std::optional<LocationError>& error)>;

    // A request the service has not answered yet.
    struct Request {
        enum class Kind { Reverse, Forward };
        Kind kind;
        Location location;         // Reverse
        std::string addressString; // Forward
    };

    Geocoder();
    ~Geocoder();

    void reverseGeocodeLocation(const Location& location, Completion completion);
    void geocodeAddressString(const std::string& addressString, Completion completion);
    // Whether a request of this geocoder is still pending.
    bool isGeocoding() const;
    // Ends this geocoder's pending requests with a GeocodeCanceled error.
    void cancelGeocode();

    static GeocoderControl control();
    // Tests: forgets the pending requests; completions still queued never run.
    static void resetForTesting();

private:
    friend class GeocoderControl;

    struct Pending {
        unsigned long geocoder;
        Request request;
        Completion completion;
    };

    void enqueue(Request request, Completion completion);
    static std::vector<Pending>& pending();
    // Removes the request and runs its completion on a later turn of the main loop.
    static void finish(size_t index, std::vector<Placemark> placemarks, std::optional<LocationError> error);

    unsigned long id_;
};

} // namespace platform
