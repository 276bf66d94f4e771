#pragma once

#include <memory>
#include <string>

namespace platform {

class AudioPlayer;
class Timer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // The sound played to its end (after its repeats).
    virtual void audioPlayerDidFinishPlayingSuccessfully(AudioPlayer& player, bool flag) {}
    // The sound broke off where the file's data could not be decoded; it has stopped there.
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& player, const std::string& error) {}
};

// Plays a sound file, or sound bytes held in memory, on the main loop's clock for its real
// length: what its decoder gets out of the file (FFmpeg), to the sample. A file whose data stops
// decoding part way plays up to there and then reports the decode error instead of its end.
// It repeats as many times as asked (−1: without end). While it plays, the installed
// AudioOutput (if any) plays its sound. Main thread only.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Null with the reason in error when the file is missing or holds no sound that decodes.
    static std::shared_ptr<AudioPlayer> initWithContentsOfURL(const std::string& pathOrFileURL, std::string& error);
    // Null with the reason in error when the bytes hold no sound that decodes.
    static std::shared_ptr<AudioPlayer> initWithData(const std::string& bytes, std::string& error);
    ~AudioPlayer();

    int numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int loops) { loops_ = loops; }
    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Seconds of sound, up to a decode error.
    double duration() const { return duration_; }
    // The file played (for bytes, the file they are kept in).
    const std::string& url() const { return path_; }

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    // Stops where it stands, as a pause does; no delegate call follows.
    void stop();
    bool isPlaying() const { return ending_ != nullptr; }
    // Seconds played of the current round.
    double currentTime() const;

private:
    AudioPlayer() = default;
    static std::shared_ptr<AudioPlayer> measured(const std::string& path, bool ownsFile, std::string& error);
    void reachedEnd();
    void silence();

    std::string path_;
    bool ownsFile_ = false;
    double duration_ = 0;
    // Empty when the whole file decodes.
    std::string decodeError_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    int loops_ = 0;
    int played_ = 0;
    double position_ = 0;
    double startedAt_ = 0;
    std::shared_ptr<Timer> ending_;
    uint64_t soundId_ = 0;
};

} // namespace platform
