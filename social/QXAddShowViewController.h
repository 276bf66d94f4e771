#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

// The compose-a-show screen, built with the shows' screens. It is handed either the photo taken
// or picked (upright), or the recorded video's path with its length in whole seconds.
class QXAddShowViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXAddShowViewController() : QXPlainScreen("添加展示") {}

    const std::shared_ptr<platform::Image>& showImg() const { return showImg_; }
    void setShowImg(std::shared_ptr<platform::Image> image) { showImg_ = std::move(image); }
    const std::string& videoUrl() const { return videoUrl_; }
    void setVideoUrl(std::string path) { videoUrl_ = std::move(path); }
    int timeNum() const { return timeNum_; }
    void setTimeNum(int seconds) { timeNum_ = seconds; }

private:
    std::shared_ptr<platform::Image> showImg_;
    std::string videoUrl_;
    int timeNum_ = 0;
};
