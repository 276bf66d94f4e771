/*
 * Encodes pictures and sound into an MP4 file through FFmpeg, and generates test movies. A writer
 * passes frames and samples to its Codec, which encodes them, rescales the packet times and hands
 * them to the muxer; finish drains the encoders and writes the trailer. Generated movies take a
 * shorter path: generatedLoop encodes a few pictures once and caches them, and writeLoopFrame
 * copies those packets under new times. A failure while encoding or writing sets failed_, after
 * which the writer accepts no more frames and finish deletes the file.
 */
#include "platform/av/MovieWriter.h"

#include "platform/av/Libav.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::av {

// Fills the planes with black in limited-range YUV: luma 16 and neutral chroma 128. Chroma is
// halved in both directions, so a 4 by 2 picture has 8 luma bytes and 2 in each chroma plane.
Picture Picture::blank(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.y.assign(size_t(width) * height, 16);
    picture.u.assign(size_t(width / 2) * (height / 2), 128);
    picture.v.assign(size_t(width / 2) * (height / 2), 128);
    return picture;
}

// FFmpeg state of one open file. The video encoder and its frame stay null in a writer that copies
// an EncodedLoop, and the audio members stay null in a movie without sound; other methods test
// these pointers to choose their path. Destroying it closes the file but writes no trailer, so
// finish must do that first.
struct MovieWriter::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> pendingAudio; // samples waiting for a whole encoder frame
    int64_t audioSamples = 0;
    bool headerWritten = false;

    ~Codec()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame (null: flush) and writes every packet the encoder has ready.
    bool encode(AVCodecContext* context, AVStream* stream, AVFrame* input, std::string& error)
    {
        if (int result = avcodec_send_frame(context, input); result < 0) {
            error = "encoding failed: " + errorText(result);
            return false;
        }
        for (;;) {
            // One frame may yield no packet or several. EAGAIN means the encoder wants more input,
            // and EOF that a flush is complete; both end the call normally.
            int result = avcodec_receive_packet(context, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                error = "encoding failed: " + errorText(result);
                return false;
            }
            // The encoder counts in its own units and the muxer may have picked others when the
            // header was written. At 30 fps, frame 30 becomes 15360 in a stream with a time base
            // of 1/15360.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's contents and leaves it blank, so the same packet serves the
            // next round.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0) {
                error = "writing failed: " + errorText(result);
                return false;
            }
        }
    }

    // Cuts the pending samples into the encoder's fixed frame size and keeps the remainder for the
    // next call. With a frame size of 1024, 2500 pending samples give two frames and leave 452.
    // Only finish passes flushPartial, which sends those 452 as a last short frame at time 2048.
    bool encodeAudioFrames(bool flushPartial, std::string& error)
    {
        const size_t frameSize = size_t(audio->frame_size);
        while (pendingAudio.size() >= frameSize || (flushPartial && !pendingAudio.empty())) {
            const size_t count = std::min(frameSize, pendingAudio.size());
            // The encoder may still hold a reference to the previous buffer; this gives the frame
            // its own copy before it is overwritten.
            if (av_frame_make_writable(audioFrame) < 0) {
                error = "audio frame not writable";
                return false;
            }
            float* out = reinterpret_cast<float*>(audioFrame->data[0]);
            std::copy_n(pendingAudio.begin(), count, out);
            std::fill(out + count, out + frameSize, 0.0f);
            pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + long(count));
            // A short last frame says so, so the sound ends where its samples do.
            audioFrame->nb_samples = int(count);
            // Audio time is a running count of samples, matching the encoder's time base of one
            // over the sample rate.
            audioFrame->pts = audioSamples;
            audioSamples += int64_t(count);
            if (!encode(audio, audioStream, audioFrame, error))
                return false;
        }
        return true;
    }
};

namespace {

// The one H.264 set-up of every movie we write, so that frames encoded once can be copied into
// another writer's file: a key frame every second and no reordering.
AVCodecContext* openH264(const MovieWriter::Options& options, std::string& error, int threads = 0)
{
    // Prefers libx264, whose private options are set below, and otherwise takes whichever H.264
    // encoder FFmpeg offers. The results of those settings are not checked, so an encoder without
    // them keeps its defaults.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264) {
        error = "no H.264 encoder";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(h264);
    context->width = options.width;
    context->height = options.height;
    context->time_base = AVRational{1, options.fps};
    context->framerate = AVRational{options.fps, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = options.fps;
    // Without B-frames, packets come out in display order, and writeLoopFrame relies on this when
    // it gives a packet one number for both its times.
    context->max_b_frames = 0;
    // Zero leaves the number of threads to the encoder.
    context->thread_count = threads;
    // MP4 keeps the parameter sets in the track header.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "crf", "30", 0);
    if (int result = avcodec_open2(context, h264, nullptr); result < 0) {
        error = "cannot open the H.264 encoder: " + errorText(result);
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Makes the file private to the user before the muxer opens it; refuses an existing file when
// asked to.
bool makePrivateFile(const std::string& path, bool replaceExisting, std::string& error)
{
    // O_EXCL makes the existence check and the creation a single step, failing with EEXIST. The
    // mode passed to open applies only to a newly created file, so an existing one that is
    // truncated gets its 0600 from the fchmod that follows.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replaceExisting ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        error = (errno == EEXIST ? "the file exists: " : "cannot create " ) + path + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

} // namespace

// Compressed pictures shared between writers through pointers to const. It owns its packets and
// the codec parameters, which must go together: the parameters hold the headers needed to decode
// the packets.
struct MovieWriter::EncodedLoop {
    AVCodecParameters* parameters = nullptr;
    std::vector<AVPacket*> packets; // one per frame, in order; the first is a key frame

    ~EncodedLoop()
    {
        for (AVPacket*& packet : packets)
            av_packet_free(&packet);
        avcodec_parameters_free(&parameters);
    }
};

std::unique_ptr<MovieWriter> MovieWriter::create(const std::string& path, const Options& options, std::string& error)
{
    return open(path, options, nullptr, error);
}

std::unique_ptr<MovieWriter> MovieWriter::open(const std::string& path, const Options& options,
    std::shared_ptr<const EncodedLoop> loop, std::string& error)
{
    quietLibav();
    // Chroma planes hold half the width and height, so odd sizes are refused, as is a frame rate
    // that could not form a time base.
    if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2 || options.fps <= 0) {
        error = "bad movie size";
        return nullptr;
    }
    // From here an early return destroys the writer, and its destructor releases whatever was set
    // up. madeFile_ remains false until makePrivateFile succeeds, so an existing file that was
    // refused is left in place.
    std::unique_ptr<MovieWriter> writer(new MovieWriter);
    writer->options_ = options;
    writer->path_ = path;
    writer->loop_ = loop;
    writer->codec_ = std::make_unique<Codec>();
    Codec& c = *writer->codec_;

    if (int result = avformat_alloc_output_context2(&c.format, nullptr, "mp4", path.c_str()); result < 0) {
        error = "no mp4 muxer: " + errorText(result);
        return nullptr;
    }

    c.videoStream = avformat_new_stream(c.format, nullptr);
    // A loop brings its own track description, so no H.264 encoder is opened. The null c.video
    // then makes writeFrame refuse pictures and finish skip the video flush.
    if (loop) {
        avcodec_parameters_copy(c.videoStream->codecpar, loop->parameters);
    } else {
        c.video = openH264(options, error);
        if (!c.video)
            return nullptr;
        avcodec_parameters_from_context(c.videoStream->codecpar, c.video);
    }
    c.videoStream->time_base = AVRational{1, options.fps};
    c.videoStream->avg_frame_rate = AVRational{options.fps, 1};
    // Whole turns need no matrix. Otherwise it has to be attached before the header is written.
    if (options.rotationDegrees % 360) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(c.videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
        // FFmpeg reads this matrix back as minus the angle set: a phone's portrait recording, which
        // players turn a quarter clockwise, reads -90.
        if (matrix)
            av_display_rotation_set(matrix, double(options.rotationDegrees));
    }

    if (options.audio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) {
            error = "no AAC encoder";
            return nullptr;
        }
        c.audioStream = avformat_new_stream(c.format, nullptr);
        c.audio = avcodec_alloc_context3(aac);
        c.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c.audio->sample_rate = options.sampleRate;
        av_channel_layout_default(&c.audio->ch_layout, 1);
        c.audio->bit_rate = 64000;
        c.audio->time_base = AVRational{1, options.sampleRate};
        c.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int result = avcodec_open2(c.audio, aac, nullptr); result < 0) {
            error = "cannot open the AAC encoder: " + errorText(result);
            return nullptr;
        }
        avcodec_parameters_from_context(c.audioStream->codecpar, c.audio);
        c.audioStream->time_base = c.audio->time_base;
        c.audioFrame = av_frame_alloc();
        c.audioFrame->format = c.audio->sample_fmt;
        c.audioFrame->sample_rate = c.audio->sample_rate;
        av_channel_layout_copy(&c.audioFrame->ch_layout, &c.audio->ch_layout);
        // The encoder sets its frame size when it is opened, so this buffer can be sized only
        // after that.
        c.audioFrame->nb_samples = c.audio->frame_size;
        if (av_frame_get_buffer(c.audioFrame, 0) < 0) {
            error = "no audio frame";
            return nullptr;
        }
    }

    c.packet = av_packet_alloc();
    if (c.video) {
        c.frame = av_frame_alloc();
        c.frame->format = c.video->pix_fmt;
        c.frame->width = options.width;
        c.frame->height = options.height;
        if (av_frame_get_buffer(c.frame, 0) < 0) {
            error = "no video frame";
            return nullptr;
        }
    }
    if (!c.packet) {
        error = "no packet";
        return nullptr;
    }

    // Comes after the encoder set-up, so that bad options or a lacking encoder do not truncate an
    // existing file. avio_open then reopens the path, which keeps the file's mode.
    if (!makePrivateFile(path, options.replaceExisting, error))
        return nullptr;
    writer->madeFile_ = true;
    if (int result = avio_open(&c.format->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0) {
        error = "cannot open " + path + ": " + errorText(result);
        return nullptr;
    }
    AVDictionary* muxerOptions = nullptr;
    // Has the muxer move the index to the front of the file when the trailer is written, so
    // playback can start before the whole file has been read.
    av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    const int result = avformat_write_header(c.format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0) {
        error = "cannot write the header: " + errorText(result);
        return nullptr;
    }
    c.headerWritten = true;
    return writer;
}

// Does nothing after finish, which has already kept or removed the file. Otherwise the codec goes
// first, closing the file before it is deleted.
MovieWriter::~MovieWriter()
{
    if (!finished_ && codec_) {
        codec_.reset();
        if (madeFile_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
}

bool MovieWriter::writeFrame(const Picture& picture)
{
    // finished_ must be tested before codec_ is used, because finish resets that pointer. A
    // picture of the wrong size is refused without setting failed_, so the writer can carry on.
    if (failed_ || finished_ || !codec_->video || picture.width != options_.width || picture.height != options_.height)
        return false;
    Codec& c = *codec_;
    // The encoder may still be reading the last frame's buffer. The comma expression in the return
    // below records the failure and then yields false.
    if (av_frame_make_writable(c.frame) < 0)
        return failed_ = true, false;
    // Rows are copied one at a time because FFmpeg may pad them: linesize can be larger than the
    // width, while Picture's rows are packed.
    const int w = picture.width, h = picture.height;
    for (int row = 0; row < h; ++row)
        std::copy_n(&picture.y[size_t(row) * w], w, c.frame->data[0] + row * c.frame->linesize[0]);
    for (int row = 0; row < h / 2; ++row) {
        std::copy_n(&picture.u[size_t(row) * (w / 2)], w / 2, c.frame->data[1] + row * c.frame->linesize[1]);
        std::copy_n(&picture.v[size_t(row) * (w / 2)], w / 2, c.frame->data[2] + row * c.frame->linesize[2]);
    }
    // The frame number is the time, in units of one over the frame rate: frame 45 at 30 fps is
    // shown at 1.5 seconds.
    c.frame->pts = frames_;
    std::string error;
    if (!c.encode(c.video, c.videoStream, c.frame, error))
        return failed_ = true, false;
    ++frames_;
    return true;
}

// Converts to the encoder's float format, where -32768 becomes -1.0 and 16384 becomes 0.5. Blocks
// may have any length, since samples short of a whole encoder frame wait in pendingAudio.
bool MovieWriter::writeAudio(const int16_t* samples, size_t count)
{
    if (failed_ || finished_)
        return false;
    if (!options_.audio)
        return true;
    Codec& c = *codec_;
    c.pendingAudio.reserve(c.pendingAudio.size() + count);
    for (size_t i = 0; i < count; ++i)
        c.pendingAudio.push_back(float(samples[i]) / 32768.0f);
    std::string error;
    if (!c.encodeAudioFrames(false, error))
        return failed_ = true, false;
    return true;
}

// May be called once, whether or not it succeeds; a second call is refused. After an earlier
// failure it skips the flushing and only closes and deletes the file.
bool MovieWriter::finish(std::string& error)
{
    if (finished_) {
        error = "already finished";
        return false;
    }
    Codec& c = *codec_;
    bool ok = !failed_;
    if (!ok)
        error = "an earlier frame failed";
    // The remaining samples go in before the null frame, as an encoder takes no more input once it
    // is flushed. Both encoders must be drained before the trailer, which is written from the
    // packets the muxer has received.
    if (ok && c.audio)
        ok = c.encodeAudioFrames(true, error) && c.encode(c.audio, c.audioStream, nullptr, error);
    if (ok && c.video)
        ok = c.encode(c.video, c.videoStream, nullptr, error);
    if (ok) {
        if (int result = av_write_trailer(c.format); result < 0) {
            error = "cannot finish the file: " + errorText(result);
            ok = false;
        }
    }
    // Closes the file, so that it is complete on return, or can be removed below.
    codec_.reset();
    finished_ = true;
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    return ok;
}

// Draws luma bands, a counter stripe and a chroma gradient into a picture already sized by its
// caller. The result depends only on the size, the frame index and the hue, which is what lets
// generatedLoop cache by them.
void drawTestPicture(Picture& picture, int64_t frameIndex, uint8_t hue)
{
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0)
        return;
    // Bands slide one band width a second at 30 fps, so consecutive frames differ everywhere.
    // Every row is the same but the stripe's, so the first is copied down.
    const int band = std::max(2, w / 8);
    // At width 640 a band is 80 wide, so frame 15 shifts by 40 and frame 30 by 80. The remainder
    // wraps after eight bands, where the pattern repeats. Luma then runs from 40 to 215 in steps
    // of 25.
    const int shift = int((frameIndex * band) / 30 % (band * 8));
    uint8_t* first = picture.y.data();
    for (int col = 0; col < w; ++col)
        first[col] = uint8_t(40 + ((col + shift) / band % 8) * 25);
    for (int row = 1; row < h; ++row)
        std::copy_n(first, w, &picture.y[size_t(row) * w]);
    // A stripe along the top whose length counts the frames within each second.
    const int stripe = std::max(2, h / 20);
    // At width 640, frame 0 fills 21 columns, frame 14 fills 320 and frame 29 the full row; frame
    // 30 starts again.
    const int length = int((frameIndex % 30 + 1) * w / 30);
    for (int row = 0; row < stripe && row < h; ++row)
        std::fill_n(&picture.y[size_t(row) * w], length, uint8_t(235));
    // Colour: blue-difference across, red-difference down.
    const int cw = w / 2, ch = h / 2;
    // With hue 0, blue-difference runs from 64 at the left to about 191 at the right. Larger hues
    // wrap around in the byte, which shifts the colours without going out of range.
    for (int col = 0; col < cw; ++col)
        picture.u[size_t(col)] = uint8_t(hue + 64 + (col * 128) / std::max(1, cw));
    for (int row = 1; row < ch; ++row)
        std::copy_n(picture.u.data(), cw, &picture.u[size_t(row) * cw]);
    for (int row = 0; row < ch; ++row)
        std::fill_n(&picture.v[size_t(row) * cw], cw, uint8_t(255 - hue - (row * 128) / std::max(1, ch)));
}

// Computes the phase from the absolute sample index, so blocks made one after another join without
// a click when firstSample continues the count. The peak of 8000 is about a quarter of full scale:
// at 44100 Hz and 440 Hz, sample 25 is close to the first crest.
void makeTone(std::vector<int16_t>& samples, int64_t firstSample, size_t count, int sampleRate, double hertz)
{
    samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(firstSample + int64_t(i)) / sampleRate;
        samples[i] = int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * hertz * t)));
    }
}

bool MovieWriter::writeLoopFrame()
{
    if (failed_ || finished_ || !loop_ || loop_->packets.empty())
        return false;
    Codec& c = *codec_;
    // With ten packets in the loop, frame 23 copies packet 3. Starting over is decodable because
    // packet 0 is a key frame.
    const AVPacket* source = loop_->packets[size_t(frames_ % int64_t(loop_->packets.size()))];
    // Shares the compressed bytes by reference but gives c.packet its own fields, so the times set
    // below do not alter the cached packet that other writers use.
    if (av_packet_ref(c.packet, source) < 0)
        return failed_ = true, false;
    c.packet->pts = c.packet->dts = frames_;
    c.packet->duration = 1;
    av_packet_rescale_ts(c.packet, AVRational{1, options_.fps}, c.videoStream->time_base);
    c.packet->stream_index = c.videoStream->index;
    if (av_interleaved_write_frame(c.format, c.packet) < 0)
        return failed_ = true, false;
    ++frames_;
    return true;
}

// Returns the cached loop for a size, frame rate and hue, encoding it on first use. Sound, sample
// rate and rotation are left out of the key because they do not affect the encoded pictures. Loops
// stay cached until the program ends; a failed attempt is not stored, so the next call tries
// again.
std::shared_ptr<const MovieWriter::EncodedLoop> MovieWriter::generatedLoop(const Options& options, uint8_t hue,
    std::string& error)
{
    using Key = std::tuple<int, int, int, uint8_t>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const EncodedLoop>> loops;
    const Key key{options.width, options.height, options.fps, hue};
    // A third of a second, encoded on one thread: cheap even at full size.
    const int loopFrames = std::max(1, options.fps / 3);
    // Held while encoding as well, so a second caller asking for the same loop waits and then
    // finds it instead of encoding it again.
    std::lock_guard lock(mutex);
    if (auto found = loops.find(key); found != loops.end())
        return found->second;

    quietLibav();
    AVCodecContext* encoder = openH264(options, error, 1);
    if (!encoder)
        return nullptr;
    auto loop = std::make_shared<EncodedLoop>();
    loop->parameters = avcodec_parameters_alloc();
    avcodec_parameters_from_context(loop->parameters, encoder);
    AVFrame* frame = av_frame_alloc();
    frame->format = encoder->pix_fmt;
    frame->width = options.width;
    frame->height = options.height;
    bool ok = av_frame_get_buffer(frame, 0) >= 0;
    Picture picture = Picture::blank(options.width, options.height);
    // Sends one frame, or null to drain the encoder, and stores what comes out. Each packet is
    // newly allocated because the loop keeps it; the last one allocated receives nothing and is
    // freed.
    auto collect = [&](AVFrame* input) {
        if (avcodec_send_frame(encoder, input) < 0)
            return false;
        for (;;) {
            AVPacket* packet = av_packet_alloc();
            const int result = avcodec_receive_packet(encoder, packet);
            if (result < 0) {
                av_packet_free(&packet);
                return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
            }
            loop->packets.push_back(packet);
        }
    };
    for (int index = 0; ok && index < loopFrames; ++index) {
        drawTestPicture(picture, index, hue);
        ok = av_frame_make_writable(frame) >= 0;
        for (int row = 0; ok && row < options.height; ++row)
            std::copy_n(&picture.y[size_t(row) * options.width], options.width, frame->data[0] + row * frame->linesize[0]);
        for (int row = 0; ok && row < options.height / 2; ++row) {
            const size_t at = size_t(row) * (options.width / 2);
            std::copy_n(&picture.u[at], options.width / 2, frame->data[1] + row * frame->linesize[1]);
            std::copy_n(&picture.v[at], options.width / 2, frame->data[2] + row * frame->linesize[2]);
        }
        frame->pts = index;
        ok = ok && collect(frame);
    }
    // Fetches packets the encoder still holds back, without which the count checked below could
    // fall short.
    ok = ok && collect(nullptr);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    // writeLoopFrame needs one packet per picture and a key frame to restart on. loopFrames is at
    // least 1, so the count test also guards front() against an empty list. On failure the loop's
    // destructor frees its packets.
    if (!ok || int(loop->packets.size()) != loopFrames || !(loop->packets.front()->flags & AV_PKT_FLAG_KEY)) {
        error = "the generated pictures could not be encoded";
        return nullptr;
    }
    loops[key] = loop;
    return loop;
}

bool writeGeneratedMovie(const std::string& path, const MovieWriter::Options& options, double seconds,
    std::string& error, uint8_t hue)
{
    // Rounds to the nearest frame: at 30 fps, 0.5 seconds is 15 frames, while 0.01 seconds rounds
    // to none and is refused.
    const int64_t frames = std::llround(seconds * options.fps);
    if (frames < 1) {
        error = "no frame to write";
        return false;
    }
    auto loop = MovieWriter::generatedLoop(options, hue, error);
    if (!loop)
        return false;
    auto writer = MovieWriter::open(path, options, loop, error);
    if (!writer)
        return false;
    std::vector<int16_t> tone;
    int64_t samplesWritten = 0;
    for (int64_t frame = 0; frame < frames; ++frame) {
        // Returning early drops the unfinished writer, whose destructor deletes the partial file.
        if (!writer->writeLoopFrame()) {
            error = "a frame could not be written";
            return false;
        }
        if (options.audio) {
            // Counts the samples due from the start rather than adding a rounded amount per frame,
            // so sound does not drift from the picture. At 44100 Hz and 24 fps the frames get 1837
            // and 1838 samples in turn, averaging 1837.5.
            const int64_t due = (frame + 1) * options.sampleRate / options.fps;
            makeTone(tone, samplesWritten, size_t(due - samplesWritten), options.sampleRate);
            // The result can be ignored here: a failure sets failed_, which makes the next
            // writeLoopFrame or finish return false.
            writer->writeAudio(tone.data(), tone.size());
            samplesWritten = due;
        }
    }
    return writer->finish(error);
}

} // namespace platform::av
