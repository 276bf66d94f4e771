/*
 * Keeps the process-wide lists of capture devices and movie outputs, and changes them for tests.
 * The list owns its devices, made at first use, but holds outputs weakly, so it does not keep them
 * alive. registryMutex guards both lists and each device's own mutex guards its state; the two are
 * not held together here. Lookups hand out copies, which callers walk with the registry free.
 */
#include "platform/av/CaptureControl.h"

#include "platform/av/AssetExportSession.h"
#include "platform/av/CaptureDevices.h"
#include "platform/av/CaptureMovieFileOutput.h"
#include "platform/av/MediaQueue.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

std::mutex registryMutex;

std::vector<std::shared_ptr<CaptureDevice>> makeDevices()
{
    return {std::make_shared<CaptureDevice>("camera.back", MediaType::Video, CaptureDevicePosition::Back),
            std::make_shared<CaptureDevice>("camera.front", MediaType::Video, CaptureDevicePosition::Front),
            std::make_shared<CaptureDevice>("microphone", MediaType::Audio, CaptureDevicePosition::Unspecified)};
}

std::vector<std::shared_ptr<CaptureDevice>>& devices()
{
    static std::vector<std::shared_ptr<CaptureDevice>> list = makeDevices();
    return list;
}

std::vector<std::weak_ptr<CaptureMovieFileOutput>>& liveOutputs()
{
    static std::vector<std::weak_ptr<CaptureMovieFileOutput>> list;
    return list;
}

// A microphone matches at any position, a camera only at the one asked for. Null once the device
// was removed.
std::shared_ptr<CaptureDevice> deviceAt(MediaType type, CaptureDevicePosition position)
{
    for (const auto& device : CaptureDevices::all())
        if (device->mediaType() == type && (type == MediaType::Audio || device->position() == position))
            return device;
    return nullptr;
}

} // namespace

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevices::all()
{
    std::lock_guard lock(registryMutex);
    return devices();
}

void CaptureDevices::remove(const std::shared_ptr<CaptureDevice>& device)
{
    if (!device)
        return;
    {
        // Inputs that still hold the device learn from this flag that it is gone; leaving the list
        // alone would not tell them. The braces release the device before the registry is locked.
        std::lock_guard lock(device->mutex_);
        device->connected_ = false;
    }
    std::lock_guard lock(registryMutex);
    std::erase(devices(), device);
}

void CaptureDevices::reset()
{
    std::lock_guard lock(registryMutex);
    // These are new objects with default settings. Devices handed out earlier live on with their
    // holders but are no longer listed.
    devices() = makeDevices();
    liveOutputs().clear();
}

void CaptureDevices::addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output)
{
    std::lock_guard lock(registryMutex);
    // Outputs that are gone are cleared at each addition, so the list does not keep growing.
    std::erase_if(liveOutputs(), [](const auto& weak) { return weak.expired(); });
    liveOutputs().push_back(output);
}

std::vector<std::shared_ptr<CaptureMovieFileOutput>> CaptureDevices::outputs()
{
    std::lock_guard lock(registryMutex);
    std::vector<std::shared_ptr<CaptureMovieFileOutput>> alive;
    for (const auto& weak : liveOutputs())
        if (auto output = weak.lock())
            alive.push_back(output);
    return alive;
}

void CaptureControl::removeCamera(CaptureDevicePosition position)
{
    if (position != CaptureDevicePosition::Unspecified)
        CaptureDevices::remove(deviceAt(MediaType::Video, position));
}

void CaptureControl::removeTorch()
{
    if (auto back = deviceAt(MediaType::Video, CaptureDevicePosition::Back)) {
        std::lock_guard lock(back->mutex_);
        back->hasTorch_ = false;
        // The mode goes off with the torch, or torchMode() could still report it lit.
        back->torchMode_ = CaptureTorchMode::Off;
    }
}

void CaptureControl::removeMicrophone()
{
    CaptureDevices::remove(deviceAt(MediaType::Audio, CaptureDevicePosition::Unspecified));
}

void CaptureControl::setCameraFormat(CaptureDevicePosition position, int width, int height)
{
    if (auto camera = deviceAt(MediaType::Video, position)) {
        std::lock_guard lock(camera->mutex_);
        camera->formatWidth_ = width;
        camera->formatHeight_ = height;
    }
}

bool CaptureControl::failRecording(const std::string& description, int code)
{
    // Walks a copy, so finish() runs without the registry lock. Only the first recording output,
    // in the order they were added, is ended.
    for (const auto& output : CaptureDevices::outputs())
        if (output->isRecording()) {
            output->finish(MediaError{code, description});
            return true;
        }
    return false;
}

void CaptureControl::waitUntilIdle()
{
    av::mediaQueue().waitUntilIdle();
}

void CaptureControl::resetForTesting()
{
    waitUntilIdle();
    CaptureDevices::reset();
    AssetExportSession::resetForTesting();
}

} // namespace platform
