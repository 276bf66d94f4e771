#include "tests/support/TypingCost.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TextMeasure.h"

class CountingTextMeasure : public platform::TextMeasure {
public:
    double width(std::string_view text, const platform::Font& font) const override
    {
        measured += text.size();
        return TextMeasure::width(text, font);
    }
    mutable size_t measured = 0;
};

TypingCost::TypingCost() : measure_(std::make_shared<CountingTextMeasure>()) { platform::TextMeasure::setMeasurer(measure_); }

TypingCost::~TypingCost() { platform::TextMeasure::setMeasurer(nullptr); }

TypingCost::PerKey TypingCost::typeKeys(const std::string& keys, size_t count)
{
    const auto characters = platform::composed::split(keys);
    const size_t measuredBefore = measure_->measured;
    const size_t convertedBefore = platform::utf16BytesRead();
    for (size_t i = 0; i < count; ++i)
        platform::finger::typeOnKeyboard(std::string(characters[i % characters.size()]));
    return {(measure_->measured - measuredBefore) / count, (platform::utf16BytesRead() - convertedBefore) / count};
}
