#pragma once

#include "chat/DXMessageToolBarDelegate.h"
#include "chat/XHMessageTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

// The chat's input bar: a 46-point row holding the growing input field (36 to 200 points of
// text), with whatever shows under the row (the keyboard) below it; the bar keeps its bottom edge
// and grows upward, telling its delegate every new height. The return key hands the field's text
// to the delegate and empties the field; a line break is never typed in.
class DXMessageToolBar : public platform::View, public platform::TextViewDelegate {
public:
    static double defaultHeight() { return 46; }
    static constexpr double kFieldMinHeight = 36;

    // A height below the row's is raised to it.
    explicit DXMessageToolBar(platform::Rect frame);
    ~DXMessageToolBar() override;

    void setFrame(platform::Rect frame) override;

    std::shared_ptr<DXMessageToolBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXMessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<XHMessageTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<platform::View>& toolbarView() const { return toolbarView_; }
    // The panel under the row that the owner supplies (the more panel); none shows yet.
    const std::shared_ptr<platform::View>& moreView() const { return moreView_; }
    void setMoreView(std::shared_ptr<platform::View> view) { moreView_ = std::move(view); }
    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    // At most 200.
    void setMaxTextInputViewHeight(double height);
    // Whether something shows under the row.
    bool isShowButtomView() const { return isShowButtomView_; }

    bool textViewShouldBeginEditing(platform::TextView& textView) override;
    void textViewDidBeginEditing(platform::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range, const std::string& replacement) override;
    void textViewDidChange(platform::TextView& textView) override;

    std::string typeName() const override { return "DXMessageToolBar"; }

protected:
    void willMoveToSuperview(platform::View* newSuperview) override;

private:
    void setupSubviews();
    // Something of the height under the row.
    void willShowBottomHeight(double bottomHeight);
    void willShowInputTextViewToHeight(double toHeight);
    double measuredFieldHeight() const;
    void keyboardWillChangeFrame(const platform::Notification& notification);

    std::weak_ptr<DXMessageToolBarDelegate> delegate_;
    std::shared_ptr<platform::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ImageView> toolbarBackgroundImageView_;
    std::shared_ptr<platform::View> toolbarView_;
    std::shared_ptr<XHMessageTextView> inputTextView_;
    std::shared_ptr<platform::View> moreView_;
    double maxTextInputViewHeight_ = 200;
    double previousTextViewContentHeight_ = kFieldMinHeight;
    bool isShowButtomView_ = false;
    bool built_ = false;
};
