#pragma once

#include "platform/ui/View.h"

#include <memory>

// The class-wide slot behind each bottom sheet's `share` (the share sheet, the chooser, the two
// date sheets): it turns a new sheet into the dimmed shade over the whole application window
// and remembers it as the newest of its class, so that every closing path of that class acts
// on the newest one, whichever sheet's button was pressed.
class QXSheetSlot {
public:
    // Covers the screen with the shade (black at alpha 0.15), puts it on top of the application
    // delegate's window and keeps it as the newest.
    void open(const std::shared_ptr<platform::View>& shade);
    // The newest shade, while it is still somewhere (the window owns it).
    template <class Sheet>
    std::shared_ptr<Sheet> current() const { return std::static_pointer_cast<Sheet>(newest_.lock()); }
    // The newest shade leaves the window and the slot is emptied; nothing when it is empty.
    void close();

private:
    std::weak_ptr<platform::View> newest_;
};
