#pragma once

#include "platform/av/MediaProbe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;
class Timer;
class URLConnection;

namespace av {
class FrameDecoder;
class OpenedMovie;
}

// What a playback engine tells its owner, always on the main loop and never inside the call
// that caused it.
class PlaybackEngineListener {
public:
    virtual ~PlaybackEngineListener() = default;

    // Bytes of the source arrived: the part of the whole that is here (0 to 1); a local file is
    // here whole once it is measured.
    virtual void playbackLoaded(double fraction) {}
    // The source is here and measured: the duration and the picture size are known.
    virtual void playbackReady() {}
    // The source cannot be played (a PlaybackEngine::Error); nothing more follows.
    virtual void playbackFailed(int code) {}
    // Each whole second of play, the new position.
    virtual void playbackTime(int64_t second) {}
    // The position reached the end; the engine stands there, paused.
    virtual void playbackEnded() {}
};

// One media source played on the main loop's clock: a local file (a path or a file URL) or an
// http(s) URL, which is downloaded first, the progress following the bytes received. Once the
// whole file is here its length and picture are read from the file itself (FFmpeg); a source
// that is missing, refused, not a movie or cut short fails. Playing moves the position one
// second per second of the clock; while it plays, the installed AudioOutput (if any) plays its
// sound from where it stands. Main thread only.
//
// What a server may send is bounded: a download stops at the "video_size_limit" setting (a
// longer announced length is refused at once), a source not playable within the
// "video_deadline" setting (seconds on the loop's clock) fails, and so does a movie whose
// picture claims more pixels than the budget (av::videoPixelLimit). A download is written to a
// private (0600) part file named after the process; the part files of a process that is gone
// are removed when the first engine of the next one is made.
class PlaybackEngine : public std::enable_shared_from_this<PlaybackEngine> {
public:
    enum Error : int {
        UnsupportedSource = -1100, // neither http, https nor a local file
        SourceNotFound = -1101,    // no such file, or the server answered an error status
        ConnectionFailed = -1102,  // the download broke off
        Unreadable = -1103,        // not a movie, or a movie cut short
        TooLarge = -1104,          // the download passed the size limit
        TimedOut = -1105,          // nothing playable before the deadline
        TooManyPixels = -1106,     // a picture above the pixel budget
    };

    static std::shared_ptr<PlaybackEngine> create(std::weak_ptr<PlaybackEngineListener> listener);
    ~PlaybackEngine();

    // Starts over with a source. With a cache folder, a download is kept there under a name
    // made from its URL and a later load of that URL reads it from there; without one the
    // download lives in a temporary file until the next load or unload.
    void load(const std::string& source, const std::string& cacheFolder = {});
    // Drops the source: loading stops, the clock stops, no callback follows.
    void unload();

    // Only a ready source plays; play() before that does nothing, and at the end starts over.
    void play();
    void pause();
    // Moves to the second, kept within 0 and the duration; a running clock counts on from there.
    void seek(int64_t second);

    bool isLoading() const { return loading_ != nullptr; }
    bool isReady() const { return info_.has_value(); }
    bool isRunning() const { return tick_ != nullptr; }
    int64_t currentTime() const { return position_; }
    // The position to the frame: within the second under way, as far as the clock has gone.
    double playbackTime() const;
    // Whole seconds (rounded), 0 until ready.
    int64_t duration() const;
    const std::optional<av::MediaInfo>& info() const { return info_; }
    const std::string& source() const { return source_; }
    // The local file being played, once it is here.
    const std::string& mediaPath() const { return mediaPath_; }

    // The picture at the playing position (to the movie's frame) is decoded off the main loop
    // for whoever shows it, to fit the box asked for last (the screen's pixels until a layer
    // asks); each ask brings the current frame, and a draw shows the last one ready. Null until
    // one is.
    void wantFrames(int maxPixelWidth, int maxPixelHeight);
    const std::shared_ptr<Image>& frame() const;
    const std::shared_ptr<av::FrameDecoder>& frameDecoder() const { return frames_; }
    // Engines whose clock runs now.
    static int runningCount();

    // Whether the source names something an engine can try: an http(s) URL, a file URL or a path.
    static bool isPlayableSource(const std::string& source);
    // The local path of a file URL or a path; empty for anything else.
    static std::string localPathOf(const std::string& source);
    // Where a download lives until the next load when no cache folder is given.
    static std::string temporaryFolder();
    // The folder the player core keeps its downloads in.
    static std::string defaultCacheFolder();
    // Removes the part files (and temporary downloads) in the folder that belong to processes
    // that are gone.
    static void removeLeftoverDownloads(const std::string& folder);
    // Tests: the next engine made looks for leftovers again, as the first of a new run does.
    static void resetForTesting();

private:
    class Download;
    friend class Download;

    explicit PlaybackEngine(std::weak_ptr<PlaybackEngineListener> listener) : listener_(std::move(listener)) {}
    std::shared_ptr<PlaybackEngineListener> listener() const { return listener_.lock(); }
    // Runs on a later turn of the loop, unless the source changed meanwhile.
    void later(void (PlaybackEngine::*step)());
    void measure();
    void failUnsupported();
    void fail(int code);
    void loaded(double fraction);
    void downloadFinished(const std::string& partPath);
    void startClock();
    void onTick();
    void removeTemporaryFile();
    void armDeadline();
    void stopDeadline();
    // A movie just opened from the file is decoded from as it is.
    void requestFrame(std::shared_ptr<av::OpenedMovie> opened = nullptr);

    std::weak_ptr<PlaybackEngineListener> listener_;
    uint64_t generation_ = 0;
    std::string source_;
    std::string mediaPath_;
    std::string temporaryPath_;
    bool dropAfterFailure_ = false; // a cached download that turned out unreadable
    bool downloaded_ = false;
    std::shared_ptr<URLConnection> loading_;
    std::optional<av::MediaInfo> info_;
    int64_t position_ = 0;
    std::shared_ptr<Timer> tick_;
    std::shared_ptr<Timer> deadline_;
    std::shared_ptr<av::FrameDecoder> frames_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    // When the second under way began, on the main loop's clock.
    double secondStartedAt_ = 0;
    // Names this engine's sound to the audio output, once it first plays.
    uint64_t soundId_ = 0;
};

} // namespace platform
