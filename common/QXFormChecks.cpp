/*
 * Decides whether a form may be submitted, by reporting the first failed check and by testing
 * price text character by character without converting it.
 */
#include "common/QXFormChecks.h"

namespace QXFormChecks {

std::string firstFailure(std::initializer_list<Check> checks)
{
    // All conditions were evaluated by the caller beforehand; the order decides just which toast
    // wins.
    for (const Check& check : checks) {
        if (!check.passes)
            return check.toast;
    }
    return {};
}

bool isPrice(std::string_view text)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view places = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Rejects ".5" for its empty whole part and "12." for its empty places.
    if (whole.empty() || (point != std::string_view::npos && (places.empty() || places.size() > 2)))
        return false;
    bool aboveZero = false;
    for (std::string_view part : {whole, places}) {
        for (char c : part) {
            if (!isDigit(c))
                return false;
            aboveZero = aboveZero || c != '0';
        }
    }
    return aboveZero;
}

} // namespace QXFormChecks
