#pragma once

#include "common/QXDateSheet.h"
#include "common/QXSelectDateDelegate.h"

#include <memory>

// The date sheet for a birthday or a founding date: the confirmed date goes to the delegate as
// "yyyy-MM-dd". The class keeps the newest sheet; every closing path acts on that one.
class QXSelectDate : public QXDateSheet {
public:
    explicit QXSelectDate(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXSelectDate> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXSelectDate> current();

    void addVto(std::weak_ptr<QXSelectDateDelegate> delegate);
    // Cancel: closes without telling the delegate.
    void but1() override;
    // Confirm: the wheel's date to the delegate, then closes.
    void but2() override;

    std::weak_ptr<QXSelectDateDelegate> delegate() const { return delegate_; }

    std::string typeName() const override { return "QXSelectDate"; }

private:
    std::weak_ptr<QXSelectDateDelegate> delegate_;
};
