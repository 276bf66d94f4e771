#pragma once

#include <string>
#include <vector>

namespace platform {

// The system-wide copy and paste store. Only text is kept.
class Pasteboard {
public:
    static Pasteboard& general();

    // The first text on the board; empty when there is none.
    std::string string() const { return strings_.empty() ? std::string() : strings_.front(); }
    void setString(const std::string& text) { strings_ = {text}; }
    const std::vector<std::string>& strings() const { return strings_; }
    void setStrings(std::vector<std::string> texts) { strings_ = std::move(texts); }
    bool hasStrings() const { return !strings_.empty(); }
    // Tests: empties the board.
    void resetForTesting() { strings_.clear(); }

private:
    Pasteboard() = default;

    std::vector<std::string> strings_;
};

} // namespace platform
