/*
 * Holds an amount as exact decimal digits with a sign and a scale, the count of digits after the
 * point, so no arithmetic goes through binary fractions. JSON values and cents are turned into
 * text and parsed by fromText, which brings each parsed amount to one normal form. Writing,
 * comparing and converting to cents all build on that form.
 */
#include "common/QXMoney.h"

#include "platform/foundation/Format.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// Exponents further out than any amount could need read as no amount, instead of as a text of a
// million digits.
constexpr int kMaxExponent = 400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at i and leaves i on the first character after it; the run may be empty.
std::string digitsAt(std::string_view text, size_t& i)
{
    const size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return std::string(text.substr(start, i - start));
}

std::string withoutLeadingZeros(std::string digits)
{
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

} // namespace

// Parsing stops at the first character that does not fit, so "12abc" reads as 12. Text without a
// digit before the exponent gives the default value.
QXMoney QXMoney::fromText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string whole = digitsAt(text, i);
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digitsAt(text, i);
    }
    if (whole.empty() && fraction.empty())
        return {};

    long long exponent = 0;
    // An exponent mark without digits after it is ignored: "5e" and "5e+" both read as 5.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t at = i + 1;
        bool negativeExponent = false;
        if (text[at] == '+' || text[at] == '-')
            negativeExponent = text[at++] == '-';
        const std::string digits = digitsAt(text, at);
        if (!digits.empty()) {
            // Checked before stoll, so the conversion cannot overflow.
            if (digits.size() > 6)
                return {};
            exponent = std::stoll(digits) * (negativeExponent ? -1 : 1);
            if (exponent > kMaxExponent || exponent < -kMaxExponent)
                return {};
        }
    }

    QXMoney money;
    money.negative_ = negative;
    money.digits_ = whole + fraction;
    // "1.25e1" has digits 125 and scale 2 - 1 = 1, which is 12.5. "5e3" gives scale -3, so three
    // zeros are appended and the scale becomes 0.
    long long scale = static_cast<long long>(fraction.size()) - exponent;
    if (scale < 0) {
        money.digits_.append(static_cast<size_t>(-scale), '0');
        scale = 0;
    }
    money.scale_ = static_cast<int>(scale);
    // The normal form: no zeros to either side that say nothing, and zero without a sign.
    money.digits_ = withoutLeadingZeros(money.digits_);
    // Only zeros after the point may go: 2.50 shrinks from 250 at scale 2 to 25 at scale 1, while
    // 100 keeps its zeros. Comparison relies on this form and on zero never being negative.
    while (money.scale_ > 0 && money.digits_.size() > 1 && money.digits_.back() == '0') {
        money.digits_.pop_back();
        --money.scale_;
    }
    if (money.digits_ == "0") {
        money.scale_ = 0;
        money.negative_ = false;
    }
    return money;
}

QXMoney QXMoney::fromJson(const platform::Json& value)
{
    if (value.is_boolean())
        return fromText(value.get<bool>() ? "1" : "0");
    // Tested before the signed case, so a value above LLONG_MAX does not pass through long long.
    if (value.is_number_unsigned())
        return fromText(std::to_string(value.get<unsigned long long>()));
    if (value.is_number_integer())
        return fromText(std::to_string(value.get<long long>()));
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return {};
        // The shortest text that reads back as this number: "2.25" for 2.25, not 2.2499999...
        char buffer[64];
        // Large numbers may come out with an exponent, such as "1e+25", which fromText
        // understands.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        return fromText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    }
    if (value.is_string())
        return fromText(value.get_ref<const std::string&>());
    return {};
}

QXMoney QXMoney::fromCents(long long cents)
{
    // Negated as unsigned, because -LLONG_MIN does not fit in a long long. For -1250 the text
    // becomes "-1250e-2", which is -12.5.
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    return fromText((cents < 0 ? "-" : "") + std::to_string(magnitude) + "e-2");
}

long long QXMoney::cents() const
{
    // Skipping the point below turns "12.50" into 1250, which needs both decimals written out.
    const std::string rounded = platform::roundedDecimal(text(), 2);
    const bool negative = rounded[0] == '-';
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN) : LLONG_MAX;
    unsigned long long magnitude = 0;
    for (char digit : rounded) {
        if (!isDigit(digit))
            continue;
        const unsigned value = static_cast<unsigned>(digit - '0');
        // Tests whether the next digit would pass the limit before multiplying, so the sum cannot
        // wrap; amounts out of range stop at LLONG_MIN or LLONG_MAX.
        if (magnitude > (limit - value) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        magnitude = magnitude * 10 + value;
    }
    return negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

std::string QXMoney::text() const
{
    std::string digits = digits_;
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= static_cast<size_t>(scale_))
            digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale_), ".");
    }
    return (negative_ ? "-" : "") + digits;
}

std::strong_ordering QXMoney::operator<=>(const QXMoney& other) const
{
    if (negative_ != other.negative_)
        return negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    // The digits at the finer of the two scales, zero as no digits: the longer is the larger.
    const int scale = std::max(scale_, other.scale_);
    // 12.5 against 3.75 compares "1250" with "375", and the longer wins. Zero must be empty, or at
    // scale 2 its "000" would outrank the "5" of 0.05.
    auto atScale = [scale](const std::string& digits, int own) {
        return digits == "0" ? std::string() : digits + std::string(static_cast<size_t>(scale - own), '0');
    };
    const std::string mine = atScale(digits_, scale_);
    const std::string theirs = atScale(other.digits_, other.scale_);
    const std::strong_ordering magnitude = mine.size() != theirs.size() ? mine.size() <=> theirs.size() : mine.compare(theirs) <=> 0;
    // Below zero the larger magnitude is the smaller amount, so the order is reversed.
    return negative_ ? 0 <=> magnitude : magnitude;
}

std::string QXMoney::format(std::string_view format) const
{
    const std::string exact = text();
    // The formatter gets the exact decimal text instead of a double, so no binary rounding comes
    // before its own.
    return platform::format(format, platform::DecimalText{exact});
}
