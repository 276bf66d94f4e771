#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "platform/kits/FormDataRequestDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class FormDataRequest;
class GestureRecognizer;
class ImageView;
class TextField;
} // namespace platform

// What the certification screens share: a few bordered rows, the last of which picks the
// document photo, a thumbnail that opens a full-screen viewer, and the
// "提交" that posts the form and photo to /wapi/me/myCertification.
class QXCertificationFormViewController : public QXLogViewController,
                                          public platform::TextFieldDelegate,
                                          public platform::ImagePickerControllerDelegate,
                                          public platform::FormDataRequestDelegate,
                                          public QXChooseDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kThumbnailTag = 142;
    static constexpr int kThumbnailButtonTag = 143;
    static constexpr int kViewerImageTag = 144;
    static constexpr int kChooserTag = 1024;

    struct Form {
        std::string title;
        std::vector<std::string> placeholders; // the last row is the photo row
        int firstBoxTag = 151;                  // fields are tagged 10 above their boxes
        double firstTop = 94;
        std::string type;                       // the certification code sent; empty: no submission
        std::string noPhotoToast;
    };

    explicit QXCertificationFormViewController(Form form) : form_(std::move(form)) {}

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<platform::Image>& zhengjian() const { return zhengjian_; }
    const std::shared_ptr<platform::View>& lookV() const { return lookV_; }
    platform::TextField* field(int row);
    // The submission on its way, if any.
    std::weak_ptr<platform::FormDataRequest> pending() const { return pending_; }
    int photoFieldTag() const { return form_.firstBoxTag + 10 + int(form_.placeholders.size()) - 1; }

    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

protected:
    // The photo-source chooser; the education screen asks on an action sheet instead.
    virtual void xuanZe();
    // The checks after the photo's; the first failing one's toast, or empty text.
    virtual std::string missingField() { return {}; }
    // The text parts between "type" and the photo.
    virtual void addFields(platform::FormDataRequest& request) {}
    // What "提交" does before the checks.
    virtual void beforeSubmit() {}
    void dotap() override;
    void photo();
    void camera();

private:
    void tieNav();
    void tieUI();
    void lookImg();
    void addTapGestureRecognizer();
    void look();
    void submit();

    Form form_;
    int imgNum_ = 0;
    std::shared_ptr<platform::Image> zhengjian_;
    std::shared_ptr<platform::View> lookV_;
    std::weak_ptr<platform::FormDataRequest> pending_;
};
