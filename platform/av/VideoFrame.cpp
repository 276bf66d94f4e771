/*
 * Decodes the one picture a movie shows at a given time and returns it as an RGBA image fitted to
 * a pixel box. The path overload opens the movie and hands it to the other, which starts a
 * decoder, seeks back, decodes forward to the target, then scales the kept frame and turns it if
 * asked. Seeking and reading move the movie's read position, so a caller that reuses an
 * OpenedMovie cannot count on where it stands.
 */
#include "platform/av/VideoFrame.h"

#include "platform/av/Libav.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/OpenedMovie.h"
#include "platform/ui/Image.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace platform::av {

namespace {

// Owns the decoder and its buffers for one call. The frame just decoded and the best one so far
// are held apart, because a frame may prove to lie past the target and the earlier one is then the
// answer.
struct Decoding {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* kept = av_frame_alloc();
    bool hasKept = false;

    ~Decoding()
    {
        av_frame_free(&kept);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
};

// RGBA rows turned clockwise by a quarter, half or three quarters.
std::vector<uint8_t> rotated(const std::vector<uint8_t>& pixels, int& width, int& height, int degrees)
{
    if (degrees != 90 && degrees != 180 && degrees != 270)
        return pixels;
    const int w = width, h = height;
    const int outWidth = degrees == 180 ? w : h;
    const int outHeight = degrees == 180 ? h : w;
    std::vector<uint8_t> out(pixels.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            if (degrees == 90) {
                // In a picture 4 wide and 2 high, the top left pixel (0, 0) goes to (1, 0), the
                // top right of the 2 by 4 result.
                ox = h - 1 - y;
                oy = x;
            } else if (degrees == 180) {
                ox = w - 1 - x;
                oy = h - 1 - y;
            } else {
                ox = y;
                oy = w - 1 - x;
            }
            // Both buffers are indexed as packed rows of 4-byte pixels, with no padding at the row
            // ends.
            std::copy_n(&pixels[(size_t(y) * w + x) * 4], 4, &out[(size_t(oy) * outWidth + ox) * 4]);
        }
    }
    width = outWidth;
    height = outHeight;
    return out;
}

} // namespace

std::shared_ptr<Image> frameAt(const std::string& path, double seconds, int maxPixelWidth, int maxPixelHeight,
                               std::string& error, bool upright)
{
    // Pictures come from files on this device only.
    if (path.starts_with("http://") || path.starts_with("https://")) {
        error = "cannot open the movie";
        return nullptr;
    }
    const auto movie = OpenedMovie::open(path, error);
    if (!movie)
        return nullptr;
    return frameAt(*movie, seconds, maxPixelWidth, maxPixelHeight, error, upright);
}

std::shared_ptr<Image> frameAt(OpenedMovie& movie, double seconds, int maxPixelWidth, int maxPixelHeight, std::string& error,
                               bool upright)
{
    const MediaInfo& info = movie.info();
    if (!info.hasVideo) {
        error = "no video stream";
        return nullptr;
    }
    if (info.oversized) {
        error = "the picture has more pixels than the budget";
        return nullptr;
    }
    AVFormatContext* format = movie.format();
    Decoding d;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        error = "no decodable video stream";
        return nullptr;
    }
    AVStream* stream = format->streams[index];
    d.codec = avcodec_alloc_context3(decoder);
    // The first picture is the first one decoded: a pool of decoding threads would cost more
    // to start than it saves, and frame threads hold it back until each has a picture. Later
    // pictures may decode a run of them from a key frame, where the threads pay.
    if (d.codec && seconds <= 0)
        d.codec->thread_count = 1;
    if (!d.codec || avcodec_parameters_to_context(d.codec, stream->codecpar) < 0 || avcodec_open2(d.codec, decoder, nullptr) < 0) {
        error = "cannot start the decoder";
        return nullptr;
    }

    const double base = av_q2d(stream->time_base);
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Counted in the stream's own units from its own start: with a time base of 1/1024 and a start
    // of 512, 2 s becomes 512 + 2048 = 2560. Negative times count as 0.
    const int64_t target = start + int64_t(std::max(0.0, seconds) / base);
    // Lands at or before the target, because a picture between key frames can only be decoded from
    // the ones it builds on.
    av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);

    // Decodes on until a frame reaches the target; keeps the last one before it.
    bool reached = false;
    auto takeFrames = [&] {
        while (!reached && avcodec_receive_frame(d.codec, d.frame) >= 0) {
            const int64_t pts = d.frame->best_effort_timestamp;
            // With frames at 0, 512 and 1024 and a target of 700, 1024 ends the search and 512
            // stays. The first frame is kept even when it lies past the target, so a late start
            // still gives a picture.
            if (d.hasKept && pts != AV_NOPTS_VALUE && pts > target) {
                reached = true;
                av_frame_unref(d.frame);
                break;
            }
            // Moving a reference does not release what the destination held, so the older picture
            // must be let go first.
            av_frame_unref(d.kept);
            av_frame_move_ref(d.kept, d.frame);
            d.hasKept = true;
            if (pts != AV_NOPTS_VALUE && pts >= target)
                reached = true;
        }
    };
    while (!reached && av_read_frame(format, d.packet) >= 0) {
        // Packets of other streams are passed over, and one the decoder refuses does not end the
        // search.
        if (d.packet->stream_index == index && avcodec_send_packet(d.codec, d.packet) >= 0)
            takeFrames();
        av_packet_unref(d.packet);
    }
    if (!reached) {
        // At the end of the file the decoder may still hold delayed pictures; the null packet
        // makes it release them. A time past the end thus gives the last picture.
        avcodec_send_packet(d.codec, nullptr);
        takeFrames();
    }
    if (!d.hasKept) {
        error = "no frame could be decoded";
        return nullptr;
    }

    const int rotation = upright ? info.rotationDegrees : 0;
    const bool quarter = rotation == 90 || rotation == 270;
    const double shownWidth = quarter ? d.kept->height : d.kept->width;
    const double shownHeight = quarter ? d.kept->width : d.kept->height;
    const double fit = std::min({1.0, maxPixelWidth / shownWidth, maxPixelHeight / shownHeight});
    // Scaling comes before turning, so these are the sides as stored. A 1920x1080 frame turned by
    // 90 degrees for a 540x960 box fits at 0.5: it is scaled to 960x540, then turned to 540x960.
    // The 1.0 in the fit keeps small pictures from being enlarged.
    int width = std::max(1, int(std::lround((quarter ? shownHeight : shownWidth) * fit)));
    int height = std::max(1, int(std::lround((quarter ? shownWidth : shownHeight) * fit)));
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> pixels;
    const bool scaled = scaleFrame(scaler, *d.kept, width, height, AV_PIX_FMT_RGBA, {&pixels}, error);
    // Freed before the result is looked at, so a failed scaling leaves nothing behind.
    sws_freeContext(scaler);
    if (!scaled)
        return nullptr;
    // Swaps width and height on a quarter turn, so the image below is made with the turned sides.
    pixels = rotated(pixels, width, height, rotation);
    return Image::create(width, height, 1, ImageOrientation::Up, std::move(pixels));
}

} // namespace platform::av
