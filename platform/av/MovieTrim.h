#pragma once

#include <string>

namespace platform::av {

// Copies the part of a movie from one time to another (seconds) into a new MP4 file without
// decoding it, as a trimmed clip is kept: every track's samples from the key frame at or before
// the start up to the end, times counted from that key frame, the display rotation kept. False
// with the reason when the source cannot be read, the range holds no picture or the file cannot
// be written; nothing is left at the destination then.
bool trimMovie(const std::string& source, const std::string& destination, double start, double end, std::string& error);

} // namespace platform::av
