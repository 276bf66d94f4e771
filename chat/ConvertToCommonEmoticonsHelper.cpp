/*
 * Swaps emoji for bracketed codes and back, using one fixed table for both directions. Each
 * conversion copies the text and runs every row over the result of the row before. Text that
 * matches no row passes through unchanged.
 */
#include "chat/ConvertToCommonEmoticonsHelper.h"

#include "platform/foundation/Text.h"

const std::vector<std::pair<std::string, std::string>>& ConvertToCommonEmoticonsHelper::table()
{
    // Built once, on the first call, so the returned reference stays valid. Each code has its
    // brackets only at its ends and no two are equal, so no code can match inside another and row
    // order does not affect the result; a new row must keep to that.
    static const std::vector<std::pair<std::string, std::string>> rows{
        {"\U0001F60A", "[):]"},  {"\U0001F603", "[:D]"},  {"\U0001F609", "[;)]"},  {"\U0001F62E", "[:-o]"},
        {"\U0001F60B", "[:p]"},  {"\U0001F60E", "[(H)]"}, {"\U0001F621", "[:@]"},  {"\U0001F616", "[:s]"},
        {"\U0001F633", "[:$]"},  {"\U0001F61E", "[:(]"},  {"\U0001F62D", "[:'(]"}, {"\U0001F610", "[:|]"},
        {"\U0001F607", "[(a)]"}, {"\U0001F62C", "[8o|]"}, {"\U0001F606", "[8-|]"}, {"\U0001F631", "[+o(]"},
        {"\U0001F385", "[<o)]"}, {"\U0001F634", "[|-)]"}, {"\U0001F615", "[*-)]"}, {"\U0001F637", "[:-#]"},
        {"\U0001F62F", "[:-*]"}, {"\U0001F60F", "[^o)]"}, {"\U0001F611", "[8-)]"}, {"\U0001F496", "[(|)]"},
        {"\U0001F494", "[(u)]"}, {"\U0001F319", "[(S)]"}, {"\U0001F31F", "[(*)]"}, {"\U0001F31E", "[(#)]"},
        {"\U0001F308", "[(R)]"}, {"\U0001F61A", "[(})]"}, {"\U0001F60D", "[({)]"}, {"\U0001F48B", "[(k)]"},
        {"\U0001F339", "[(F)]"}, {"\U0001F342", "[(W)]"}, {"\U0001F44D", "[(D)]"},
    };
    return rows;
}

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(const std::string& text)
{
    std::string converted = text;
    for (const auto& [emoji, code] : table())
        converted = platform::replaceAll(converted, emoji, code);
    return converted;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const platform::Json& value)
{
    // The string taken out selects the std::string overload, so this does not call itself.
    return value.is_string() ? convertToSystemEmoticons(value.get<std::string>()) : std::string();
}

// A code typed by hand is converted as well: "[:D]" becomes U+1F603 whoever wrote it.
std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const std::string& text)
{
    std::string converted = text;
    for (const auto& [emoji, code] : table())
        converted = platform::replaceAll(converted, code, emoji);
    return converted;
}
