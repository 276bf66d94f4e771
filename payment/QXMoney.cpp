/*
 * Turns JSON amounts into whole cents and cents back into decimal text. cents() multiplies
 * integers directly and sends other numbers and strings through the digit parser, while yuan()
 * rescales to the wanted decimals and lays out the digits. Both work on the magnitude and apply
 * the sign last, which makes halves round away from zero.
 */
#include "payment/QXMoney.h"

#include <cctype>
#include <string_view>

namespace QXMoney {

namespace {

// For "-12.345元" whole is 12, fraction 34 and the third decimal sets roundUp, giving -1235;
// reading stops at the first character that does not fit.
long long centsOfText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long whole = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        whole = whole * 10 + (text[i] - '0');
    long long fraction = 0;
    int digits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            if (digits < 2)
                fraction = fraction * 10 + (text[i] - '0');
            else if (digits == 2)
                roundUp = text[i] >= '5';
        }
    }
    // Brings a short fraction up to cents: the 5 of "12.5" becomes 50.
    for (int pad = digits; pad < 2; ++pad)
        fraction *= 10;
    // The rounding cent carries by itself: "1.995" gives 100 + 99 + 1 = 200.
    const long long cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    return negative ? -cents : cents;
}

} // namespace

long long cents(const platform::Json& amount)
{
    if (amount.is_number_integer())
        return amount.get<long long>() * 100;
    if (amount.is_number() || amount.is_string())
        return centsOfText(platform::stringValue(amount));
    return 0;
}

std::string yuan(long long cents, int decimals)
{
    const bool negative = cents < 0;
    // Negated as unsigned because the magnitude of the smallest long long does not fit the signed
    // type.
    unsigned long long units = negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    // Units of the last decimal shown: more decimals pad with zeros, fewer round half up.
    unsigned long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    unsigned long long divisor = 1;
    for (int i = decimals; i < 2; ++i)
        divisor *= 10;
    // With 1250 and no decimals the divisor is 100, so 1300 / 100 gives 13; from two decimals up
    // it is 1 and changes nothing.
    units = (units + divisor / 2) / divisor;
    for (int i = 2; i < decimals; ++i)
        units *= 10;
    std::string text = std::to_string(units / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(units % scale);
        // Restores the zeros that to_string drops: 1205 leaves a remainder of 5, written as "05".
        text += "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    // Tests units after rounding, so -40 cents with no decimals gives "0" and not "-0".
    return (negative && units ? "-" : "") + text;
}

} // namespace QXMoney
