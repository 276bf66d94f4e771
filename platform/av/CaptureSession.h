#pragma once

#include "platform/av/CaptureDeviceInput.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class CaptureSession;

inline constexpr const char* CaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

// What a session feeds: the movie-file output derives from it.
class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    std::shared_ptr<CaptureSession> session() const { return session_.lock(); }

protected:
    // The session started or stopped filming (the video data output hands frames over meanwhile).
    virtual void sessionDidStartRunning() {}
    virtual void sessionDidStopRunning() {}

private:
    friend class CaptureSession;
    std::weak_ptr<CaptureSession> session_;
};

// Joins inputs (one camera, one microphone) to outputs. Changes between beginConfiguration and
// commitConfiguration apply together; an input or output the session cannot take is refused
// and logged. Main thread only.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create() { return std::make_shared<CaptureSession>(); }

    void beginConfiguration() { ++configuring_; }
    void commitConfiguration();
    bool isConfiguring() const { return configuring_ > 0; }

    // One input per kind of media, from a device still there, not added before.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }

    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    const std::vector<std::shared_ptr<CaptureOutput>>& outputs() const { return outputs_; }

    const std::string& sessionPreset() const { return sessionPreset_; }
    void setSessionPreset(const std::string& preset) { sessionPreset_ = preset; }

    // The outputs hear both; the session keeps them (and itself) until the stop.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The devices feeding the session now (a device taken off the machine feeds nothing).
    std::shared_ptr<CaptureDevice> videoDevice() const;
    std::shared_ptr<CaptureDevice> audioDevice() const;

private:
    std::shared_ptr<CaptureDevice> deviceFor(MediaType type) const;

    int configuring_ = 0;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureOutput>> outputs_;
    std::string sessionPreset_ = "AVCaptureSessionPresetHigh";
    bool running_ = false;
};

} // namespace platform
