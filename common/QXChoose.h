#pragma once

#include "common/QXChooseDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The option sheet ("相册照片" / "拍照", edit, delete, report...): a shade over the whole window
// with one row per option and a cancel button at the bottom. The class keeps the newest sheet;
// every closing path acts on that one.
class QXChoose : public platform::View {
public:
    static constexpr int kCancelTag = 10;

    explicit QXChoose(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXChoose> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXChoose> current();

    // The index becomes this sheet's tag, which the delegate reads back. Option i carries the
    // tag i + 1.
    void addTitleAndToIndex(const std::vector<std::string>& titles, std::weak_ptr<QXChooseDelegate> delegate,
                            std::int64_t index);
    void onClick(platform::Button& sender);
    void cancel();

    std::weak_ptr<QXChooseDelegate> delegate() const { return delegate_; }
    const std::shared_ptr<platform::View>& sheet() const { return sheet_; }

    std::string typeName() const override { return "QXChoose"; }

private:
    void addOption(int index, const std::string& title);
    void addCancel(double y);
    void addLine(double y);

    std::weak_ptr<QXChooseDelegate> delegate_;
    std::shared_ptr<platform::View> sheet_;
};
