/*
 * Looks up the values of a received request, cuts lists into pages and reads strict whole numbers.
 * Of several values with one name, the first sent wins, and a missing name reads as empty text.
 */
#include "tools/sampleserver/SampleRequest.h"

#include <algorithm>
#include <cctype>

namespace sampleserver {

namespace {
std::string firstValue(const platform::QueryPairs& pairs, std::string_view name)
{
    for (const auto& [key, value] : pairs) {
        if (key == name)
            return value;
    }
    return {};
}
}

bool SampleRequest::hasFormBody() const
{
    // Written in lower case, since only the given side is lowered. Just the start is compared, so
    // a type followed by "; charset=utf-8" still matches.
    static constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    return contentType.size() >= kForm.size() &&
           std::equal(kForm.begin(), kForm.end(), contentType.begin(),
                      [](char form, char given) { return form == std::tolower(static_cast<unsigned char>(given)); });
}

std::string SampleRequest::queryValue(std::string_view name) const { return firstValue(queryPairs, name); }

std::string SampleRequest::formValue(std::string_view name) const { return firstValue(formPairs, name); }

std::string SampleRequest::value(std::string_view name) const
{
    // An empty query value counts as missing and lets the form's value through.
    const std::string query = queryValue(name);
    return query.empty() ? formValue(name) : query;
}

} // namespace sampleserver

namespace sampleserver {

const SampleRequest::Part* SampleRequest::part(std::string_view name) const
{
    for (const auto& each : parts) {
        if (each.name == name)
            return &each;
    }
    return nullptr;
}

} // namespace sampleserver

namespace sampleserver {

platform::Json SampleRequest::page(const platform::Json& rows, std::string_view sizeName) const
{
    const std::string sizeText = queryValue(sizeName);
    // A size of 500 becomes 100 and a size of 0 becomes 1, which also keeps the division below
    // from dividing by zero.
    const int size = sizeText.empty() ? 20 : std::clamp(platform::intValue(std::string_view(sizeText)), 1, 100);
    const int number = std::max(1, platform::intValue(std::string_view(queryValue("page"))));
    const size_t count = rows.is_array() ? rows.size() : 0;
    platform::Json list = platform::Json::array();
    // With 45 rows, size 20 and page 3, this takes rows 40 to 44, and pageCount is 64 / 20 = 3. A
    // page past the end gives an empty list.
    for (size_t i = size_t(number - 1) * size_t(size); i < count && i < size_t(number) * size_t(size); ++i)
        list.push_back(rows[i]);
    const int pageCount = static_cast<int>((count + size_t(size) - 1) / size_t(size));
    return platform::Json{{"pageCount", pageCount}, {"pageList", std::move(list)}};
}

} // namespace sampleserver

namespace sampleserver {

bool sampleDigitsOnly(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<int> sampleWholeNumber(std::string_view text, size_t mostDigits)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw even if a
    // caller allows more.
    if (text.size() > std::min<size_t>(mostDigits, 9) || !sampleDigitsOnly(text))
        return std::nullopt;
    return std::stoi(std::string(text));
}

} // namespace sampleserver
