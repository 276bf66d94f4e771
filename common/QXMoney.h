#pragma once

#include "platform/foundation/Json.h"

#include <compare>
#include <string>
#include <string_view>

// An amount of money (yuan, or coupons at one per yuan), held as exact decimal digits and never
// as a binary float: a "coin" of 2.25 is 2.25, and shows as 2.3 with one decimal.
// Read it from the server with fromJson, compute in cents, show it with the screen's own format.
class QXMoney {
public:
    QXMoney() = default;

    // Reads leniently, as the app reads any number: a JSON number, numeric text (its leading
    // number after white space: " 3.5元" is 3.5), a boolean as 1 or 0; anything else is 0.
    // A JSON number with a fraction is the shortest decimal that the parsed number stands for,
    // which is the server's own text for every number of up to 15 significant digits.
    static QXMoney fromJson(const platform::Json& value);
    static QXMoney fromText(std::string_view text);
    static QXMoney fromCents(long long cents);

    // Rounded half away from zero to whole cents (fen); clamped to the range of long long.
    long long cents() const;
    // The exact decimal text, no trailing zeros: "2.25", "-3", "0.1".
    std::string text() const;
    // The screen's format with the amount for its conversions (platform::format of the exact
    // decimal): "%.Nf" rounds half away from zero to N decimals, "%@" gives text(); an amount
    // that rounds to zero shows no minus sign.
    // For example format("Vellin券:￥%.1f"), format("￥%.2f"), format("%.2f元").
    std::string format(std::string_view format) const;

    bool operator==(const QXMoney&) const = default;
    // By the exact value: 0.999 is below 1, however a format would round it.
    std::strong_ordering operator<=>(const QXMoney& other) const;

private:

    // value = digits_ / 10^scale_; digits_ has no leading zeros and, after the point, no trailing
    // ones; zero is "0", scale 0, not negative.
    bool negative_ = false;
    std::string digits_ = "0";
    int scale_ = 0;
};
