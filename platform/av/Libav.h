#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// Small shared pieces of our use of FFmpeg's libraries; only platform/av includes this.
namespace platform::av {

// FFmpeg's own messages stay out of the app's log; failures come back as values.
void quietLibav();
std::string errorText(int code);

// Converts a decoded frame to width x height pixels of the format, through the scaler (made, or
// kept when it still fits). The scaler writes into a buffer of FFmpeg's own alignment and
// padding; each plane of the result comes out tightly packed, its rows at their true width, in
// planes (one vector per plane of the format). False, with the reason, when it cannot.
bool scaleFrame(SwsContext*& scaler, const AVFrame& source, int width, int height, AVPixelFormat format,
                const std::vector<std::vector<uint8_t>*>& planes, std::string& error);

} // namespace platform::av
