#pragma once

#include <memory>
#include <optional>
#include <string>

class CaptureViewController;

namespace platform {
class Image;
class ImagePickerController;
struct ImagePickerMediaInfo;
class ViewController;
} // namespace platform

// Where the video of a form comes from: the app's recorder, allowed up to 300 seconds whatever an
// earlier screen left it, or an album movie of 5 to 300 whole seconds; and the poster frame of the
// file. The screen that asks is the recorder's and the picker's delegate, and hands what they give
// back to acceptPicked.
namespace QXVideoSource {

constexpr int kShortest = 5;
constexpr int kLongest = 300;

struct Video {
    std::string path;
    int seconds = 0;
};

// Writes "Time_long" = "300" for good and presents the recorder over the screen.
std::shared_ptr<CaptureViewController> record(platform::ViewController& screen);
// The photo library, movies only, trimming allowed, over the screen once the sheet that asked
// has gone (from the next turn of the main loop).
void pickMovie(platform::ViewController& screen);
// The movie the picker handed back, when it is 5 to 300 whole seconds long; the caller closes
// the picker. A movie outside that range closes the picker and says so in an alert; anything
// that is no movie is left to the caller, with the picker open.
std::optional<Video> acceptPicked(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info);
// A movie's length in whole seconds, fractions dropped; 0 for a file that is no movie.
int wholeSeconds(const std::string& path);
// The frame shown at the second (in tenths), turned as players show it; null when the file has none.
std::shared_ptr<platform::Image> poster(const std::string& path, double seconds);

} // namespace QXVideoSource
