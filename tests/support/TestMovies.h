#pragma once

#include <string>

// Small real movies for player tests, written into a folder of the test's own: a few frames a
// second at a small size, so they are quick to make and to read. Empty when writing failed.
std::string makeTestMovie(const std::string& folder, const std::string& name, double seconds, int width = 64,
                          int height = 36, int fps = 4);

// A movie whose pictures tell the second they were filmed in: every picture of second s is the
// grey countingGrey(s) (64 x 36, 4 pictures a second, a quarter turn when turned).
std::string makeCountingMovie(const std::string& folder, const std::string& name, int seconds, bool turned = false);
// The grey (0 to 255) a decoded picture of that second shows.
double countingGrey(int second);
