#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Dates to text and back with a UTS-35 pattern ("yyyy-MM-dd", "HH:mm", "yyyy年MM月dd日",
// "ah:mm") in the Gregorian calendar. Dates are seconds since 1970. The zone and the locale
// default to the device's at the time the formatter is made (the locale zh_CN unless a test
// sets another).
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, std::string timeZoneName = {}, std::string locale = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    std::string format(double date) const;
    // Strict: the whole text must match the pattern, and every field must be in range.
    // Fields the pattern lacks take their values from 1970-01-01 00:00 in the zone.
    std::optional<double> parse(std::string_view text) const;

    // The pattern the locale uses for a skeleton ("j": the hour as the user's clock shows it,
    // with "a" in it for a 12-hour clock).
    static std::string dateFormatFromTemplate(std::string_view skeleton, const std::string& locale = {});

    const std::string& pattern() const { return pattern_; }
    const std::string& timeZoneName() const { return timeZoneName_; }
    const std::string& locale() const { return locale_; }

private:
    struct Engine;

    std::string pattern_;
    std::string timeZoneName_;
    std::string locale_;
    std::unique_ptr<Engine> engine_;
};

} // namespace platform
