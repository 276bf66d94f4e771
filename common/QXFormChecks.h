#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A form's checks on submit, in their fixed order: the first that fails names its toast, and
// the submit ends there.
namespace QXFormChecks {

struct Check {
    bool passes;
    const char* toast;
};

// The toast of the first failing check; empty when all pass.
std::string firstFailure(std::initializer_list<Check> checks);

// A price the user types: a decimal number above 0 with at most two places, and nothing else
// ("12", "12.5", "0.01"; not "", "0.00", "abc", "12.5abc", "1.234", "-3", " 5").
bool isPrice(std::string_view text);

} // namespace QXFormChecks
