#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Escapes a single value: every byte but A-Z a-z 0-9 - _ . ~ becomes %XX (upper-case hex of
// the UTF-8 byte). Safe for any value in a query or form body.
std::string percentEscape(std::string_view value);

// The platform's old whole-query escaping, for call sites that escape a filled-in query at
// once. It keeps letters, digits and the URL punctuation
//     & = ? / : , . - _ ~ + @ ! $ ' ( ) * ;
// and escapes everything else as %XX of the UTF-8 bytes: spaces, controls, non-ASCII, and
// " # % < > [ \ ] ^ ` { | }. "#" and "%" are escaped so a value can neither cut the URL at a
// fragment nor forge an escape; "+" stays, so the server reads it as it reads any "+".
std::string percentEscapeLegacyQuery(std::string_view text);

// Turns %XX (either case) into its byte; a "%" not followed by two hex digits stays as it is.
// "+" becomes a space only when asked (form bodies).
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in order, names and values decoded. A pair without
// "=" has an empty value; empty pieces ("a=1&&b=2") are skipped.
QueryPairs parseQuery(std::string_view text, bool plusAsSpace = false);

// "name=value&..." with each value escaped by percentEscape; names and order as given.
std::string buildQuery(const QueryPairs& pairs);

// Replaces the value of every pair whose name is one of keys, for a log line. The text may be a
// full URL ("http://h/p?a=1&passWord=x": only the part after the first "?" is touched) or a
// bare query or form body ("a=1&passWord=x"). Names, order and every other byte stay as they
// are. A value runs to the next "&", so a "#" inside it is masked too.
std::string maskQueryValues(std::string_view text, const std::vector<std::string>& keys,
                            std::string_view mask = "***");

} // namespace platform
