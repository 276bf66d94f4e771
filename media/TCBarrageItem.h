#pragma once

#include <memory>
#include <string>

// One bullet comment: its text, how long it waits before it shows (2 to 5 whole seconds, drawn
// when it is made) and how long it takes to cross (3 to 7 whole seconds).
class TCBarrageItem {
public:
    static std::shared_ptr<TCBarrageItem> create() { return std::make_shared<TCBarrageItem>(); }
    TCBarrageItem();

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    double showDelay() const { return showDelay_; }
    void setShowDelay(double seconds) { showDelay_ = seconds; }
    double showTime() const { return showTime_; }
    void setShowTime(double seconds) { showTime_ = seconds; }

private:
    std::string text_;
    double showDelay_;
    double showTime_;
};
