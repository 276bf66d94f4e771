#pragma once

#include "platform/foundation/Json.h"

#include <concepts>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// An exact decimal number for format(), as money is held: plain decimal text, an optional sign,
// digits and optionally a point and more digits ("-12.345"). "%.2f" of it rounds the decimal
// digits themselves, half away from zero (2.675 gives "2.68", where the double nearest to it
// gives "2.67"), and a result of zero has no minus sign; the other conversions read it as a
// number, "%@" prints the text.
struct DecimalText {
    std::string_view text;
};

// The decimal text rounded half away from zero to the given number of places, in plain digits
// with a point when places > 0: roundedDecimal("2.675", 2) is "2.68", roundedDecimal("-0.001", 1)
// is "0.0".
std::string roundedDecimal(std::string_view decimalText, int places);

// One argument of format(). It remembers what it was given, so every conversion can print it
// sensibly even when the conversion does not match ("%d" of a text reads its number).
// It only borrows texts and JSON values: build it for the duration of one format() call.
class FormatArg {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    FormatArg(bool value) : kind_(Kind::Bool), signed_(value ? 1 : 0) {}
    FormatArg(double value) : kind_(Kind::Real), real_(value) {}
    FormatArg(float value) : kind_(Kind::Real), real_(value), isFloat_(true) {}
    FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "(null)") {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const Json& value) : kind_(Kind::Json), json_(&value) {}
    FormatArg(DecimalText value) : kind_(Kind::Decimal), text_(value.text) {}

    long long signedValue() const;
    unsigned long long unsignedValue() const;
    double realValue() const;
    bool isNegative() const;
    // The text "%@" prints: texts as they are, integers "12", reals shortest ("12.5"),
    // booleans "1"/"0", JSON as stringValue.
    std::string objectText() const;
    // The exact decimal text for "%f", or nothing for any other kind.
    std::optional<std::string_view> decimalText() const;

private:
    enum class Kind { Signed, Unsigned, Real, Bool, Text, Json, Decimal };

    Kind kind_;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double real_ = 0;
    bool isFloat_ = false;
    std::string_view text_;
    const Json* json_ = nullptr;
};

// printf-style formatting as the platform's string formatting does it: %@, %d %i %u %x %X %o %c
// with the length modifiers (hh h l ll q z t j), %f %e %g, %s, %%, flags, width, precision,
// "*" and positional "%1$@". A spec without an argument prints nothing; an unknown one is
// copied as written. Call it as platform::format: unqualified, a std::string argument would
// also bring std::format into the lookup.
std::string formatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args)
{
    const std::initializer_list<FormatArg> list{FormatArg(args)...};
    return formatArgs(fmt, std::span<const FormatArg>(list.begin(), list.size()));
}

} // namespace platform
