/*
 * Parses JSON text with bounded nesting and reads values leniently, giving null, zero or false for
 * what is missing or of another kind. parseJson hands the parser's events to a builder that fills
 * one value in place and can stop the parse by returning false. The lookups return references,
 * into the value passed or to one shared null, so they can be chained. The conversions branch on
 * the value's kind and pass texts on to the string_view forms; the int forms clamp the long long
 * result.
 */
#include "platform/foundation/Json.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace platform {

namespace {

const Json& nullJson()
{
    static const Json null;
    return null;
}

std::string_view skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Builds the value from the parser's events, as the library's own builder does, but stops at
// the first container past the depth limit, before anything could recurse over the value.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& root) : root_(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) { return add(std::move(value)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& name)
    {
        // A repeated name finds the member already there, so it keeps its first position and takes
        // the last value: {"a":1,"b":2,"a":3} ends as a 3, b 2.
        member_ = &(*open_.back())[name];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    // Puts a value where the parse stands and returns its address, which open() keeps for the
    // children to come. With nothing open it is the root, in an array it is appended, in an object
    // it fills the member named by the last key: in {"a":[1]} the array goes into member a, then 1
    // into that array.
    template <class Value>
    Json* place(Value&& value)
    {
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(Json(std::forward<Value>(value)));
            return &parent.back();
        }
        *member_ = Json(std::forward<Value>(value));
        return member_;
    }
    template <class Value>
    bool add(Value&& value)
    {
        place(std::forward<Value>(value));
        return true;
    }
    bool open(Json container)
    {
        // open_ holds the containers around the new one: with 512 of them open the 513th is
        // refused, and false ends the parse.
        if (open_.size() >= kMaxJsonDepth)
            return false;
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        // member_ may still point into the container just closed, but the next event in an
        // enclosing object is a key or its end, so it is set again before use.
        open_.pop_back();
        return true;
    }

    Json& root_;
    // The containers still open, innermost last; only the innermost grows, so the pointers hold.
    std::vector<Json*> open_;
    Json* member_ = nullptr;
};

} // namespace

std::optional<Json> parseJson(std::string_view text)
{
    Json value;
    DepthLimitedBuilder builder(value);
    // Empty text and text left over after the value also fail. The text "null" succeeds, with an
    // optional that holds a null value.
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return std::nullopt;
    return value;
}

std::string toJsonString(const Json& value)
{
    // With replace, bytes that are not valid UTF-8 come out as U+FFFD; the default handler would
    // throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& valueForKey(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullJson();
    auto it = object.find(key);
    // The reference points into the object passed in, so it must not be kept after that object is
    // changed or gone.
    return it == object.end() ? nullJson() : *it;
}

const Json& valueAtIndex(const Json& array, size_t index)
{
    if (!array.is_array() || index >= array.size())
        return nullJson();
    return array[index];
}

long long longLongValue(std::string_view text)
{
    text = skipSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long result = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before the multiplication, so result cannot overflow. After 922337203685477580 a
        // digit 7 still fits, giving exactly LLONG_MAX, while 8 clamps; behind a minus sign that 8
        // gives LLONG_MIN, which is also the exact value.
        if (result > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

int intValue(std::string_view text) { return clampToInt(longLongValue(text)); }

double doubleValue(std::string_view text)
{
    const std::string copy(skipSpace(text));
    // Decimal only: strtod would also read hex, "inf" and "nan", which the platform's texts do not.
    const size_t first = !copy.empty() && (copy[0] == '+' || copy[0] == '-') ? 1 : 0;
    if (first >= copy.size() || !(std::isdigit(static_cast<unsigned char>(copy[first])) || copy[first] == '.'))
        return 0;
    // A leading 0 passes the digit test above, so hex needs its own: "0x10" gives 0, not 16.
    if (copy.size() > first + 1 && copy[first] == '0' && (copy[first + 1] == 'x' || copy[first + 1] == 'X'))
        return 0;
    const char* begin = copy.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || std::isnan(value))
        return 0;
    return value;
}

bool boolValue(std::string_view text)
{
    text = skipSpace(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // The first character after the zeros decides: "007" and "-1" are true, "0" and "0.5" false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long long longLongValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // Unsigned comes first, because is_number_integer is true for unsigned values too and the
    // signed read below would turn those above LLONG_MAX negative.
    if (value.is_number_unsigned()) {
        const unsigned long long number = value.get<unsigned long long>();
        return number > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(number);
    }
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isnan(d))
            return 0;
        // 2^63 is the first value past the range; -2^63 is its last.
        if (d >= 9223372036854775808.0)
            return LLONG_MAX;
        if (d <= -9223372036854775808.0)
            return LLONG_MIN;
        // Casting a real outside the range is undefined, hence the tests above. The fraction is
        // cut off: 2.9 gives 2, -2.9 gives -2.
        return static_cast<long long>(d);
    }
    if (value.is_string())
        return longLongValue(std::string_view(value.get_ref<const std::string&>()));
    return 0;
}

int intValue(const Json& value) { return clampToInt(longLongValue(value)); }

double doubleValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return doubleValue(std::string_view(value.get_ref<const std::string&>()));
    return 0;
}

float floatValue(const Json& value) { return static_cast<float>(doubleValue(value)); }

bool boolValue(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // A fraction counts here, unlike in a text: the number 0.5 is true.
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string())
        return boolValue(std::string_view(value.get_ref<const std::string&>()));
    return false;
}

bool isNumeric(const Json& value)
{
    if (value.is_number())
        return true;
    if (!value.is_string())
        return false;
    std::string_view text = skipSpace(value.get_ref<const std::string&>());
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

std::string shortestNumberText(double value)
{
    if (std::isnan(value))
        return "nan";
    // Whole values get plain digits here; the loop below would stop at one digit for 100 and give
    // "1e+02".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    char buffer[64];
    // 12.5 fails with one digit ("1e+01") and with two ("12"), and passes with three. 17
    // significant digits bring back any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            return buffer;
    }
    return buffer;
}

std::string stringValue(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    // Both integer forms enter here; the unsigned one is read as such so that values above
    // LLONG_MAX keep their digits.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? std::to_string(value.get<unsigned long long>()) : std::to_string(value.get<long long>());
    if (value.is_number_float())
        return shortestNumberText(value.get<double>());
    if (value.is_null() || value.is_discarded())
        return {};
    return toJsonString(value);
}

} // namespace platform
