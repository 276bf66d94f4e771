/*
 * Tests a text's UTF-16 units one by one, so any character stored as a surrogate pair fails it.
 */
#include "common/NSStringValid.h"

#include "platform/foundation/Text.h"

bool isChinese(std::string_view text)
{
    const std::u16string units = platform::toUtf16(text);
    if (units.empty())
        return false;
    for (char16_t unit : units) {
        if (unit < u'\u4E00' || unit > u'\u9FA5')
            return false;
    }
    return true;
}
