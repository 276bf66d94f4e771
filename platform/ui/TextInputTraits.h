#pragma once

namespace platform {

// What a text input asks of the keyboard. Nothing draws a keyboard yet; screens set these and
// tests read them back.
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad };

enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

} // namespace platform
