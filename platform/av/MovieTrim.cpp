/*
 * Cuts a time range out of a movie by moving compressed packets from an FFmpeg demuxer to an MP4
 * muxer. trimMovie checks the range, lets remux work on a Remux that owns both contexts, and
 * deletes the destination if that fails. remux creates the output tracks, opens the file and
 * writes the header, then filters and shifts packets until the input ends and writes the trailer.
 * The first video key frame it accepts becomes time zero for the kept tracks.
 */
#include "platform/av/MovieTrim.h"

#include "platform/av/Libav.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::av {

namespace {

// Owns what one run of remux allocates, so that remux can return at any step without cleaning up.
// The opened flag records that avio_open succeeded, and the output's I/O handle is closed only
// then, before the context that points to it is freed.
struct Remux {
    AVFormatContext* input = nullptr;
    AVFormatContext* output = nullptr;
    AVPacket* packet = av_packet_alloc();
    bool opened = false;

    ~Remux()
    {
        av_packet_free(&packet);
        if (output) {
            if (opened)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avformat_close_input(&input);
    }
};

// The display matrix and the other stream-wide side data travel with the copied stream.
bool copySideData(const AVStream* from, AVStream* to)
{
    for (int i = 0; i < from->nb_side_data; ++i) {
        const AVPacketSideData& data = from->side_data[i];
        // The new buffer belongs to the output stream, so the input can be closed without touching
        // it.
        uint8_t* copy = av_stream_new_side_data(to, data.type, data.size);
        if (!copy)
            return false;
        std::memcpy(copy, data.data, data.size);
    }
    return true;
}

bool remux(Remux& r, const std::string& source, const std::string& destination, double start, double end,
           std::string& error)
{
    AVDictionary* options = nullptr;
    // Limits the demuxer to the file protocol, so neither the path nor a reference inside the
    // media can open a network source.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&r.input, source.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(r.input, nullptr) < 0) {
        error = "cannot read the movie";
        return false;
    }
    const int video = av_find_best_stream(r.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        error = "the movie has no picture";
        return false;
    }
    if (avformat_alloc_output_context2(&r.output, nullptr, "mp4", destination.c_str()) < 0 || !r.output) {
        error = "cannot make the file";
        return false;
    }
    // Input stream index -> output stream index, -1 for what is not kept.
    std::vector<int> mapped(r.input->nb_streams, -1);
    for (unsigned i = 0; i < r.input->nb_streams; ++i) {
        const AVStream* in = r.input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* out = avformat_new_stream(r.output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0 || !copySideData(in, out)) {
            error = "cannot copy the tracks";
            return false;
        }
        // A tag from the source container may not be valid in MP4; zero lets the muxer pick its
        // own.
        out->codecpar->codec_tag = 0;
        // Only a hint: avformat_write_header may choose another time base, which is why packets
        // are rescaled to the output stream's value later.
        out->time_base = in->time_base;
        mapped[i] = out->index;
    }
    if (avio_open(&r.output->pb, destination.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write the file";
        return false;
    }
    r.opened = true;
    if (avformat_write_header(r.output, nullptr) < 0) {
        error = "cannot write the file";
        return false;
    }

    const AVStream* pictures = r.input->streams[video];
    // The seek target is in the video stream's ticks: 2 seconds at a time base of 1/15360 is
    // 30720. The backward flag lands at or before it, since decoding must begin on a key frame.
    av_seek_frame(r.input, video, int64_t(start / av_q2d(pictures->time_base)), AVSEEK_FLAG_BACKWARD);
    // Times count from the first key frame kept; nothing before it is taken.
    double origin = -1;
    int picturesKept = 0;
    while (av_read_frame(r.input, r.packet) >= 0) {
        const int index = r.packet->stream_index;
        AVStream* in = r.input->streams[index];
        const double base = av_q2d(in->time_base);
        // Decoding time is preferred because it rises steadily within a stream, while presentation
        // times can jump about when pictures are reordered.
        const int64_t stamp = r.packet->dts != AV_NOPTS_VALUE ? r.packet->dts : r.packet->pts;
        const double at = stamp == AV_NOPTS_VALUE ? 0 : stamp * base;
        // The end is exclusive: with an end of 5, a packet stamped 5.0 is dropped. Reading goes on
        // after that, because another track may still have earlier packets to come.
        bool keep = mapped[index] >= 0 && at < end;
        if (keep && origin < 0)
            keep = index == video && (r.packet->flags & AV_PKT_FLAG_KEY);
        if (keep && origin < 0)
            origin = at;
        // Audio stored after the key frame can still carry an earlier time; it would turn negative
        // after the shift.
        if (keep && at < origin)
            keep = false;
        if (!keep) {
            av_packet_unref(r.packet);
            continue;
        }
        // The same origin in this stream's own ticks, rounded to the nearest: 2 seconds is 88200
        // at 1/44100. Taking it per stream keeps sound and picture aligned.
        const int64_t shift = int64_t(origin / base + 0.5);
        if (r.packet->pts != AV_NOPTS_VALUE)
            r.packet->pts -= shift;
        if (r.packet->dts != AV_NOPTS_VALUE)
            r.packet->dts -= shift;
        r.packet->stream_index = mapped[index];
        r.packet->pos = -1;
        picturesKept += index == video ? 1 : 0;
        av_packet_rescale_ts(r.packet, in->time_base, r.output->streams[mapped[index]]->time_base);
        // The muxer takes over the packet's reference here, so the loop unrefs only the packets it
        // skips.
        if (av_interleaved_write_frame(r.output, r.packet) < 0) {
            error = "cannot write the file";
            return false;
        }
    }
    if (picturesKept == 0) {
        error = "the range holds no picture";
        return false;
    }
    if (av_write_trailer(r.output) < 0) {
        error = "cannot finish the file";
        return false;
    }
    return true;
}

} // namespace

bool trimMovie(const std::string& source, const std::string& destination, double start, double end, std::string& error)
{
    quietLibav();
    // Written as a negation so that a NaN bound is refused too.
    if (!(end > start)) {
        error = "the range is empty";
        return false;
    }
    bool done = false;
    {
        // The inner scope destroys Remux, and so closes the output, before the file is removed
        // below.
        Remux r;
        done = remux(r, source, destination, start, end, error);
    }
    if (!done)
        std::remove(destination.c_str());
    return done;
}

} // namespace platform::av
