/*
 * Keeps the lists of inputs and outputs, decides what may join them, and tells the outputs when
 * filming starts and stops. Outputs are not pushed any media here: they hold a weak link back to
 * the session and ask it for its current camera or microphone. That answer is looked up on each
 * call, so a device that disconnects drops out without its input being removed.
 */
#include "platform/av/CaptureSession.h"

#include "platform/foundation/Log.h"

#include <algorithm>

namespace platform {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(const std::shared_ptr<CaptureDevice>& device,
                                                                              MediaError* error)
{
    if (!device || !device->isConnected()) {
        if (error)
            *error = MediaError{MediaError::DeviceNotConnected, "the device is not connected"};
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

void CaptureSession::commitConfiguration()
{
    // Begin and commit nest by counting; a commit without a begin leaves the count at zero.
    if (configuring_ > 0)
        --configuring_;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    if (!input || !input->device() || !input->device()->isConnected())
        return false;
    // The kind is compared even when the present device is gone, so a disconnected camera's input
    // must be removed before another camera can be added.
    return std::none_of(inputs_.begin(), inputs_.end(), [&](const auto& present) {
        return present == input || present->device()->mediaType() == input->device()->mediaType();
    });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    if (!canAddInput(input)) {
        log("capture session: cannot add the input");
        return;
    }
    inputs_.push_back(input);
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    std::erase(inputs_, input);
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const
{
    // The link is weak, so an output whose session has been destroyed can be added again.
    return output && !output->session() && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output)
{
    if (!canAddOutput(output)) {
        log("capture session: cannot add the output");
        return;
    }
    // Linked before the call below, so that the output can already reach its session when it hears
    // of the start.
    output->session_ = weak_from_this();
    outputs_.push_back(output);
    if (running_)
        output->sessionDidStartRunning();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output)
{
    if (!output || std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end())
        return;
    // The stop is told while the link still stands; cutting it then frees the output for another
    // session.
    if (running_)
        output->sessionDidStopRunning();
    output->session_.reset();
    std::erase(outputs_, output);
}

void CaptureSession::startRunning()
{
    if (running_)
        return;
    running_ = true;
    // Walks a copy, because an output that adds or removes outputs from its callback would
    // invalidate the iterators of outputs_.
    for (const auto& output : std::vector<std::shared_ptr<CaptureOutput>>(outputs_))
        output->sessionDidStartRunning();
}

void CaptureSession::stopRunning()
{
    if (!running_)
        return;
    running_ = false;
    for (const auto& output : std::vector<std::shared_ptr<CaptureOutput>>(outputs_))
        output->sessionDidStopRunning();
}

std::shared_ptr<CaptureDevice> CaptureSession::deviceFor(MediaType type) const
{
    for (const auto& input : inputs_)
        if (input->device()->mediaType() == type && input->device()->isConnected())
            return input->device();
    return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureSession::videoDevice() const { return deviceFor(MediaType::Video); }
std::shared_ptr<CaptureDevice> CaptureSession::audioDevice() const { return deviceFor(MediaType::Audio); }

} // namespace platform
