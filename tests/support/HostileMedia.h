#pragma once

#include <cstdint>
#include <string>

// Media files made to hurt a client, made by the test itself, small on disk and huge once read.

// A whole, valid PNG of the size (one-bit grey, all black): some tens of kilobytes that decode
// to width x height x 4 bytes.
std::string pngClaiming(int width, int height);
// A JPEG whose header claims the size over the scan of a tiny picture: a decoder pads the rest,
// so its few hundred bytes decode to width x height pixels.
std::string jpegClaiming(int width, int height);
// The bytes of an MP4 file with the size its video track states (track header and sample entry)
// changed to the one given; nothing when the file holds no such track.
std::string movieClaiming(const std::string& mp4Bytes, int width, int height);

// The process's resident memory now, in bytes.
uint64_t residentBytes();
// What the process holds now, in bytes: its resident memory, or under AddressSanitizer, whose
// quarantine keeps freed memory resident for a while, the heap's live bytes.
uint64_t heldBytes();
