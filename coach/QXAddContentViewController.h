#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXAddContentViewControllerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace platform {
class TextField;
}

// One title and one content, handed back with the opener's index ("添加经历", "添加成果"). "确定"
// wants a title first, then a content (spaces count as text), tells the delegate and pops.
class QXAddContentViewController : public QXLogViewController, public platform::TextFieldDelegate {
public:
    static constexpr int kConfirmTag = 4;

    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }
    void setDelegate(std::weak_ptr<QXAddContentViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    const std::shared_ptr<platform::TextField>& titleField() const { return titleField_; }
    const std::shared_ptr<platform::TextField>& contentField() const { return contentField_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

private:
    void tieNav();
    void tieUI();
    void confirm();

    std::string titStr_;
    std::weak_ptr<QXAddContentViewControllerDelegate> delegate_;
    int index_ = 0;
    std::shared_ptr<platform::TextField> titleField_;
    std::shared_ptr<platform::TextField> contentField_;
};
