#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The share sheet: a shade over the whole window with the seven share targets at the bottom (and,
// in the course variant, a sideways strip of targets plus copy link, collect, report and back to
// home). The class keeps the newest sheet; every closing path acts on that one.
class QXShare : public platform::View {
public:
    static constexpr int kCancelTag = 10;

    explicit QXShare(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXShare> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXShare> current();

    // The invitation to the app: its download page on the app server, with the app's own title,
    // text and picture, whatever screen offers it.
    static void shareApplication();

    void addVTitleContentImgUrl(const std::string& title, const std::string& content,
                                std::shared_ptr<platform::Image> img, const std::string& url);
    void addVCourseTitleContentImgUrlViewController(const std::string& title, const std::string& content,
                                                    std::shared_ptr<platform::Image> img, const std::string& url,
                                                    std::shared_ptr<platform::ViewController> viewController);
    void onClick(platform::Button& sender);
    void onBut(platform::Button& sender);
    void cancel();

    const std::string& titleStr() const { return titleStr_; }
    const std::string& contentStr() const { return contentStr_; }
    const std::string& urlStr() const { return urlStr_; }
    const std::shared_ptr<platform::Image>& shareImg() const { return shareImg_; }
    const std::shared_ptr<platform::View>& sheet() const { return sheet_; }

    std::string typeName() const override { return "QXShare"; }

private:
    void store(const std::string& title, const std::string& content, std::shared_ptr<platform::Image> img, const std::string& url);
    std::shared_ptr<platform::View> makeSheet();
    void addTarget(platform::View& parent, int index, double x, double y, double labelY);
    void addAction(int index, double x, double y, double labelY);
    void addCancel();
    std::shared_ptr<platform::Button> makeButton(platform::View& parent, int tag, const std::string& image, double x, double y,
                                                 double labelY, const std::string& title, void (QXShare::*action)(platform::Button&));

    std::string titleStr_;
    std::string contentStr_;
    std::string urlStr_;
    std::shared_ptr<platform::Image> shareImg_;
    std::shared_ptr<platform::ViewController> toController_;
    std::shared_ptr<platform::View> sheet_;
};
