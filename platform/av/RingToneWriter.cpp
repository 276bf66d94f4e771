/*
 * Synthesizes a two-tone ring and encodes it to an MP3 file with FFmpeg. writeRingTone sets up the
 * output, the encoder and the file in turn, then fills one reused audio frame from ringSample and
 * passes it through RingFile::send block by block, ending with a flush and the trailer. RingFile
 * owns the FFmpeg objects, so a return at any step frees what was made so far.
 */
#include "platform/av/RingToneWriter.h"

#include "platform/av/Libav.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <memory>
#include <numbers>

namespace platform::av {

namespace {

constexpr int kRingRate = 44100;
// A burst of 0.4 s, a pause of 0.2 s, over and over.
constexpr double kBurst = 0.4;
// The whole period, burst and pause together.
constexpr double kCycle = 0.6;

// Depends on the index alone, so blocks of any size join without a jump in phase.
float ringSample(int64_t index)
{
    const double t = double(index) / kRingRate;
    // Index 22050 is 0.5 s, past the burst, so silent; index 30870 is 0.7 s, which is 0.1 s into
    // the second cycle and sounds.
    if (std::fmod(t, kCycle) >= kBurst)
        return 0.0f;
    const double chord = std::sin(2 * std::numbers::pi * 440 * t) + std::sin(2 * std::numbers::pi * 480 * t);
    // Two sines add up to at most 2, so the factor keeps the peak within 0.6 of the float format's
    // full scale of 1.
    return float(0.3 * chord);
}

struct RingFile {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Set once avio_open has succeeded; only then does the destructor have a file to close.
    bool opened = false;

    ~RingFile()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // The file is closed first because avformat_free_context does not close it, and the
            // pointer to it goes with the context.
            if (opened)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Hands one frame to the encoder and writes out the packets it has ready. A null input starts
    // the flush, which makes the encoder give up what it still holds back.
    bool send(AVFrame* input, AVStream* stream, std::string& error)
    {
        if (int result = avcodec_send_frame(codec, input); result < 0) {
            error = "encoding failed: " + errorText(result);
            return false;
        }
        for (;;) {
            const int result = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, EOF that the flush is complete; both are
            // a normal end of this round.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                error = "encoding failed: " + errorText(result);
                return false;
            }
            // Writing the header may change the stream's time base, so packet times are converted
            // from the encoder's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for the
            // next receive.
            if (int written = av_interleaved_write_frame(format, packet); written < 0) {
                error = "writing failed: " + errorText(written);
                return false;
            }
        }
    }
};

} // namespace

bool writeRingTone(const std::string& path, double seconds, std::string& error)
{
    quietLibav();
    const AVCodec* mp3 = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!mp3) {
        error = "no MP3 encoder";
        return false;
    }
    RingFile file;
    if (int result = avformat_alloc_output_context2(&file.format, nullptr, "mp3", path.c_str()); result < 0) {
        error = "no MP3 output: " + errorText(result);
        return false;
    }
    AVStream* stream = avformat_new_stream(file.format, nullptr);
    file.codec = avcodec_alloc_context3(mp3);
    if (!stream || !file.codec) {
        error = "out of memory";
        return false;
    }
    file.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    file.codec->sample_rate = kRingRate;
    av_channel_layout_default(&file.codec->ch_layout, 1);
    file.codec->bit_rate = 64000;
    file.codec->time_base = AVRational{1, kRingRate};
    if (int result = avcodec_open2(file.codec, mp3, nullptr); result < 0) {
        error = "cannot open the MP3 encoder: " + errorText(result);
        return false;
    }
    // Copied after the encoder is opened, since opening settles values the stream's parameters
    // must carry.
    avcodec_parameters_from_context(stream->codecpar, file.codec);
    stream->time_base = file.codec->time_base;
    if (int result = avio_open(&file.format->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0) {
        error = "cannot write " + path + ": " + errorText(result);
        return false;
    }
    file.opened = true;
    if (int result = avformat_write_header(file.format, nullptr); result < 0) {
        error = "cannot write the header: " + errorText(result);
        return false;
    }
    file.frame = av_frame_alloc();
    file.packet = av_packet_alloc();
    if (!file.frame || !file.packet) {
        error = "out of memory";
        return false;
    }
    file.frame->format = file.codec->sample_fmt;
    file.frame->sample_rate = kRingRate;
    av_channel_layout_copy(&file.frame->ch_layout, &file.codec->ch_layout);
    file.frame->nb_samples = file.codec->frame_size;
    if (av_frame_get_buffer(file.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    // Fractions of a second are dropped: 2.7 gives 2 * 44100 = 88200 samples, and anything from 0
    // up to 1 gives none.
    const int64_t total = int64_t(std::floor(seconds)) * kRingRate;
    for (int64_t at = 0; at < total; at += file.codec->frame_size) {
        // The encoder may still refer to the last block's buffer; this gives the frame its own
        // copy in that case, so filling it cannot alter queued sound.
        if (av_frame_make_writable(file.frame) < 0) {
            error = "audio frame not writable";
            return false;
        }
        float* out = reinterpret_cast<float*>(file.frame->data[0]);
        // The last block is filled up with silence: with a frame size of 1152, 88200 samples take
        // 77 blocks, the last holding 648 samples and 504 zeros.
        for (int i = 0; i < file.codec->frame_size; ++i)
            out[i] = at + i < total ? ringSample(at + i) : 0.0f;
        // Counted in samples, which matches the encoder's time base of 1/44100.
        file.frame->pts = at;
        if (!file.send(file.frame, stream, error))
            return false;
    }
    if (!file.send(nullptr, stream, error))
        return false;
    if (int result = av_write_trailer(file.format); result < 0) {
        error = "cannot finish the file: " + errorText(result);
        return false;
    }
    return true;
}

} // namespace platform::av
