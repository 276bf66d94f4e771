#pragma once

#include "platform/foundation/Json.h"

#include <string>

// Money as the wallet holds it: whole cents, read from the decimal text or number the server
// sends and written with a fixed number of decimals, never through a binary float.
namespace QXMoney {

// Cents of an amount: a number (read as the decimal the server wrote) or decimal text, whose
// leading numeric part counts as the app's other conversions read it ("12.5元" is 1250);
// anything else is 0. Beyond two decimals it rounds half away from zero.
long long cents(const platform::Json& amount);
// The amount with that many decimals: 1250 gives "12.50", "12.500" or "13" for 2, 3 or 0.
std::string yuan(long long cents, int decimals = 2);

} // namespace QXMoney
