#pragma once

#include <cstdio>

// Voice messages travel as AMR-NB files ("#!AMR\n", then 20 ms frames) and are recorded and
// played as WAV files of 8000 Hz, 16-bit samples. These convert between the two and tell the
// kinds apart. Paths are UTF-8, as the file system takes them. The files come from peers: every
// read stops at the file's end, and a damaged file gives a count of 0, never a read past it.
// The files written are private to the user.

// Encodes a WAV file to AMR in the 12.2 kbit/s mode, one frame per 160 samples read as the
// channels and bits given (1 or 2 channels of 8 or 16 bits; any other layout reads nothing); a
// partial last frame is dropped. The number of frames written; 0 when a file cannot be opened,
// the WAV holds no "data" chunk before its end (or a chunk of negative size), no whole frame
// was read or a write failed. The AMR file then holds at most its magic.
int ConvertWavFileToAmr(const char* wavPath, const char* amrPath, int channels, int bitsPerSample);

// Decodes an AMR file to a WAV file with WriteWavFileHeader's header. The stream keeps the first
// frame's type: later frames are found by that frame's header byte, the bytes between them
// skipped, and a frame cut short at the end is dropped; a file of the magic alone decodes to one
// silent frame. The number of frames written; 0 when the AMR file cannot be opened, does not
// start with the magic, its first frame is of a type above 7 (no speech), or the WAV cannot be
// written whole.
int ConvertAmrFileToWav(const char* amrPath, const char* wavPath);

// The decoder's 48-byte header (a 20-byte format chunk of 8000 Hz, 16-bit mono) for a data
// chunk of frames x 320 bytes, written at the file's position.
void WriteWavFileHeader(FILE* file, int frames);

// 1 when the file's first bytes are "ID3" (an MP3's tag), else 0 (also when it cannot be read).
int FileStartsWithId3(const char* path);
// 1 when the file's first bytes are "#!AMR\n", else 0 (also when it cannot be read).
int FileStartsWithAmrMagic(const char* path);
