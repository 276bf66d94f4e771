/*
 * Allocates both planes in one zeroed block and hands out their addresses only while locked.
 */
#include "platform/av/PixelBuffer.h"

namespace platform {

std::shared_ptr<PixelBuffer> PixelBuffer::createBiPlanar(int width, int height, size_t lumaStride, size_t chromaStride)
{
    // The chroma stride is held to the full width because W/2 pairs of two bytes fill W bytes.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || lumaStride < size_t(width) || chromaStride < size_t(width))
        return nullptr;
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width_ = width;
    buffer->height_ = height;
    buffer->lumaStride_ = lumaStride;
    buffer->chromaStride_ = chromaStride;
    // For 640x480 with strides of 640 this is 307,200 + 153,600 bytes.
    buffer->bytes_.assign(lumaStride * size_t(height) + chromaStride * size_t(height / 2), 0);
    return buffer;
}

uint8_t* PixelBuffer::baseAddressOfPlane(size_t plane)
{
    if (!locked_ || plane > 1)
        return nullptr;
    return bytes_.data() + (plane == 0 ? 0 : lumaStride_ * size_t(height_));
}

bool PixelBuffer::lockBaseAddress()
{
    if (failsLock_)
        return false;
    locked_ = true;
    return true;
}

void PixelBuffer::unlockBaseAddress() { locked_ = false; }

} // namespace platform
