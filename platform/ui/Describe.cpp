#include "platform/ui/Describe.h"

#include <cmath>
#include <cstdio>

namespace platform::describe {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            // Any other control byte is written out too: a NUL would end the dump wherever it is
            // printed as C text, and the others are nothing a reader can see.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out += c;
            }
            break;
        }
    }
    out += '"';
    return out;
}

std::string number(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

std::string font(const Font& f)
{
    std::string out = "font=";
    if (f.name != "System" && f.name != "System-Bold")
        out += f.name + " ";
    out += number(f.pointSize);
    if (f.bold && (f.name == "System" || f.name == "System-Bold"))
        out += " bold";
    return out;
}

} // namespace platform::describe
