#pragma once

#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace platform::av {

class OpenedMovie;

// The picture a movie file shows at a time (the last frame at or before it; the first frame
// for a time before it), decoded from the file, turned upright by its display rotation (unless
// upright is false: then as stored) and scaled down to fit within the pixel box, keeping its
// shape. Null with the reason in error when the file has no readable video, or a picture above
// the pixel budget (videoPixelLimit).
std::shared_ptr<Image> frameAt(const std::string& path, double seconds, int maxPixelWidth, int maxPixelHeight,
                               std::string& error, bool upright = true);
// The same from a movie already opened (a local file): its reading position moves, so a movie
// serves one picture.
std::shared_ptr<Image> frameAt(OpenedMovie& movie, double seconds, int maxPixelWidth, int maxPixelHeight, std::string& error,
                               bool upright = true);

} // namespace platform::av
