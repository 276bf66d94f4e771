#pragma once

#include <string>

// The chat's conversion layer over the voice file functions (VoiceFiles.h): paths in, and the
// answers its callers expect, 0 for success and 1 for failure; the two kind checks answer 1 for
// yes. A conversion succeeds when it wrote frames. A path holding a NUL byte names no file.
class IMVoiceConverter {
public:
    static int isMP3File(const std::string& path);
    static int isAMRFile(const std::string& path);
    static int amrToWavWavSavePath(const std::string& amrPath, const std::string& wavPath);
    // One channel of 16 bits, as the recorder writes.
    static int wavToAmrAmrSavePath(const std::string& wavPath, const std::string& amrPath);
};
