#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

// The system-wide copy and paste store: texts, or a picture. Setting one replaces the other.
class Pasteboard {
public:
    static Pasteboard& general();

    // The first text on the board; empty when there is none.
    std::string string() const { return strings_.empty() ? std::string() : strings_.front(); }
    void setString(const std::string& text)
    {
        strings_ = {text};
        image_.reset();
    }
    const std::vector<std::string>& strings() const { return strings_; }
    void setStrings(std::vector<std::string> texts)
    {
        strings_ = std::move(texts);
        image_.reset();
    }
    bool hasStrings() const { return !strings_.empty(); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image)
    {
        image_ = std::move(image);
        strings_.clear();
    }
    // Tests: empties the board.
    void resetForTesting()
    {
        strings_.clear();
        image_.reset();
    }

private:
    Pasteboard() = default;

    std::vector<std::string> strings_;
    std::shared_ptr<Image> image_;
};

} // namespace platform
