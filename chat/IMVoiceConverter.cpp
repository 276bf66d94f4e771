#include "chat/IMVoiceConverter.h"

#include "chat/VoiceFiles.h"

namespace {

// A C path stops at its first NUL: the rest of such a text would silently name another file.
bool isFilePath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

} // namespace

int IMVoiceConverter::isMP3File(const std::string& path) { return isFilePath(path) ? FileStartsWithId3(path.c_str()) : 0; }

int IMVoiceConverter::isAMRFile(const std::string& path)
{
    return isFilePath(path) ? FileStartsWithAmrMagic(path.c_str()) : 0;
}

int IMVoiceConverter::amrToWavWavSavePath(const std::string& amrPath, const std::string& wavPath)
{
    if (!isFilePath(amrPath) || !isFilePath(wavPath))
        return 1;
    return ConvertAmrFileToWav(amrPath.c_str(), wavPath.c_str()) > 0 ? 0 : 1;
}

int IMVoiceConverter::wavToAmrAmrSavePath(const std::string& wavPath, const std::string& amrPath)
{
    if (!isFilePath(wavPath) || !isFilePath(amrPath))
        return 1;
    return ConvertWavFileToAmr(wavPath.c_str(), amrPath.c_str(), 1, 16) > 0 ? 0 : 1;
}
