/*
 * Folds the inputs of a drawing into one running 64-bit value, the typed overloads all ending in
 * the raw-bytes one. The order of the calls counts, so two keys compare only when both add the
 * same kinds of input in the same order.
 */
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// A running 64-bit hash (FNV-1a) of what a drawing is made from: two drawings with equal keys
// come out the same.
class DrawingKey {
public:
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= 0x100000001b3ull;
        }
    }
    // Hashes the bit pattern, so 0.0 and -0.0 give different keys though they compare equal.
    void add(double value) { add(&value, sizeof value); }
    void add(std::uint64_t value) { add(&value, sizeof value); }
    void add(int value) { add(&value, sizeof value); }
    void add(bool value) { add(value ? 1 : 0); }
    void add(const void* pointer) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(pointer))); }
    void add(std::string_view text)
    {
        // The length goes in first, so "ab" then "c" differs from "a" then "bc".
        add(std::uint64_t(text.size()));
        add(text.data(), text.size());
    }
    void add(const Color& color)
    {
        for (double channel : {color.red, color.green, color.blue, color.alpha})
            add(channel);
    }
    void add(const Font& font)
    {
        add(std::string_view(font.name));
        add(font.pointSize);
        add(font.bold);
    }
    void add(Rect rect)
    {
        for (double v : {rect.x(), rect.y(), rect.width(), rect.height()})
            add(v);
    }

    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

} // namespace platform
