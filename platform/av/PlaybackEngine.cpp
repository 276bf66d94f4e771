/*
 * Plays one movie at a time from a local path or an http(s) URL and tells a listener how it goes.
 * Loading first clears the old movie, then either measures a local or cached file or downloads to
 * a part file that is renamed and measured. Once measured, a one-second timer moves the position,
 * asks for frames and reports the time, while the sound is started and stopped with that timer.
 * Unloading and failing raise generation_, and posted steps, downloads and deadlines compare it
 * with the value they began with, so stale ones do nothing.
 */
#include "platform/av/PlaybackEngine.h"

#include "platform/av/FrameDecoder.h"
#include "platform/av/OpenedMovie.h"
#include "platform/av/AudioOutput.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr double kDefaultSizeLimit = 512.0 * 1024 * 1024;
constexpr double kDefaultDeadline = 30;

bool isHttp(const std::string& source) { return source.starts_with("http://") || source.starts_with("https://"); }

// The file name a download keeps: a digest of the URL, with the URL's own extension when it has
// a plain one.
std::string cachedName(const std::string& url)
{
    // The query and fragment are cut only to find the extension: "a.mov?x=1" gives "mov". The
    // digest still takes the whole URL, so two queries on one path get separate files.
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string extension = FileManager::pathExtension(FileManager::lastPathComponent(path));
    bool plain = !extension.empty() && extension.size() <= 5;
    for (char c : extension)
        plain = plain && std::isalnum(static_cast<unsigned char>(c));
    return md5Hex(url) + "." + (plain ? extension : "mp4");
}

// "<name>.<pid>.part": which process writes it shows in its name.
std::string partPathFor(const std::string& finalPath) { return finalPath + "." + std::to_string(::getpid()) + ".part"; }

// The process a leftover names: a part file's "<name>.<pid>.part", a temporary download's
// "<pid>-<n>-<name>"; 0 for a name of neither kind.
pid_t ownerOf(const std::string& name, bool temporary)
{
    // "x.mp4.812.part" gives 812, and so does "812-3-x.mp4" in the temporary folder. More than
    // nine digits are turned down so that the number fits a pid_t.
    std::string digits;
    if (name.ends_with(".part")) {
        const std::string stem = name.substr(0, name.size() - 5);
        digits = stem.substr(stem.find_last_of('.') + 1);
    } else if (temporary) {
        digits = name.substr(0, name.find('-'));
    }
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return 0;
    return pid_t(std::stol(digits));
}

// Signal 0 delivers nothing and only tests for the process. A refusal for lack of permission still
// means it exists, so only ESRCH counts as gone.
bool isAlive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// One sweep per run is enough, as it looks for files of processes that have ended.
bool leftoversSwept = false;

} // namespace

// A download into a private file, reporting to the engine while the engine still wants it.
class PlaybackEngine::Download : public URLConnectionDelegate {
public:
    // An open that fails leaves file_ at -1; it is not reported here but when closeFile() returns
    // false at the end.
    Download(std::weak_ptr<PlaybackEngine> engine, uint64_t generation, std::string partPath)
        : engine_(std::move(engine)), generation_(generation), partPath_(std::move(partPath)),
          file_(::open(partPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600))
    {
    }
    // Covers cancelled, failed and superseded downloads alike: unless the end was reached, the
    // part file goes with the object.
    ~Download() override
    {
        closeFile();
        if (!finished_)
            FileManager::removeItem(partPath_);
    }

    void didReceiveResponse(const URLResponse& response) override
    {
        status_ = response.statusCode;
        expected_ = response.expectedContentLength;
    }
    void didReceiveData(const std::string& chunk) override
    {
        auto engine = current();
        // The body of an error reply is not movie data, so it is neither written nor counted as
        // progress.
        if (!engine || status_ >= 400)
            return;
        write(chunk);
        received_ += static_cast<long long>(chunk.size());
        if (expected_ > 0)
            engine->loaded(std::min(1.0, double(received_) / double(expected_)));
    }
    void didFinishLoading() override
    {
        auto engine = current();
        if (!engine)
            return;
        // Closed before the engine renames and opens the file, and because a late write error may
        // only show on closing.
        const bool written = closeFile();
        if (status_ >= 400 || !written) {
            engine->fail(status_ >= 400 ? SourceNotFound : ConnectionFailed);
            return;
        }
        // Set before the hand-over, so the destructor leaves the file to the engine.
        finished_ = true;
        // Without a stated length no progress was reported on the way, so the whole is reported
        // once here.
        if (expected_ <= 0)
            engine->loaded(1);
        engine->downloadFinished(partPath_);
    }
    void didFailWithError(const URLError& error) override
    {
        if (auto engine = current())
            engine->fail(error.code == URLError::DataLengthExceedsMaximum ? TooLarge : ConnectionFailed);
    }

private:
    // Null once the engine is gone or has moved on to another load, which makes late network
    // callbacks harmless to the new source.
    std::shared_ptr<PlaybackEngine> current() const
    {
        auto engine = engine_.lock();
        return engine && engine->generation_ == generation_ ? engine : nullptr;
    }
    void write(const std::string& chunk)
    {
        if (file_ >= 0 && !FileManager::writeAll(file_, chunk))
            failed_ = true;
    }
    // Whether every byte made it into the file.
    bool closeFile()
    {
        // Also reached when the destructor closes a second time after a normal finish.
        if (file_ < 0)
            return false;
        const bool closed = ::close(file_) == 0;
        file_ = -1;
        return closed && !failed_;
    }

    std::weak_ptr<PlaybackEngine> engine_;
    uint64_t generation_;
    std::string partPath_;
    int file_;
    bool failed_ = false;
    int status_ = 0;
    long long expected_ = -1;
    long long received_ = 0;
    bool finished_ = false;
};

std::shared_ptr<PlaybackEngine> PlaybackEngine::create(std::weak_ptr<PlaybackEngineListener> listener)
{
    // The first engine of a run clears what a run that was killed left half downloaded.
    if (!leftoversSwept) {
        leftoversSwept = true;
        removeLeftoverDownloads(temporaryFolder());
        removeLeftoverDownloads(defaultCacheFolder());
    }
    auto engine = std::shared_ptr<PlaybackEngine>(new PlaybackEngine(std::move(listener)));
    // Made after construction, which is why unload() tests frames_ before using it.
    engine->frames_ = av::FrameDecoder::create();
    return engine;
}

namespace {

// Engines whose clock runs, for a window that draws each frame while a movie plays.
int runningEngines = 0;

} // namespace

// The steps of unload() that reach outside the object: the connection, the timer with its sound,
// the deadline and the temporary files.
PlaybackEngine::~PlaybackEngine()
{
    if (loading_)
        loading_->cancel();
    pause();
    stopDeadline();
    removeTemporaryFile();
}

std::string PlaybackEngine::temporaryFolder() { return FileManager::stringByAppendingPathComponent(Paths::caches(), "PlaybackTemp"); }

std::string PlaybackEngine::defaultCacheFolder() { return FileManager::stringByAppendingPathComponent(Paths::caches(), "PlayerCache"); }

void PlaybackEngine::removeLeftoverDownloads(const std::string& folder)
{
    const bool temporary = folder == temporaryFolder();
    for (const auto& name : FileManager::subpaths(folder)) {
        const pid_t owner = ownerOf(name, temporary);
        // A finished cache file names no process, gives 0 and stays. Part files of other live
        // processes stay too.
        if (owner > 0 && !isAlive(owner))
            FileManager::removeItem(FileManager::stringByAppendingPathComponent(folder, name));
    }
}

void PlaybackEngine::resetForTesting() { leftoversSwept = false; }

int PlaybackEngine::runningCount() { return runningEngines; }

double PlaybackEngine::playbackTime() const
{
    if (!tick_)
        return double(position_);
    // Within the second under way, as far as the clock has gone.
    const double into = std::clamp(RunLoop::main().uptime() - secondStartedAt_, 0.0, 1.0);
    // The last second may be a short one: in a movie of 4.2 s, half a second after position 4
    // still gives 4.2.
    return std::min(double(position_) + into, info_ ? info_->duration : double(position_));
}

bool PlaybackEngine::isPlayableSource(const std::string& source)
{
    if (isHttp(source))
        return URLConnection::canHandleURL(source);
    return !localPathOf(source).empty();
}

std::string PlaybackEngine::localPathOf(const std::string& source)
{
    if (source.starts_with("file://"))
        return FileManager::pathOfFileURL(source);
    // A colon before the first slash reads as a scheme, so "data:x" is refused, while "/a:b" and
    // "clip.mp4" pass as paths.
    if (source.empty() || source.find("://") != std::string::npos || source.find(':') < source.find('/'))
        return {};
    return source;
}

// Failures and local files are handled in a posted step, so the listener does not hear of them
// before load() has returned.
void PlaybackEngine::load(const std::string& source, const std::string& cacheFolder)
{
    unload();
    source_ = source;
    if (!isPlayableSource(source)) {
        later(&PlaybackEngine::failUnsupported);
        return;
    }
    if (!isHttp(source)) {
        mediaPath_ = localPathOf(source);
        later(&PlaybackEngine::measure);
        return;
    }
    std::string finalPath;
    if (!cacheFolder.empty() && FileManager::createDirectory(cacheFolder)) {
        finalPath = FileManager::stringByAppendingPathComponent(cacheFolder, cachedName(source));
        if (FileManager::fileExists(finalPath)) {
            mediaPath_ = finalPath;
            // A cached file that turns out unreadable is deleted, so that the next load downloads
            // it again instead of failing for good.
            dropAfterFailure_ = true;
            later(&PlaybackEngine::measure);
            return;
        }
    } else {
        // The counter keeps two engines of one process apart when they load the same URL.
        static unsigned counter = 0;
        FileManager::createDirectory(temporaryFolder());
        finalPath = FileManager::stringByAppendingPathComponent(
            temporaryFolder(), std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + cachedName(source));
        temporaryPath_ = finalPath;
    }
    // Nothing exists at this path yet; downloadFinished() moves the part file here.
    mediaPath_ = finalPath;
    URLRequest request;
    request.url = source;
    request.timeoutInterval = 60;
    request.maximumBodyLength = static_cast<long long>(Settings::positiveNumber("video_size_limit", kDefaultSizeLimit));
    // The download holds the engine weakly, and takes the generation that unload() has just set.
    loading_ = URLConnection::start(request, std::make_shared<Download>(weak_from_this(), generation_, partPathFor(finalPath)));
    armDeadline();
}

// A server that sends a byte now and then keeps a connection alive for ever: the source must be
// playable by the deadline, however busy its download.
void PlaybackEngine::armDeadline()
{
    stopDeadline();
    const double seconds = Settings::positiveNumber("video_deadline", kDefaultDeadline);
    // Checks the generation as well as readiness, so an old timer cannot fail a newer load.
    deadline_ = RunLoop::main().performAfterDelay(seconds, [weak = weak_from_this(), generation = generation_] {
        auto engine = weak.lock();
        if (engine && engine->generation_ == generation && !engine->isReady())
            engine->fail(TimedOut);
    });
}

void PlaybackEngine::stopDeadline()
{
    if (deadline_)
        deadline_->invalidate();
    deadline_.reset();
}

void PlaybackEngine::unload()
{
    // Raised before anything is cancelled, so whatever the teardown sets off already counts as
    // stale.
    ++generation_;
    if (loading_) {
        loading_->cancel();
        loading_.reset();
    }
    pause();
    stopDeadline();
    removeTemporaryFile();
    source_.clear();
    mediaPath_.clear();
    dropAfterFailure_ = false;
    downloaded_ = false;
    info_.reset();
    position_ = 0;
    if (frames_)
        frames_->clear();
}

// Runs a step on the main run loop's next turns, dropped if the engine has died or loaded
// something else by then.
void PlaybackEngine::later(void (PlaybackEngine::*step)())
{
    RunLoop::main().post([weak = weak_from_this(), generation = generation_, step] {
        auto engine = weak.lock();
        if (engine && engine->generation_ == generation)
            ((*engine).*step)();
    });
}

void PlaybackEngine::failUnsupported() { fail(UnsupportedSource); }

void PlaybackEngine::downloadFinished(const std::string& partPath)
{
    loading_.reset();
    downloaded_ = true;
    // Renaming within one folder puts the complete file in place in one step, so a reader does not
    // find half a movie under the final name.
    std::rename(partPath.c_str(), mediaPath_.c_str());
    // Only a cache file needs dropping on failure; a temporary one is removed by unload() or the
    // destructor.
    dropAfterFailure_ = temporaryPath_.empty();
    measure();
}

void PlaybackEngine::measure()
{
    if (!FileManager::fileExists(mediaPath_)) {
        fail(SourceNotFound);
        return;
    }
    std::string error;
    // The first picture is decoded from this same open file.
    std::shared_ptr<av::OpenedMovie> movie = av::OpenedMovie::open(mediaPath_, error);
    const std::optional<av::MediaInfo> info = movie ? std::optional(movie->info()) : std::nullopt;
    if (!info || !info->complete || info->duration <= 0 || info->oversized) {
        // The file is closed before it is deleted.
        movie.reset();
        if (dropAfterFailure_)
            FileManager::removeItem(mediaPath_);
        fail(info && info->oversized ? TooManyPixels : Unreadable);
        return;
    }
    stopDeadline();
    // Has to precede requestFrame(), which does nothing without the movie's info.
    info_ = info;
    position_ = 0;
    requestFrame(std::move(movie));
    // A file that was here already is loaded whole at once.
    if (!downloaded_)
        loaded(1);
    // Comes last because the listener may load or unload from inside the call.
    if (auto l = listener())
        l->playbackReady();
}

// Stops the work first and tells the listener second. If the callback loads another source,
// unload() has raised the generation, say from 7 to 8, and it is left alone. Otherwise it is
// raised here, so that callbacks still on their way from the failed load are ignored.
void PlaybackEngine::fail(int code)
{
    const uint64_t generation = generation_;
    if (loading_) {
        loading_->cancel();
        loading_.reset();
    }
    pause();
    stopDeadline();
    if (auto l = listener())
        l->playbackFailed(code);
    // The owner may have loaded something else meanwhile; that one stays.
    if (generation == generation_)
        ++generation_;
}

void PlaybackEngine::loaded(double fraction)
{
    if (auto l = listener())
        l->playbackLoaded(fraction);
}

// Rounded to whole seconds, the unit position_ counts in: 12.6 s gives 13, and 0 stands for
// nothing measured.
int64_t PlaybackEngine::duration() const { return info_ ? int64_t(std::llround(info_->duration)) : 0; }

void PlaybackEngine::play()
{
    if (!isReady() || tick_)
        return;
    // Playing again after the end starts from the beginning.
    if (position_ >= duration())
        position_ = 0;
    startClock();
}

void PlaybackEngine::startClock()
{
    // The timer holds the engine weakly, so a running clock does not keep it alive.
    tick_ = RunLoop::main().scheduleTimer(1, true, [weak = weak_from_this()](Timer&) {
        if (auto engine = weak.lock())
            engine->onTick();
    });
    ++runningEngines;
    secondStartedAt_ = RunLoop::main().uptime();
    // The id is kept across pauses and seeks, so that stop() names the same sound play() started.
    if (!soundId_)
        soundId_ = AudioOutput::nextSoundId();
    if (auto output = AudioOutput::current())
        output->play(soundId_, mediaPath_, double(position_));
}

// The work hangs on tick_, so repeated calls do not lower runningEngines twice.
void PlaybackEngine::pause()
{
    if (tick_) {
        tick_->invalidate();
        tick_.reset();
        --runningEngines;
        if (auto output = AudioOutput::current())
            output->stop(soundId_);
    }
}

void PlaybackEngine::seek(int64_t second)
{
    if (!isReady())
        return;
    position_ = std::clamp<int64_t>(second, 0, duration());
    requestFrame();
    // The next second counts from here; a seek to the end ends the movie at that tick.
    if (tick_) {
        // Restarting replaces the timer and starts the sound again at the new position.
        pause();
        startClock();
    }
}

void PlaybackEngine::wantFrames(int maxPixelWidth, int maxPixelHeight)
{
    frameWidth_ = maxPixelWidth;
    frameHeight_ = maxPixelHeight;
    // The decoder drops an ask for the picture it already has or is making.
    requestFrame();
}

const std::shared_ptr<Image>& PlaybackEngine::frame() const { return frames_->lastFrame(); }

void PlaybackEngine::requestFrame(std::shared_ptr<av::OpenedMovie> opened)
{
    if (frameWidth_ <= 0 || frameHeight_ <= 0 || !info_ || !info_->hasVideo)
        return;
    // The frame showing at the playing position: a window drawing while the movie plays asks
    // for each of them in turn.
    const double fps = info_->fps > 0 ? info_->fps : 30;
    // Rounds down to the start of a frame: at 30 fps, 1.05 s is frame 31.5, so frame 31 at about
    // 1.033 s is asked for. The 1e-6 keeps a time that lies exactly on a frame from slipping to
    // the one before through rounding.
    const double time = std::floor(playbackTime() * fps + 1e-6) / fps;
    frames_->request(mediaPath_, time, frameWidth_, frameHeight_, std::move(opened));
}

void PlaybackEngine::onTick()
{
    // The listener may let go of the last outside reference during a callback; this one keeps the
    // members valid until the tick is done.
    auto keep = shared_from_this();
    position_ = std::min(position_ + 1, duration());
    secondStartedAt_ = RunLoop::main().uptime();
    requestFrame();
    const bool atEnd = position_ >= duration();
    // Paused before the listener hears of it, so a play() from the callback starts a new clock
    // instead of being ignored.
    if (atEnd)
        pause();
    const uint64_t generation = generation_;
    if (auto l = listener())
        l->playbackTime(position_);
    // If the listener loaded or unloaded during playbackTime(), the end belongs to a movie that is
    // gone and is not reported.
    if (atEnd && generation == generation_) {
        if (auto l = listener())
            l->playbackEnded();
    }
}

void PlaybackEngine::removeTemporaryFile()
{
    if (temporaryPath_.empty())
        return;
    FileManager::removeItem(temporaryPath_);
    // The part file is removed by name too, whichever stage the download had reached.
    FileManager::removeItem(partPathFor(temporaryPath_));
    temporaryPath_.clear();
}

} // namespace platform
