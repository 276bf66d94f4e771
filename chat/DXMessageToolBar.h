#pragma once

#include "chat/DXFaceDelegate.h"
#include "chat/DXMessageToolBarDelegate.h"
#include "chat/XHMessageTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

// The chat's input bar: a 46-point row with the voice/keyboard toggle, the growing input field
// (36 to 200 points of text; in voice mode the hold-to-talk button in its place), the emoji key
// and the more key; below the row, the keyboard, the emoji panel or the more panel. The bar keeps
// its bottom edge and grows upward, telling its delegate every new height. It sends nothing and
// records nothing itself: the return key and the emoji panel's send key hand the field's text to
// the delegate, and the hold-to-talk button's touches go to the recording overlay and the
// delegate, which shows the overlay and records.
class DXMessageToolBar : public platform::View, public platform::TextViewDelegate, public DXFaceDelegate {
public:
    static double defaultHeight() { return 46; }
    static constexpr double kFieldMinHeight = 36;
    enum KeyTag { kStyleChangeTag = 0, kFaceTag = 1, kMoreTag = 2 };

    // A height below the row's is raised to it.
    explicit DXMessageToolBar(platform::Rect frame);
    ~DXMessageToolBar() override;

    void setFrame(platform::Rect frame) override;
    // Ends editing, closes the emoji and more panels and deselects their keys; the voice toggle
    // keeps its state.
    bool endEditing(bool force) override;
    // Ends the overlay's metering and takes it off the screen; the recording and the delegate are
    // left alone.
    void cancelTouchRecord();

    std::shared_ptr<DXMessageToolBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXMessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // The panels and the overlay: set before the bar is placed in a view, or it makes its own.
    const std::shared_ptr<platform::View>& moreView() const { return moreView_; }
    void setMoreView(std::shared_ptr<platform::View> view) { moreView_ = std::move(view); }
    const std::shared_ptr<platform::View>& faceView() const { return faceView_; }
    void setFaceView(std::shared_ptr<platform::View> view) { faceView_ = std::move(view); }
    const std::shared_ptr<platform::View>& recordView() const { return recordView_; }
    void setRecordView(std::shared_ptr<platform::View> view) { recordView_ = std::move(view); }
    void setBackgroundImage(std::shared_ptr<platform::Image> image);
    void setToolbarBackgroundImage(std::shared_ptr<platform::Image> image);

    const std::shared_ptr<XHMessageTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<platform::View>& toolbarView() const { return toolbarView_; }
    const std::shared_ptr<platform::Button>& styleChangeButton() const { return styleChangeButton_; }
    const std::shared_ptr<platform::Button>& faceButton() const { return faceButton_; }
    const std::shared_ptr<platform::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<platform::Button>& recordButton() const { return recordButton_; }
    // The panel shown under the row, if any.
    const std::shared_ptr<platform::View>& activityButtomView() const { return activityButtomView_; }
    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    // At most 200.
    void setMaxTextInputViewHeight(double height);
    // Whether something shows under the row.
    bool isShowButtomView() const { return isShowButtomView_; }
    // The system version, read when the bar was made.
    double version() const { return version_; }

    bool textViewShouldBeginEditing(platform::TextView& textView) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range, const std::string& replacement) override;
    void textViewDidChange(platform::TextView& textView) override;

    // The emoji panel: a pick is appended at the end of the text; the delete key takes off the
    // last character; the send key sends a text that is not empty.
    void selectedFacialViewIsDelete(const std::string& face, bool isDelete) override;
    void sendFace() override;

    std::string typeName() const override { return "DXMessageToolBar"; }

protected:
    void willMoveToSuperview(platform::View* newSuperview) override;

private:
    void setupSubviews();
    void setupKeys();
    void setupRecordButton();
    void setupDefaultViews();
    void buttonAction(platform::Button& key);
    void showTextField();
    // Something of the height under the row.
    void willShowBottomHeight(double bottomHeight);
    // The panel under the row; none closes it.
    void willShowBottomView(const std::shared_ptr<platform::View>& bottomView);
    void willShowInputTextViewToHeight(double toHeight);
    double measuredFieldHeight() const;
    void sendText();
    void keyboardWillChangeFrame(const platform::Notification& notification);
    // The hold-to-talk button's five touch events.
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragOutside();
    void recordButtonDragInside();

    std::weak_ptr<DXMessageToolBarDelegate> delegate_;
    std::shared_ptr<platform::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ImageView> toolbarBackgroundImageView_;
    std::shared_ptr<platform::View> toolbarView_;
    std::shared_ptr<XHMessageTextView> inputTextView_;
    std::shared_ptr<platform::Button> styleChangeButton_;
    std::shared_ptr<platform::Button> faceButton_;
    std::shared_ptr<platform::Button> moreButton_;
    std::shared_ptr<platform::Button> recordButton_;
    std::shared_ptr<platform::View> moreView_;
    std::shared_ptr<platform::View> faceView_;
    std::shared_ptr<platform::View> recordView_;
    std::shared_ptr<platform::View> activityButtomView_;
    double maxTextInputViewHeight_ = 200;
    double previousTextViewContentHeight_ = kFieldMinHeight;
    double version_ = 0;
    bool isShowButtomView_ = false;
    bool built_ = false;
};
