#pragma once

#include <string>

// The recorder's helpers that other screens use.
class SBCaptureToolKit {
public:
    // Documents/videos, whether or not it exists yet.
    static std::string getVideoSaveFolderPathString();
};
