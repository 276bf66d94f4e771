#pragma once

#include "app/QXLogViewController.h"
#include "course/offline/QXEditNumberViewControllerDelegate.h"

#include "platform/ui/TextField.h"

#include <memory>

// "输入最大人数": the largest number of participants, typed on the number pad. It always opens
// empty, reports one positive whole number on "确定" and pops; back reports nothing.
class QXEditNumberViewController : public QXLogViewController {
public:
    static constexpr int kConfirmTag = 4;

    std::shared_ptr<QXEditNumberViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXEditNumberViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::TextField>& numField() const { return numField_; }

    void viewDidLoad() override;
    // 1 back, 4 confirm.
    void onClick(platform::Button& sender) override;

private:
    void tieUI();
    void confirm();

    std::weak_ptr<QXEditNumberViewControllerDelegate> delegate_;
    std::shared_ptr<platform::TextField> numField_;
};
