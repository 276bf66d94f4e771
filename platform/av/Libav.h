#pragma once

#include <string>

// Small shared pieces of our use of FFmpeg's libraries; only platform/av includes this.
namespace platform::av {

// FFmpeg's own messages stay out of the app's log; failures come back as values.
void quietLibav();
std::string errorText(int code);

} // namespace platform::av
