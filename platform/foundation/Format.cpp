/*
 * Interprets printf-style format strings over typed arguments instead of C varargs. formatArgs
 * scans the text, gathers each conversion into a Spec, picks its argument and hands both to
 * convert. There the FormatArg accessors turn whatever the argument holds into an integer, a real
 * or a text, which is then padded here or printed by snprintf through a rebuilt pattern. Exact
 * decimals under "%f" go through roundedDecimal instead and so never pass through a double.
 * Nothing is kept between calls, but the borrowed arguments must stay alive during one.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// The description of a float: the fewest digits that read back to the same float, so 0.1f
// prints "0.1" and not the digits of its double widening.
std::string shortestFloatText(float value)
{
    // Whole numbers, infinities and NaN need no search for digits; infinity equals its own floor
    // and so goes this way too.
    if (std::isnan(value) || value == std::floor(value))
        return shortestNumberText(value);
    char buffer[64];
    // Nine significant digits are enough for any finite float to read back exactly. 1.5f first
    // prints as "2", which does not read back, then as "1.5", which does.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            return buffer;
    }
    return buffer;
}

// One parsed conversion. Width and precision are optional because absent differs from 0: "%f"
// prints six places, "%.0f" none.
struct Spec {
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    std::string length;
    char conversion = 0;
    std::optional<size_t> position; // 1-based, from "%N$"
};

// Unlike std::isdigit this does not depend on the locale and takes negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past the digits and returns their number. Without digits it returns 0 and leaves i
// alone, which is how a caller tells a missing number from a written 0.
int readNumber(std::string_view text, size_t& i)
{
    long value = 0;
    while (i < text.size() && isDigit(text[i])) {
        // Stops growing at six digits, so the result is at most 999999 and cannot overflow; the
        // digits after that are still consumed. "12345678" reads as 123456.
        if (value < 100000)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    return static_cast<int>(value);
}

// Pads with spaces only, and never cuts. The width is measured with utf16Length, not in bytes, so
// text outside ASCII lines up by that count.
std::string pad(std::string text, const Spec& spec)
{
    if (!spec.width)
        return text;
    const size_t length = utf16Length(text);
    const size_t width = static_cast<size_t>(*spec.width);
    if (length >= width)
        return text;
    const std::string padding(width - length, ' ');
    return spec.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

// Rebuilds a pattern for a single value: "%1$05d" of 42 becomes "%05lld" and prints "00042". The
// length modifier must match the C++ type of value, not what the format string said, or snprintf
// would read the argument wrongly.
std::string cFormat(const Spec& spec, std::string_view lengthModifier, char conversion, auto value)
{
    std::string pattern = "%";
    for (char flag : spec.flags) {
        // The quote flag asks for the locale's thousands grouping and is dropped, so numbers print
        // ungrouped.
        if (flag != '\'')
            pattern += flag;
    }
    if (spec.width)
        pattern += std::to_string(*spec.width);
    if (spec.precision)
        pattern += "." + std::to_string(*spec.precision);
    pattern += lengthModifier;
    pattern += conversion;
    char small[128];
    const int needed = std::snprintf(small, sizeof small, pattern.c_str(), value);
    if (needed < 0)
        return {};
    // snprintf returns the full length even when it had to cut. 127 characters and the closing
    // zero just fit; from 128 on the text is printed again into a string of the right size.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    // One more for the closing zero that snprintf writes; the resize below takes it off again.
    std::string big(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern.c_str(), value);
    big.resize(static_cast<size_t>(needed));
    return big;
}

// A negative number given to an unsigned conversion reads as its two's complement at the
// conversion's width, as printf does; other values print in full.
unsigned long long unsignedForConversion(const FormatArg& arg, const std::string& length)
{
    if (!arg.isNegative())
        return arg.unsignedValue();
    // The bits of -1 print as "ff" under "%hhx", as "ffffffff" under "%x" and as sixteen f's under
    // "%llx". The narrowing has to happen here because cFormat prints everything as long long.
    const auto bits = static_cast<unsigned long long>(arg.signedValue());
    if (length == "hh")
        return bits & 0xFFu;
    if (length == "h")
        return bits & 0xFFFFu;
    if (length.empty())
        return bits & 0xFFFFFFFFu;
    return bits;
}

long long signedForConversion(const FormatArg& arg, const std::string& length)
{
    const long long value = arg.signedValue();
    // Only hh and h narrow: "%hhd" of 300 prints 44 and "%hd" of 40000 prints -25536, while "%d"
    // of 5000000000 prints in full.
    if (length == "hh")
        return static_cast<signed char>(value);
    if (length == "h")
        return static_cast<short>(value);
    return value;
}

std::string characterText(const FormatArg& arg)
{
    const long long code = arg.signedValue();
    // Zero, negative codes and those above the last Unicode code point print as no character,
    // though a width still pads.
    if (code <= 0 || code > 0x10FFFF)
        return {};
    if (code < 0x10000)
        return fromUtf16(std::u16string(1, static_cast<char16_t>(code)));
    // Above 0xFFFF a character takes two UTF-16 units. For 0x1F600 the offset is 0xF600; its high
    // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
    const auto offset = static_cast<char32_t>(code - 0x10000);
    return fromUtf16(std::u16string{static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))});
}

// "%f" of an exact decimal: its own digits rounded, with printf's sign, width and padding flags.
std::string fixedDecimal(const Spec& spec, std::string_view text)
{
    std::string digits = roundedDecimal(text, spec.precision.value_or(6));
    std::string sign;
    // The sign is held apart so that zeros can go between it and the digits. A plus flag wins over
    // a space flag.
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    } else if (spec.flags.find('+') != std::string::npos) {
        sign = "+";
    } else if (spec.flags.find(' ') != std::string::npos) {
        sign = " ";
    }
    const size_t width = static_cast<size_t>(spec.width.value_or(0));
    const bool left = spec.flags.find('-') != std::string::npos;
    // "%08.2f" of "-2.675" has the sign and "2.68", five characters, so three zeros make
    // "-0002.68" and pad finds nothing left to add. Left alignment switches zero filling off.
    if (!left && spec.flags.find('0') != std::string::npos && sign.size() + digits.size() < width)
        digits.insert(0, width - sign.size() - digits.size(), '0');
    return pad(sign + digits, spec);
}

std::string convert(const Spec& spec, const FormatArg& arg)
{
    switch (spec.conversion) {
    case '@':
        return pad(arg.objectText(), spec);
    case 's': {
        std::string text = arg.objectText();
        // For texts the precision is a maximum length, cut by utf16Prefix and applied before
        // padding.
        if (spec.precision)
            text = utf16Prefix(text, static_cast<size_t>(*spec.precision));
        return pad(std::move(text), spec);
    }
    case 'c':
        return pad(characterText(arg), spec);
    case 'd':
    case 'i':
        // The value is a long long by now, whatever length was written; that length has already
        // done its work in signedForConversion.
        return cFormat(spec, "ll", spec.conversion, signedForConversion(arg, spec.length));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return cFormat(spec, "ll", spec.conversion, unsignedForConversion(arg, spec.length));
    case 'f':
    case 'F':
        // Only an argument given as DecimalText has exact digits; everything else, numeric texts
        // included, is printed from a double.
        if (const auto decimal = arg.decimalText())
            return fixedDecimal(spec, *decimal);
        return cFormat(spec, "", spec.conversion, arg.realValue());
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return cFormat(spec, "", spec.conversion, arg.realValue());
    default:
        return {};
    }
}

bool isKnownConversion(char c)
{
    // formatArgs lets through only these characters, so a new conversion needs both an entry here
    // and a case in convert.
    static constexpr std::string_view known = "@scdiuxXofFeEgGaA";
    return known.find(c) != std::string_view::npos;
}

} // namespace

long long FormatArg::signedValue() const
{
    switch (kind_) {
    case Kind::Signed:
    case Kind::Bool:
        return signed_;
    case Kind::Unsigned:
        // Values above the signed maximum wrap to negative: 18446744073709551615 becomes -1.
        // isNegative therefore asks for the kind before it uses this.
        return static_cast<long long>(unsigned_);
    case Kind::Real:
        // "%d" of a real reads it as a JSON number does: truncated, clamped, NaN as 0.
        return longLongValue(Json(real_));
    case Kind::Text:
    case Kind::Decimal:
        return longLongValue(text_);
    case Kind::Json:
        return longLongValue(*json_);
    }
    return 0;
}

unsigned long long FormatArg::unsignedValue() const
{
    // Unsigned values, held directly or in JSON, are read without the detour through signedValue,
    // so their upper half prints as it is.
    if (kind_ == Kind::Unsigned)
        return unsigned_;
    if (kind_ == Kind::Json && json_->is_number_unsigned())
        return json_->get<unsigned long long>();
    return static_cast<unsigned long long>(signedValue());
}

double FormatArg::realValue() const
{
    switch (kind_) {
    case Kind::Signed:
    case Kind::Bool:
        // A double holds integers exactly up to 2 to the 53rd; larger ones may be rounded here.
        return static_cast<double>(signed_);
    case Kind::Unsigned:
        return static_cast<double>(unsigned_);
    case Kind::Real:
        return real_;
    case Kind::Text:
    case Kind::Decimal:
        return doubleValue(text_);
    case Kind::Json:
        return doubleValue(*json_);
    }
    return 0;
}

bool FormatArg::isNegative() const
{
    if (kind_ == Kind::Unsigned || (kind_ == Kind::Json && json_->is_number_unsigned()))
        return false;
    // Judges the integer reading, so a real of -0.5, which truncates to 0, is not negative.
    return signedValue() < 0;
}

std::string FormatArg::objectText() const
{
    switch (kind_) {
    case Kind::Signed:
    case Kind::Bool:
        return std::to_string(signed_);
    case Kind::Unsigned:
        return std::to_string(unsigned_);
    case Kind::Real:
        // real_ holds the float widened to double, and narrowing gives back the very same float.
        // Printed as a double, 0.1f would show the digits 0.10000000149011612.
        return isFloat_ ? shortestFloatText(static_cast<float>(real_)) : shortestNumberText(real_);
    case Kind::Text:
    case Kind::Decimal:
        return std::string(text_);
    case Kind::Json:
        return stringValue(*json_);
    }
    return {};
}

std::optional<std::string_view> FormatArg::decimalText() const
{
    if (kind_ == Kind::Decimal)
        return text_;
    return std::nullopt;
}

std::string roundedDecimal(std::string_view text, int places)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The extra zero gives a carry out of the top digit a place to go, and stands for the whole
    // part when the text has none, as in ".5".
    std::string whole = "0";
    // Reading stops at the first character that does not fit, and the rest is ignored; text
    // without digits counts as zero.
    while (i < text.size() && isDigit(text[i]))
        whole += text[i++];
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            fraction += text[i++];
    }
    const size_t kept = static_cast<size_t>(std::max(places, 0));
    if (fraction.size() <= kept) {
        fraction.append(kept - fraction.size(), '0');
    } else {
        // The first dropped digit alone decides. As the sign is kept apart, rounding the digits up
        // always means away from zero.
        const bool up = fraction[kept] >= '5';
        fraction.resize(kept);
        if (up) {
            // Carry the one through the kept digits; the leading "0" of whole takes the last carry.
            std::string digits = whole + fraction;
            // For "9.995" at two places the digits are "0999" and a 5 is dropped. The nines turn
            // to zeros from the right until the leading zero becomes 1: "1000", split again into
            // "10" and "00".
            for (size_t at = digits.size(); at-- > 0;) {
                if (digits[at] != '9') {
                    ++digits[at];
                    break;
                }
                digits[at] = '0';
            }
            // The carry never changes the number of digits, so the point goes back where it was.
            whole = digits.substr(0, whole.size());
            fraction = digits.substr(whole.size());
        }
    }
    // Drops leading zeros but keeps the last digit, so "007" becomes "7" and "000" becomes "0".
    const size_t first = std::min(whole.find_first_not_of('0'), whole.size() - 1);
    whole.erase(0, first);
    // Tested after rounding, so that "-0.001" at one place loses its minus.
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + whole + (kept > 0 ? "." + fraction : "");
}

std::string formatArgs(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t nextArg = 0;
    // A position counts from 1 and leaves nextArg where it is: "%2$@ %@" with "a" and "b" prints
    // "b a". An index past the end gives null.
    const auto take = [&](std::optional<size_t> position) -> const FormatArg* {
        const size_t index = position ? *position - 1 : nextArg++;
        return index < args.size() ? &args[index] : nullptr;
    };

    size_t i = 0;
    while (i < format.size()) {
        const size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }

        Spec spec;
        // Digits after the percent sign are a position only if "$" follows, so they are read ahead
        // with a separate index. In "%05d" there is none, i stays put, and the zero is read as a
        // flag and the 5 as the width. A position of 0 is refused, as take subtracts one.
        size_t probe = i;
        const int maybePosition = readNumber(format, probe);
        if (probe > i && probe < format.size() && format[probe] == '$' && maybePosition > 0) {
            spec.position = static_cast<size_t>(maybePosition);
            i = probe + 1;
        }
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos)
            spec.flags += format[i++];
        if (i < format.size() && format[i] == '*') {
            ++i;
            // The width uses up an argument before the value does. A negative one means left
            // alignment: "%*d" with -5 and 42 prints "42" and three spaces.
            if (const FormatArg* width = take(std::nullopt)) {
                const long long w = width->signedValue();
                if (w < 0)
                    spec.flags += '-';
                spec.width = static_cast<int>(std::min<long long>(std::llabs(w), 100000));
            }
        } else if (i < format.size() && isDigit(format[i])) {
            spec.width = readNumber(format, i);
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (i < format.size() && format[i] == '*') {
                ++i;
                const FormatArg* precision = take(std::nullopt);
                // A negative precision counts as not given, as in C, so "%f" falls back to six
                // places.
                if (precision && precision->signedValue() >= 0)
                    spec.precision = static_cast<int>(std::min<long long>(precision->signedValue(), 100000));
            } else {
                // A point without digits reads as precision 0, so "%.f" prints no places.
                spec.precision = readNumber(format, i);
            }
        }
        while (i < format.size() && std::string_view("hlqLztj").find(format[i]) != std::string_view::npos)
            spec.length += format[i++];
        if (spec.length == "q")
            spec.length = "ll";

        if (i >= format.size() || !isKnownConversion(format[i])) {
            // Not a conversion we know: leave the text as it was written.
            const size_t end = std::min(i + 1, format.size());
            out.append(format.substr(percent, end - percent));
            i = end;
            continue;
        }
        spec.conversion = format[i++];
        // Without an argument the conversion prints nothing, not even its padding, and scanning
        // goes on.
        if (const FormatArg* arg = take(spec.position))
            out += convert(spec, *arg);
    }
    return out;
}

} // namespace platform
