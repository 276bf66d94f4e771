#pragma once

#include "course/offline/QXWeekChooseDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <string>

// The week sheet: seven rows, Monday first, each ticked or not by a tap; "确定" reports the ticked
// names in the fixed order 一 .. 六, 天 whatever the order of the taps, "取消" nothing. The class
// keeps the newest sheet; every closing path acts on that one.
class QXWeekChoose : public platform::View {
public:
    static constexpr double kHeight = 370;
    // Row i (0 Monday .. 6 Sunday) carries the tag kFirstRowTag + i.
    static constexpr int kFirstRowTag = 10;

    explicit QXWeekChoose(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXWeekChoose> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXWeekChoose> current();

    // The days of the current text (split at "、", whole names only) start ticked.
    void addVtoTominWeek(std::weak_ptr<QXWeekChooseDelegate> delegate, const std::string& minWeek);
    // A row: toggles its day.
    void onBut(platform::Button& sender);
    // Cancel: closes without telling the delegate.
    void but1();
    // Confirm: the ticked days to the delegate, then closes.
    void but2();

    const std::array<bool, 7>& ticked() const { return ticked_; }
    std::weak_ptr<QXWeekChooseDelegate> delegate() const { return delegate_; }
    const std::shared_ptr<platform::View>& sheet() const { return sheet_; }

    std::string typeName() const override { return "QXWeekChoose"; }

private:
    void addRow(size_t day);

    std::weak_ptr<QXWeekChooseDelegate> delegate_;
    std::array<bool, 7> ticked_{};
    std::array<std::shared_ptr<platform::ImageView>, 7> ticks_;
    std::shared_ptr<platform::View> sheet_;
};
