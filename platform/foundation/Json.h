#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Server data stays as JSON values, in the order the server (or the code) wrote the keys.
using Json = nlohmann::ordered_json;

} // namespace platform

// The value type's members are compiled once, in Json.cpp, not in every file that uses them.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace platform {

// How deep arrays and objects may nest in a text parseJson accepts (the outermost one is level 1).
// Copying, printing and comparing values recurse, so a deeper text from outside is refused before
// any of that can run out of stack.
constexpr size_t kMaxJsonDepth = 512;

// Decodes a JSON text; nothing (never an exception) when the text is not JSON or nests deeper
// than kMaxJsonDepth.
std::optional<Json> parseJson(std::string_view text);
// Compact text: no spaces, keys in insertion order, UTF-8 as is.
std::string toJsonString(const Json& value);

// The member of an object, or a null value when the value is not an object or has no such key.
const Json& valueForKey(const Json& object, std::string_view key);
// The element of an array, or a null value when out of range or not an array.
const Json& valueAtIndex(const Json& array, size_t index);

// Lenient conversions, as the app's dictionaries behave: a number or numeric text gives its
// value (the leading numeric part of a text, after white space: "12abc" gives 12, "abc" 0),
// a boolean gives 1 or 0, and null, missing, objects and arrays give 0 / NO.
// Values past the range clamp to its ends, whatever their form (number, unsigned or real, or text).
int intValue(const Json& value);              // clamps to the 32-bit range
long long longLongValue(const Json& value);
double doubleValue(const Json& value);
float floatValue(const Json& value);
// Numbers: non-zero. Texts: "Y", "y", "T", "t" or a digit 1-9 after white space, a sign and zeros.
bool boolValue(const Json& value);

// Whether the value reads as a number: a number, or text that starts (after white space and a
// sign) with a digit. The lenient conversions give 0 for anything else, which is not a real 0.
bool isNumeric(const Json& value);

// The text of a value as "%@" prints it: texts as they are, integers without ".0",
// reals in their shortest form, booleans "1"/"0"; null and missing values print as empty
// text; objects and arrays as compact JSON.
std::string stringValue(const Json& value);

// The same leniency for texts that did not come from JSON.
int intValue(std::string_view text);
long long longLongValue(std::string_view text);
double doubleValue(std::string_view text);
bool boolValue(std::string_view text);

// Shortest text of a real that reads back to the same value ("12.5", "0.1", "3").
std::string shortestNumberText(double value);

} // namespace platform
