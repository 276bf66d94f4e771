/*
 * Keeps geocoding requests in one process-wide list and hands their outcomes back through the main
 * loop. Both public request methods build a Request and queue it under the geocoder's numeric id.
 * Whether a request is answered, failed or cancelled, finish takes its entry off the list before
 * posting the completion. As the list holds ids rather than pointers, destroying a geocoder leaves
 * its entries valid.
 */
#include "platform/services/Geocoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/GeocoderControl.h"

#include <algorithm>

namespace platform {

namespace {

unsigned long nextGeocoderId = 1;
// Bumped by resetForTesting so that completions queued for an earlier test never run.
unsigned generation = 0;

} // namespace

Geocoder::Geocoder() : id_(nextGeocoderId++) {}

// Pending requests are the service's, not the geocoder's: they are answered all the same.
Geocoder::~Geocoder() = default;

std::vector<Geocoder::Pending>& Geocoder::pending()
{
    static std::vector<Pending> requests;
    return requests;
}

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion)
{
    enqueue(Request{Request::Kind::Reverse, location, {}}, std::move(completion));
}

void Geocoder::geocodeAddressString(const std::string& addressString, Completion completion)
{
    enqueue(Request{Request::Kind::Forward, {}, addressString}, std::move(completion));
}

void Geocoder::enqueue(Request request, Completion completion)
{
    pending().push_back(Pending{id_, std::move(request), std::move(completion)});
}

bool Geocoder::isGeocoding() const
{
    return std::any_of(pending().begin(), pending().end(), [this](const Pending& p) { return p.geocoder == id_; });
}

void Geocoder::cancelGeocode()
{
    // Walks from newest to oldest because finish erases entry i: going forwards, the entry after
    // it would slide into slot i and be skipped.
    for (size_t i = pending().size(); i-- > 0;) {
        if (pending()[i].geocoder == id_)
            finish(i, {}, LocationError{LocationError::GeocodeCanceled, "the geocoding request was cancelled", {}});
    }
}

void Geocoder::finish(size_t index, std::vector<Placemark> placemarks, std::optional<LocationError> error)
{
    Completion completion = std::move(pending()[index].completion);
    pending().erase(pending().begin() + static_cast<std::ptrdiff_t>(index));
    if (!completion)
        return;
    // The completion runs on a later turn; by then this request no longer counts for isGeocoding,
    // and the completion may start new ones.
    RunLoop::main().post([completion = std::move(completion), placemarks = std::move(placemarks),
                          error = std::move(error), posted = generation] {
        if (posted == generation)
            completion(placemarks, error);
    });
}

GeocoderControl Geocoder::control()
{
    return {};
}

void Geocoder::resetForTesting()
{
    ++generation;
    pending().clear();
}

} // namespace platform
