#pragma once

#include <string>

// One picture of the full-screen pager: where to load it from, the size of its view (decimal
// numbers in text, as the openers format them) and the title and text of the information strip.
// The pager tells pictures apart by identity, so openers hand it shared objects.
class SeeImageObj {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& imgTitle() const { return imgTitle_; }
    void setImgTitle(std::string title) { imgTitle_ = std::move(title); }
    const std::string& imgContent() const { return imgContent_; }
    void setImgContent(std::string content) { imgContent_ = std::move(content); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& whidth() const { return whidth_; }
    void setWhidth(std::string width) { whidth_ = std::move(width); }
    const std::string& height() const { return height_; }
    void setHeight(std::string height) { height_ = std::move(height); }

private:
    std::string name_;
    std::string imgTitle_;
    std::string imgContent_;
    std::string url_;
    std::string whidth_;
    std::string height_;
};
