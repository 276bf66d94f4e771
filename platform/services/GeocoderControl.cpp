/*
 * Plays the answering end of geocoding by acting on Geocoder's shared pending list, so separate
 * control objects see the same requests. Lookups by text are turned into positions and go through
 * answer or fail, which check the position and pass the outcome to Geocoder::finish. It also finds
 * the nearest known city for a coordinate, which answerAllAt puts into the placemark it sends.
 */
#include "platform/services/GeocoderControl.h"

#include "platform/services/Location.h"

#include <algorithm>

namespace platform {

namespace {

struct KnownCity {
    const char* name;
    LocationCoordinate2D centre;
};

// Where the cities the service names lie: enough for the places a person tries the app with.
constexpr KnownCity kKnownCities[] = {
    {"北京市", {39.9042, 116.4074}},     {"天津市", {39.0842, 117.2010}},   {"上海市", {31.2304, 121.4737}},
    {"重庆市", {29.5630, 106.5516}},     {"石家庄市", {38.0428, 114.5149}}, {"太原市", {37.8706, 112.5489}},
    {"呼和浩特市", {40.8426, 111.7492}}, {"沈阳市", {41.8057, 123.4315}},   {"大连市", {38.9140, 121.6147}},
    {"长春市", {43.8171, 125.3235}},     {"哈尔滨市", {45.8038, 126.5350}}, {"南京市", {32.0603, 118.7969}},
    {"苏州市", {31.2990, 120.5853}},     {"杭州市", {30.2741, 120.1551}},   {"宁波市", {29.8683, 121.5440}},
    {"合肥市", {31.8206, 117.2272}},     {"福州市", {26.0745, 119.2965}},   {"厦门市", {24.4798, 118.0894}},
    {"南昌市", {28.6820, 115.8579}},     {"济南市", {36.6512, 117.1201}},   {"青岛市", {36.0671, 120.3826}},
    {"郑州市", {34.7466, 113.6254}},     {"武汉市", {30.5928, 114.3055}},   {"长沙市", {28.2282, 112.9388}},
    {"广州市", {23.1291, 113.2644}},     {"深圳市", {22.5431, 114.0579}},   {"香港", {22.3193, 114.1694}},
    {"澳门", {22.1987, 113.5439}},       {"南宁市", {22.8170, 108.3665}},   {"海口市", {20.0440, 110.1999}},
    {"成都市", {30.5728, 104.0668}},     {"贵阳市", {26.6470, 106.6302}},   {"昆明市", {25.0389, 102.7183}},
    {"拉萨市", {29.6520, 91.1721}},      {"西安市", {34.3416, 108.9398}},   {"兰州市", {36.0611, 103.8343}},
    {"西宁市", {36.6171, 101.7782}},     {"银川市", {38.4872, 106.2309}},   {"乌鲁木齐市", {43.8256, 87.6168}},
};
// In metres, the unit distanceFromLocation returns.
constexpr double kCityReach = 80000;

// Position of the oldest pending forward request for the text, or the end.
size_t findAddress(const std::vector<Geocoder::Request>& requests, const std::string& addressString)
{
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const Geocoder::Request& request) {
        return request.kind == Geocoder::Request::Kind::Forward && request.addressString == addressString;
    });
    // With no match this equals the size of the list, a position that answer and fail reject, so
    // callers need no separate not-found case.
    return static_cast<size_t>(found - requests.begin());
}

} // namespace

std::vector<Geocoder::Request> GeocoderControl::pendingRequests() const
{
    std::vector<Geocoder::Request> requests;
    for (const auto& pending : Geocoder::pending())
        requests.push_back(pending.request);
    return requests;
}

bool GeocoderControl::answer(size_t index, std::vector<Placemark> placemarks)
{
    // Positions shift down once a request is taken off: to answer the first two in turn, pass 0
    // twice, not 0 and then 1.
    if (index >= Geocoder::pending().size())
        return false;
    Geocoder::finish(index, std::move(placemarks), std::nullopt);
    return true;
}

bool GeocoderControl::fail(size_t index, LocationError error)
{
    if (index >= Geocoder::pending().size())
        return false;
    Geocoder::finish(index, {}, std::move(error));
    return true;
}

bool GeocoderControl::answerAddress(const std::string& addressString, std::vector<Placemark> placemarks)
{
    return answer(findAddress(pendingRequests(), addressString), std::move(placemarks));
}

bool GeocoderControl::failAddress(const std::string& addressString, LocationError error)
{
    return fail(findAddress(pendingRequests(), addressString), std::move(error));
}

void GeocoderControl::answerAllAt(const std::string& name, LocationCoordinate2D coordinate)
{
    const Placemark place{name, localityAt(coordinate), coordinate};
    // answer removes entry 0 at once and only posts the completion, so the loop ends even if
    // completions ask for more; those requests come later and stay pending.
    while (!Geocoder::pending().empty())
        answer(0, {place});
}

std::string GeocoderControl::localityAt(LocationCoordinate2D coordinate)
{
    const Location here{coordinate};
    std::string nearest;
    double distance = kCityReach;
    for (const KnownCity& city : kKnownCities) {
        const double away = here.distanceFromLocation(Location{city.centre});
        // The limit tightens with each closer city. At Hong Kong's centre, Shenzhen at about 27 km
        // is taken first and lowers the limit from 80 km; Hong Kong at 0 km then replaces it, and
        // Macau is too far. A city exactly at the limit still counts.
        if (away <= distance) {
            distance = away;
            nearest = city.name;
        }
    }
    return nearest;
}

} // namespace platform
