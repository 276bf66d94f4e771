#pragma once

#include <string>

// What the short-video recorder hands back when a recording is finished: the merged MP4's path
// and its length in whole seconds.
class CaptureViewControllerDelegate {
public:
    virtual ~CaptureViewControllerDelegate() = default;
    virtual void sendVideoPathAndzTime(const std::string& path, int seconds) {}
};
