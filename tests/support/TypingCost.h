#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CountingTextMeasure;

// What typing costs, counted rather than timed: the bytes whose advance the text measure is asked
// for (the fixed model, counting, installed while this lives; the fixed model again after) and the
// bytes read to count UTF-16 units, on average per key.
class TypingCost {
public:
    struct PerKey {
        size_t measured = 0;
        size_t converted = 0;
    };

    TypingCost();
    ~TypingCost();
    TypingCost(const TypingCost&) = delete;
    TypingCost& operator=(const TypingCost&) = delete;

    // Types the composed characters of `keys` in turn, `count` keys, on the keyboard into the
    // input being edited, and returns what a key cost.
    PerKey typeKeys(const std::string& keys, size_t count);

private:
    std::shared_ptr<CountingTextMeasure> measure_;
};
