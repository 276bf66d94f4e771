#pragma once

#include "platform/ui/View.h"

#include <string>

namespace platform {

// The chat service's view of the other side's video. It carries the capture preset the call
// screen films at and the pixel format it takes local frames in: two-plane 4:2:0 (NV12).
class ChatCallVideoView : public View {
public:
    static constexpr const char* kPixelFormatNV12 = "420f";

    explicit ChatCallVideoView(Rect frame = {}) : View(frame) {}

    const std::string& sessionPreset() const { return sessionPreset_; }
    void setSessionPreset(std::string preset) { sessionPreset_ = std::move(preset); }
    // The frames it expects from the camera.
    std::string outputPixelFormat() const { return kPixelFormatNV12; }

    std::string typeName() const override { return "ChatCallVideoView"; }

private:
    std::string sessionPreset_;
};

} // namespace platform
