#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A chosen person's head: the picture with soft corners and the name in a band along its
// lower third (the profile's nickname when one is cached).
class IMRemarkImageView : public platform::View {
public:
    explicit IMRemarkImageView(platform::Rect frame);

    std::shared_ptr<platform::Image> image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> image);
    const std::string& remark() const { return remark_; }
    void setRemark(const std::string& remark);
    long long index() const { return index_; }
    void setIndex(long long index) { index_ = index; }
    bool editing() const { return editing_; }
    virtual void setEditing(bool editing) { editing_ = editing; }

    std::string typeName() const override { return "IMRemarkImageView"; }

protected:
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& remarkLabel() const { return remarkLabel_; }

private:
    std::shared_ptr<platform::Image> image_;
    std::string remark_;
    long long index_ = 0;
    bool editing_ = false;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> remarkLabel_;
};
