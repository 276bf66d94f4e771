/*
 * Opens a movie with libavformat and records what its streams claim. The source's scheme picks the
 * allowed protocols, the container header is read, and the claimed picture size is tested before
 * the costlier stream analysis. A failure returns null with a reason, while an oversized movie is
 * still returned with only its header facts. The returned object owns the format context until it
 * is destroyed.
 */
#include "platform/av/OpenedMovie.h"

#include "platform/av/Libav.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <string_view>

namespace platform::av {

namespace {

bool isRemote(std::string_view source)
{
    return source.starts_with("http://") || source.starts_with("https://");
}

// Turns the display matrix into clockwise degrees from 0 to 359. FFmpeg reports counterclockwise
// angles, so 90 becomes -90 and then 270, while -90 becomes 90. No matrix, or one without a usable
// angle, counts as no rotation.
int rotationOf(const AVStream* stream)
{
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterClockwise))
        return 0;
    const int degrees = int(std::lround(-counterClockwise)) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Whether the last sample of every stream ends within the file.
bool holdsEverySample(AVFormatContext* format)
{
    if (!format->pb)
        return true;
    const int64_t size = avio_size(format->pb);
    // An unknown size proves nothing missing, so the file passes.
    if (size < 0)
        return true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        const int count = avformat_index_get_entries_count(stream);
        // Streams without an index are skipped, as there is no last sample to compare.
        if (count <= 0)
            continue;
        const AVIndexEntry* last = avformat_index_get_entry(stream, count - 1);
        // An entry at byte 900 with 200 bytes needs a file of 1100; a cut download of 1000 fails
        // here.
        if (last && last->pos + last->size > size)
            return false;
    }
    return true;
}

// The first video track's size as the container states it, when it claims more than the budget.
bool claimsTooManyPixels(const AVFormatContext* format, uint64_t budget)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        // Both factors are widened first, so the product cannot overflow an int.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->width > 0 && parameters->height > 0)
            return uint64_t(parameters->width) * uint64_t(parameters->height) > budget;
    }
    return false;
}

// What the streams say of themselves so far.
MediaInfo streamsOf(AVFormatContext* format)
{
    MediaInfo found;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && !found.hasVideo) {
            found.hasVideo = true;
            found.width = parameters->width;
            found.height = parameters->height;
            found.rotationDegrees = rotationOf(stream);
            if (stream->r_frame_rate.den)
                found.fps = av_q2d(stream->r_frame_rate);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            found.hasAudio = true;
        }
    }
    // AV_TIME_BASE is a million per second, so 12,500,000 becomes 12.5.
    if (format->duration != AV_NOPTS_VALUE)
        found.duration = double(format->duration) / AV_TIME_BASE;
    return found;
}

} // namespace

std::unique_ptr<OpenedMovie> OpenedMovie::open(const std::string& source, std::string& error, double timeoutSeconds)
{
    quietLibav();
    const bool remote = isRemote(source);
    if (!remote && source.find("://") != std::string::npos) {
        error = "unsupported scheme";
        return nullptr;
    }
    AVDictionary* options = nullptr;
    // The whitelist also covers whatever the container itself refers to, so a local file cannot
    // lead to a network read.
    av_dict_set(&options, "protocol_whitelist", remote ? "http,https,tcp,tls,crypto" : "file", 0);
    if (remote)
        av_dict_set_int(&options, "rw_timeout", int64_t(timeoutSeconds * 1e6), 0);
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, source.c_str(), nullptr, &options);
    // Options libavformat did not use are handed back in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        error = "cannot open: " + errorText(opened);
        return nullptr;
    }
    // Owned from here on: every way out closes it.
    std::unique_ptr<OpenedMovie> movie(new OpenedMovie(source, format, {}));
    const uint64_t budget = videoPixelLimit();
    // Reading the stream information decodes a picture: a huge one is refused before that.
    if (claimsTooManyPixels(format, budget)) {
        movie->info_ = streamsOf(format);
        movie->info_.oversized = true;
        return movie;
    }
    if (int result = avformat_find_stream_info(format, nullptr); result < 0) {
        error = "no stream information: " + errorText(result);
        return nullptr;
    }
    MediaInfo found = streamsOf(format);
    // Asked again because the analysis may have found a size the header did not state.
    found.oversized = claimsTooManyPixels(format, budget);
    if (!remote)
        found.complete = holdsEverySample(format);
    if (!found.hasVideo && !found.hasAudio) {
        error = "no audio or video stream";
        return nullptr;
    }
    movie->info_ = found;
    return movie;
}

OpenedMovie::~OpenedMovie() { avformat_close_input(&format_); }

} // namespace platform::av
