#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A camera frame in memory: two-plane 4:2:0 (NV12) — plane 0 holds H rows of W luma bytes, plane
// 1 H/2 rows of W/2 interleaved (Cb, Cr) pairs — each row padded to its stride, the planes one
// after the other. Its bytes are read between a lock and an unlock; a lock may fail, as the
// platform's does, and then there is nothing to read.
class PixelBuffer {
public:
    // None for odd or empty sizes or strides under the width.
    static std::shared_ptr<PixelBuffer> createBiPlanar(int width, int height, size_t lumaStride, size_t chromaStride);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t planeCount() const { return 2; }
    size_t bytesPerRowOfPlane(size_t plane) const { return plane == 0 ? lumaStride_ : chromaStride_; }
    size_t heightOfPlane(size_t plane) const { return plane == 0 ? size_t(height_) : size_t(height_) / 2; }
    // Null unless locked.
    uint8_t* baseAddressOfPlane(size_t plane);

    bool lockBaseAddress();
    void unlockBaseAddress();
    bool isLocked() const { return locked_; }
    // Tests: the next locks fail.
    void setFailsLock(bool fails) { failsLock_ = fails; }

private:
    int width_ = 0;
    int height_ = 0;
    size_t lumaStride_ = 0;
    size_t chromaStride_ = 0;
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    bool failsLock_ = false;
};

} // namespace platform
