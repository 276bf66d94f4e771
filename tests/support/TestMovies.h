#pragma once

#include <string>

// Small real movies for player tests, written into a folder of the test's own: a few frames a
// second at a small size, so they are quick to make and to read. Empty when writing failed.
std::string makeTestMovie(const std::string& folder, const std::string& name, double seconds, int width = 64,
                          int height = 36, int fps = 4);
