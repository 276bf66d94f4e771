#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;

// What a tab shows for its screen: a title, an optional image, a tag the app tells tabs apart
// by, and a badge (empty: none). A change tells the bar holding the item to redraw it.
class TabBarItem {
public:
    static std::shared_ptr<TabBarItem> initWithTitleImageTag(std::string title, std::shared_ptr<Image> image, int tag);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::string badgeValue);

    // The bar's hook; one bar at a time.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void changed();

    std::string title_;
    std::shared_ptr<Image> image_;
    int tag_ = 0;
    std::string badgeValue_;
    std::function<void()> onChange_;
};

} // namespace platform
