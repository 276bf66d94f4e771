#pragma once

#include "common/QXDateSheet.h"
#include "common/QXDayChooseDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

// The date sheet of a schedule's date fields: the wheel starts no earlier than the caller's
// minimum day, and the confirmed date goes back with the caller's index. The class keeps the
// newest sheet; every closing path acts on that one.
class QXDayChoose : public QXDateSheet {
public:
    explicit QXDayChoose(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXDayChoose> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXDayChoose> current();

    // The minimum is a "yyyy-MM-dd" text; one that does not read as a date sets no minimum.
    void addVtoIndexTominDay(std::weak_ptr<QXDayChooseDelegate> delegate, std::int32_t index, const std::string& minDay);
    // Cancel: closes without telling the delegate.
    void but1() override;
    // Confirm: the wheel's date and the index to the delegate, then closes.
    void but2() override;

    std::int32_t indexNum() const { return indexNum_; }
    std::weak_ptr<QXDayChooseDelegate> delegate() const { return delegate_; }

    std::string typeName() const override { return "QXDayChoose"; }

private:
    std::int32_t indexNum_ = 0;
    std::weak_ptr<QXDayChooseDelegate> delegate_;
};
