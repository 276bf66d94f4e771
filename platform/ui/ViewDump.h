#pragma once

#include <string>

namespace platform {

class View;
class Window;

struct DumpOptions {
    // Leave out hidden views and everything inside them.
    bool skipHidden = false;
};

// The view tree as indented text, one line per view, two spaces per level:
//
//   Label tag=3 (0,20,375,44) bg=24C3BE alpha=0.5 text="登录" font=20 ...
//
// type name, tag when not 0, frame, background when not clear, "hidden" and alpha when not 1,
// corner radius when set, then the view's own describe() properties. Numbers have no trailing
// ".0". Each line ends with "\n".
std::string dumpViewTree(const View& root, DumpOptions options = {});
// The given window, or the key window (empty text when there is none).
std::string dumpScreen(const Window& window, DumpOptions options = {});
std::string dumpScreen(DumpOptions options = {});

} // namespace platform
