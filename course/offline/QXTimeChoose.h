#pragma once

#include "common/QXDateSheet.h"
#include "course/offline/QXTimeChooseDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

// The time sheet of a schedule's time fields: a time wheel that opens at 00:30, or at the
// caller's minimum when that is later, and never goes below it; the confirmed "HH:mm" goes back
// with the caller's index. The class keeps the newest sheet; every closing path acts on that one.
class QXTimeChoose : public QXDateSheet {
public:
    explicit QXTimeChoose(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXTimeChoose> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXTimeChoose> current();

    // The minimum is an "HH:mm" text; one that does not read as a time sets no minimum.
    void addVtoIndexTominDay(std::weak_ptr<QXTimeChooseDelegate> delegate, std::int32_t index, const std::string& minDay);
    // Cancel: closes without telling the delegate.
    void but1() override;
    // Confirm: the wheel's time and the index to the delegate, then closes.
    void but2() override;

    std::int32_t indexNum() const { return indexNum_; }
    std::weak_ptr<QXTimeChooseDelegate> delegate() const { return delegate_; }

    std::string typeName() const override { return "QXTimeChoose"; }

private:
    std::int32_t indexNum_ = 0;
    std::weak_ptr<QXTimeChooseDelegate> delegate_;
};
