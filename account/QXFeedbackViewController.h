#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

// The feedback form: a free text sent to the server with the user's token. "取消" (tag 2)
// leaves, "提交" (tag 3) sends and leaves once the server agrees. The text travels in a GET's
// query, so one longer than kMostCharacters is refused before sending and stays in the box.
class QXFeedbackViewController : public QXLogViewController, public platform::TextViewDelegate {
public:
    static constexpr int kCancelTag = 2;
    static constexpr int kSubmitTag = 3;
    // Counted as the input limits count (UTF-16 code units). A unit escapes to at most nine bytes
    // (a Chinese character; an emoji is two units of twelve), so the query stays within about
    // 4.5 KB: well inside the 8 KB request line servers commonly take, token and path included.
    static constexpr int kMostCharacters = 500;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range,
                                         const std::string& replacement) override;

    const std::shared_ptr<platform::TextView>& textView() const { return _textView; }
    const std::shared_ptr<platform::Label>& playLabel() const { return playLabel_; }

private:
    void addNavButtons();
    std::shared_ptr<platform::Button> navButton(platform::Rect frame, const std::string& title, int tag);
    void addForm();
    void submit();
    void replyDidArrive(const std::string& body);

    std::shared_ptr<platform::TextView> _textView;
    std::shared_ptr<platform::Label> playLabel_;
    bool submitting_ = false;
};
