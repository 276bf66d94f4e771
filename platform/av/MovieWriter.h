#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::av {

// One picture in planar YUV 4:2:0 (the encoder's own layout), width and height even.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v; // rows of width, width / 2 and width / 2 bytes

    static Picture blank(int width, int height);
};

// Writes an MP4 file: H.264 video at a fixed frame rate and, when asked, mono AAC audio.
// Frames and samples are appended in order; their times follow from their counts. Nothing
// is usable until finish() succeeds: a writer dropped before that leaves no file. Files it
// makes are private to the user (0600).
class MovieWriter {
public:
    struct Options {
        int width = 0;
        int height = 0;
        int fps = 30;
        bool audio = true;
        int sampleRate = 44100;
        // The display rotation players apply (clockwise degrees: 0, 90, 180, 270), as a camera
        // held upright records a landscape sensor with a quarter turn.
        int rotationDegrees = 0;
        // An existing file is replaced; when false it is refused, as a camera refuses to record
        // over a file.
        bool replaceExisting = true;
    };

    // Null with the reason in error when the file cannot be made.
    static std::unique_ptr<MovieWriter> create(const std::string& path, const Options& options, std::string& error);
    ~MovieWriter();

    bool writeFrame(const Picture& picture);
    // Samples at the options' rate, −32768..32767; ignored when the movie has no audio.
    bool writeAudio(const int16_t* samples, size_t count);
    // Flushes the encoders and closes the file; false with the reason when anything failed.
    bool finish(std::string& error);

    const Options& options() const { return options_; }
    int64_t framesWritten() const { return frames_; }

private:
    struct Codec;
    // Frames encoded once that a writer copies instead of encoding its own (generated movies).
    struct EncodedLoop;
    friend bool writeGeneratedMovie(const std::string&, const Options&, double, std::string&, uint8_t);

    MovieWriter() = default;
    static std::unique_ptr<MovieWriter> open(const std::string& path, const Options& options,
        std::shared_ptr<const EncodedLoop> loop, std::string& error);
    static std::shared_ptr<const EncodedLoop> generatedLoop(const Options& options, uint8_t hue, std::string& error);
    // Appends the loop's next frame; the loop starts over at its end.
    bool writeLoopFrame();

    Options options_;
    std::string path_;
    std::unique_ptr<Codec> codec_;
    std::shared_ptr<const EncodedLoop> loop_;
    int64_t frames_ = 0;
    bool madeFile_ = false; // only a file this writer made is removed when it fails
    bool failed_ = false;
    bool finished_ = false;
};

// Generated content, for the capture stand-in and the sample media: a picture that changes
// every frame (moving colour bands and a counter stripe) and a steady tone.
void drawTestPicture(Picture& picture, int64_t frameIndex, uint8_t hue = 0);
void makeTone(std::vector<int16_t>& samples, int64_t firstSample, size_t count, int sampleRate, double hertz = 440.0);

// A whole generated movie of the given length (whole frames; less than one frame is no movie);
// false with the reason when it could not be written. Its pictures are the first third of a
// second's, over and over: they are encoded once per size and hue and kept, so long movies cost
// little.
bool writeGeneratedMovie(const std::string& path, const MovieWriter::Options& options, double seconds,
    std::string& error, uint8_t hue = 0);

} // namespace platform::av
