/*
 * Reads one track of a local movie from start to end, as even-sized 4:2:0 pictures or as 16-bit
 * mono samples. Opening picks the track and its decoder; afterwards one shared loop feeds packets
 * in and takes frames out for the picture, sample and length readers alike. They all advance the
 * same position and nothing seeks back, so what one call has consumed is gone for the next.
 */
#include "platform/av/MovieReader.h"

#include "platform/av/Libav.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace platform::av {

// Owns all the FFmpeg state of one reader. The scaler and resampler are made only when a frame
// first needs them.
struct MovieReader::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int resamplerRate = 0;
    int stream = -1;
    bool draining = false;

    // The free calls accept null, so an opening that failed halfway is cleaned up by the same
    // destructor.
    ~Decoder()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Turns a frame's timestamp from stream ticks into seconds: 45000 at a time base of 1/90000 is
    // 0.5. The decoder's best estimate comes first, then the frame's own timestamp, then 0.
    double secondsOf(const AVFrame& decoded) const
    {
        int64_t pts = decoded.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = decoded.pts == AV_NOPTS_VALUE ? 0 : decoded.pts;
        return double(pts) * av_q2d(format->streams[stream]->time_base);
    }
};

std::unique_ptr<MovieReader> MovieReader::open(const std::string& path, Track track, std::string& error)
{
    quietLibav();
    std::unique_ptr<MovieReader> reader(new MovieReader);
    reader->decoder_ = std::make_unique<Decoder>();
    Decoder& d = *reader->decoder_;
    AVDictionary* options = nullptr;
    // Limits libavformat to the file protocol, also for anything the opened file refers to.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&d.format, path.c_str(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        error = "cannot open " + path + ": " + errorText(opened);
        return nullptr;
    }
    if (int result = avformat_find_stream_info(d.format, nullptr); result < 0) {
        error = "no stream information: " + errorText(result);
        return nullptr;
    }
    const AVMediaType type = track == Track::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format, type, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec) {
        error = track == Track::Video ? "no video track" : "no audio track";
        return nullptr;
    }
    d.codec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(d.codec, d.format->streams[d.stream]->codecpar);
    // Tells the decoder which units the packets' timestamps are in.
    d.codec->pkt_timebase = d.format->streams[d.stream]->time_base;
    if (int result = avcodec_open2(d.codec, codec, nullptr); result < 0) {
        error = "cannot open the decoder: " + errorText(result);
        return nullptr;
    }
    // The demuxer may skip the packets of the other tracks, which saves reading them; the loop in
    // receive still checks each packet's stream.
    for (unsigned i = 0; i < d.format->nb_streams; ++i)
        d.format->streams[i]->discard = int(i) == d.stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    return reader;
}

MovieReader::~MovieReader() = default;

// The decoder's size, which can be one larger each way than the pictures handed out: a width of
// 641 gives pictures 640 wide.
int MovieReader::width() const { return decoder_->codec->width; }
int MovieReader::height() const { return decoder_->codec->height; }

// Decodes the next frame of the track into decoder_->frame; ended without an error at its end.
bool MovieReader::receive(std::string& error, bool& ended)
{
    Decoder& d = *decoder_;
    ended = false;
    // Asks for a frame first and reads another packet only when the decoder wants more, since one
    // packet may yield no frame or several.
    for (;;) {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received >= 0)
            return true;
        if (received == AVERROR_EOF) {
            ended = true;
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            error = "decoding failed: " + errorText(received);
            return false;
        }
        if (d.draining) {
            ended = true;
            return false;
        }
        const int read = av_read_frame(d.format, d.packet);
        if (read == AVERROR_EOF) {
            // A null packet tells the decoder that no more input comes. It then hands out the
            // frames it held back for reordering, and after them reports the end.
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (read < 0) {
            error = "reading failed: " + errorText(read);
            return false;
        }
        if (d.packet->stream_index != d.stream) {
            av_packet_unref(d.packet);
            continue;
        }
        const int sent = avcodec_send_packet(d.codec, d.packet);
        // The decoder keeps its own reference to the data, so the packet can be released at once,
        // also when sending failed.
        av_packet_unref(d.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            error = "damaged data: " + errorText(sent);
            return false;
        }
    }
}

// Gives the next picture with its time. False with error left as it was means the track has ended;
// false with a reason means a failure.
bool MovieReader::nextPicture(Picture& picture, double& seconds, std::string& error)
{
    Decoder& d = *decoder_;
    if (d.codec->codec_type != AVMEDIA_TYPE_VIDEO) {
        error = "not a video track";
        return false;
    }
    bool ended = false;
    if (!receive(error, ended))
        return false;
    const AVFrame& frame = *d.frame;
    // Odd sizes lose their last row or column: 4:2:0 pictures are even.
    const int width = frame.width & ~1, height = frame.height & ~1;
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    // A picture of the right size is reused, so a caller passing the same one each time avoids new
    // buffers.
    if (picture.width != width || picture.height != height)
        picture = Picture::blank(width, height);
    // These formats already have the wanted layout, so rows are copied without the padding after
    // them. A 640 x 480 picture has chroma planes of 320 x 240.
    if (frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P) {
        uint8_t* planes[3] = {picture.y.data(), picture.u.data(), picture.v.data()};
        for (int row = 0; row < height; ++row)
            std::copy_n(frame.data[0] + row * frame.linesize[0], width, planes[0] + size_t(row) * width);
        for (int plane = 1; plane < 3; ++plane)
            for (int row = 0; row < height / 2; ++row)
                std::copy_n(frame.data[plane] + row * frame.linesize[plane], width / 2,
                    planes[plane] + size_t(row) * (width / 2));
    } else if (!scaleFrame(d.scaler, frame, width, height, AV_PIX_FMT_YUV420P, {&picture.y, &picture.u, &picture.v}, error)) {
        return false;
    }
    // The time is read before the unref, which resets the frame's timestamps.
    seconds = d.secondsOf(frame);
    av_frame_unref(d.frame);
    return true;
}

// Fills samples with the sound between two times, in seconds. The track is decoded to its end even
// when the range stops earlier, and the range is cut out afterwards.
bool MovieReader::readSamples(double from, double to, int sampleRate, std::vector<int16_t>& samples, std::string& error)
{
    Decoder& d = *decoder_;
    if (d.codec->codec_type != AVMEDIA_TYPE_AUDIO) {
        error = "not an audio track";
        return false;
    }
    // From 0.5 to 2.0 seconds at 16000 is 24000 samples; a reversed range gives none. They start
    // as zeros, so whatever the track does not cover stays silent.
    const int64_t wanted = std::max<int64_t>(0, std::llround((to - from) * sampleRate));
    samples.assign(size_t(wanted), 0);

    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    std::vector<int16_t> decoded; // the whole track from its first frame's time on
    double firstSeconds = 0;
    bool haveFirst = false;
    bool ended = false;
    while (receive(error, ended)) {
        AVFrame& frame = *d.frame;
        // Made from the first frame, because only a decoded frame surely tells the channel layout,
        // format and rate to convert from.
        if (!d.resampler) {
            if (swr_alloc_set_opts2(&d.resampler, &mono, AV_SAMPLE_FMT_S16, sampleRate, &frame.ch_layout,
                    AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr) < 0
                || swr_init(d.resampler) < 0) {
                error = "cannot resample the sound";
                return false;
            }
            d.resamplerRate = sampleRate;
        }
        if (!haveFirst) {
            firstSeconds = d.secondsOf(frame);
            haveFirst = true;
        }
        // An upper bound, counting samples the resampler still holds. The buffer grows by that
        // much and is then cut to what was really written.
        const int room = swr_get_out_samples(d.resampler, frame.nb_samples);
        const size_t at = decoded.size();
        decoded.resize(at + size_t(std::max(0, room)));
        uint8_t* out = reinterpret_cast<uint8_t*>(decoded.data() + at);
        const int converted = swr_convert(d.resampler, &out, room, const_cast<const uint8_t**>(frame.extended_data),
            frame.nb_samples);
        av_frame_unref(d.frame);
        if (converted < 0) {
            error = "cannot resample the sound";
            return false;
        }
        decoded.resize(at + size_t(converted));
    }
    // Leaving the loop without reaching the end means receive failed and has set the reason.
    if (!ended)
        return false;
    error.clear();
    if (d.resampler) {
        // Changing the rate leaves a few samples inside the resampler; converting with no input
        // brings them out, so the tail of the sound is not lost.
        const int room = swr_get_out_samples(d.resampler, 0);
        if (room > 0) {
            const size_t at = decoded.size();
            decoded.resize(at + size_t(room));
            uint8_t* out = reinterpret_cast<uint8_t*>(decoded.data() + at);
            const int converted = swr_convert(d.resampler, &out, room, nullptr, 0);
            decoded.resize(at + size_t(std::max(0, converted)));
        }
    }
    // Lines the range up with the first frame's time. If the sound starts at 0.1 seconds and from
    // is 0, the offset at 16000 is -1600: the first 1600 samples stay silent and the next takes
    // decoded sample 0.
    const int64_t offset = std::llround((from - firstSeconds) * sampleRate);
    for (int64_t i = 0; i < wanted; ++i) {
        const int64_t source = i + offset;
        if (source >= 0 && source < int64_t(decoded.size()))
            samples[size_t(i)] = decoded[size_t(source)];
    }
    return true;
}

// Measures the sound by decoding all that is left and adding up frame lengths, not by trusting the
// container or timestamps: 100 frames of 1024 samples at 44100 make about 2.32 seconds. After a
// failure, seconds holds the sum up to that point.
bool MovieReader::measureSound(double& seconds, std::string& error)
{
    Decoder& d = *decoder_;
    seconds = 0;
    if (d.codec->codec_type != AVMEDIA_TYPE_AUDIO) {
        error = "not an audio track";
        return false;
    }
    bool ended = false;
    while (receive(error, ended)) {
        if (d.frame->sample_rate > 0)
            seconds += double(d.frame->nb_samples) / d.frame->sample_rate;
        av_frame_unref(d.frame);
    }
    return ended;
}

} // namespace platform::av
