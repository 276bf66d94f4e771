#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace platform::av {

class OpenedMovie;

// The pictures of a playing movie, decoded off the main loop (frameAt, scaled to fit a box of
// pixels): the newest request waits while one decodes, and any it overtakes is dropped. The last
// picture that came back is kept for a layer to draw, so a draw never decodes. Main thread only.
class FrameDecoder : public std::enable_shared_from_this<FrameDecoder> {
public:
    static std::shared_ptr<FrameDecoder> create();

    // The picture of the file at the time (seconds), to fit within the box. A movie already
    // opened from that file is decoded from as it is, instead of opening the file again.
    void request(const std::string& path, double time, int maxPixelWidth, int maxPixelHeight,
                 std::shared_ptr<OpenedMovie> opened = nullptr);
    // Forgets the picture and whatever is on its way (another movie, or none).
    void clear();

    // Null until a picture has come back.
    const std::shared_ptr<Image>& lastFrame() const { return last_; }
    // The time the last picture shows; -1 for none.
    double lastFrameTime() const { return lastTime_; }
    // A picture is on its way.
    bool isDecoding() const { return running_; }

private:
    struct Request {
        std::string path;
        double time = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Request&) const = default;
    };

    FrameDecoder() = default;
    void startNext();
    void landed(const Request& request, std::shared_ptr<Image> picture);
    // The last picture is what the request would decode.
    bool lastAnswers(const Request& request) const;

    uint64_t generation_ = 0;
    bool running_ = false;
    std::optional<Request> asked_;   // the one decoding, else the last one that came back
    std::optional<Request> waiting_;
    std::shared_ptr<Image> last_;
    std::optional<Request> lastRequest_; // what last_ answered
    // Held for the next decoding of its file.
    std::shared_ptr<OpenedMovie> opened_;
    double lastTime_ = -1;
};

} // namespace platform::av
