#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <unordered_map>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform {

// What names the formatter's ICU twin: its pattern, zone and locale, each ended by a zero byte.
struct DateFormatter::Engine {
    std::string key;
};

namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& zone, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // The Gregorian calendar whatever the locale prefers: the app's dates are Gregorian.
    const icu::Locale icuLocale((locale + "@calendar=gregorian").c_str());
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    format->setLenient(false);
    return format;
}

// An ICU formatter costs far more to make than to use, and a list formats on every row: each
// thread keeps one per pattern, zone and locale (ICU's are not to be shared between threads).
// Parsing starts from a cleared copy of the formatter's calendar, so what one use leaves behind
// never shows in the next.
icu::SimpleDateFormat* formatFor(const std::string& key, const DateFormatter& formatter)
{
    // More than an app's few patterns means a caller making them up: start again then.
    constexpr size_t kMostFormats = 64;
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    if (const auto found = formats.find(key); found != formats.end())
        return found->second.get();
    if (formats.size() >= kMostFormats)
        formats.clear();
    auto made = makeFormat(formatter.pattern(), formatter.timeZoneName(), formatter.locale());
    return formats.emplace(key, std::move(made)).first->second.get();
}

std::string keyOf(const std::string& pattern, const std::string& zone, const std::string& locale)
{
    std::string key;
    key.reserve(pattern.size() + zone.size() + locale.size() + 3);
    for (const std::string* part : {&pattern, &zone, &locale}) {
        key += *part;
        key += '\0';
    }
    return key;
}

} // namespace

DateFormatter::DateFormatter(std::string pattern, std::string timeZoneName, std::string locale)
    : pattern_(std::move(pattern))
    , timeZoneName_(timeZoneName.empty() ? TimeZone::defaultName() : std::move(timeZoneName))
    , locale_(locale.empty() ? Locale::currentIdentifier() : std::move(locale))
    , engine_(std::make_unique<Engine>(Engine{keyOf(pattern_, timeZoneName_, locale_)}))
{
}

std::string DateFormatter::dateFormatFromTemplate(std::string_view skeleton, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale((locale.empty() ? Locale::currentIdentifier() : locale).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return {};
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))), status);
    if (U_FAILURE(status))
        return {};
    std::string text;
    pattern.toUTF8String(text);
    return text;
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

DateFormatter::DateFormatter(const DateFormatter& other)
    : DateFormatter(other.pattern_, other.timeZoneName_, other.locale_)
{
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other)
        *this = DateFormatter(other);
    return *this;
}

std::string DateFormatter::format(double date) const
{
    icu::SimpleDateFormat* icuFormat = engine_ ? formatFor(engine_->key, *this) : nullptr;
    if (!icuFormat)
        return {};
    icu::UnicodeString text;
    icuFormat->format(date * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormatter::parse(std::string_view text) const
{
    icu::SimpleDateFormat* icuFormat = engine_ && !text.empty() ? formatFor(engine_->key, *this) : nullptr;
    if (!icuFormat)
        return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate date = icuFormat->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date / 1000.0;
}

} // namespace platform
