#include "platform/av/PlaybackEngine.h"

#include "platform/av/AudioOutput.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace platform {

namespace {

bool isHttp(const std::string& source) { return source.starts_with("http://") || source.starts_with("https://"); }

// The file name a download keeps: a digest of the URL, with the URL's own extension when it has
// a plain one.
std::string cachedName(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string extension = FileManager::pathExtension(FileManager::lastPathComponent(path));
    bool plain = !extension.empty() && extension.size() <= 5;
    for (char c : extension)
        plain = plain && std::isalnum(static_cast<unsigned char>(c));
    return md5Hex(url) + "." + (plain ? extension : "mp4");
}

std::string temporaryFolder() { return FileManager::stringByAppendingPathComponent(Paths::caches(), "PlaybackTemp"); }

} // namespace

// A download into a file, reporting to the engine while the engine still wants it.
class PlaybackEngine::Download : public URLConnectionDelegate {
public:
    Download(std::weak_ptr<PlaybackEngine> engine, uint64_t generation, std::string partPath)
        : engine_(std::move(engine)), generation_(generation), partPath_(std::move(partPath)), file_(partPath_, std::ios::binary)
    {
    }
    ~Download() override
    {
        if (!finished_) {
            file_.close();
            FileManager::removeItem(partPath_);
        }
    }

    void didReceiveResponse(const URLResponse& response) override
    {
        status_ = response.statusCode;
        expected_ = response.expectedContentLength;
    }
    void didReceiveData(const std::string& chunk) override
    {
        auto engine = current();
        if (!engine || status_ >= 400)
            return;
        file_.write(chunk.data(), std::streamsize(chunk.size()));
        received_ += static_cast<long long>(chunk.size());
        if (expected_ > 0)
            engine->loaded(std::min(1.0, double(received_) / double(expected_)));
    }
    void didFinishLoading() override
    {
        auto engine = current();
        if (!engine)
            return;
        file_.close();
        if (status_ >= 400 || !file_) {
            engine->fail(status_ >= 400 ? SourceNotFound : ConnectionFailed);
            return;
        }
        finished_ = true;
        if (expected_ <= 0)
            engine->loaded(1);
        engine->downloadFinished(partPath_);
    }
    void didFailWithError(const URLError& error) override
    {
        if (auto engine = current())
            engine->fail(ConnectionFailed);
    }

private:
    std::shared_ptr<PlaybackEngine> current() const
    {
        auto engine = engine_.lock();
        return engine && engine->generation_ == generation_ ? engine : nullptr;
    }

    std::weak_ptr<PlaybackEngine> engine_;
    uint64_t generation_;
    std::string partPath_;
    std::ofstream file_;
    int status_ = 0;
    long long expected_ = -1;
    long long received_ = 0;
    bool finished_ = false;
};

std::shared_ptr<PlaybackEngine> PlaybackEngine::create(std::weak_ptr<PlaybackEngineListener> listener)
{
    return std::shared_ptr<PlaybackEngine>(new PlaybackEngine(std::move(listener)));
}

namespace {

// Engines whose clock runs, for a window that draws each frame while a movie plays.
int runningEngines = 0;

uint64_t nextSoundId()
{
    static uint64_t last = 0;
    return ++last;
}

} // namespace

PlaybackEngine::~PlaybackEngine()
{
    if (loading_)
        loading_->cancel();
    pause();
    removeTemporaryFile();
}

int PlaybackEngine::runningCount() { return runningEngines; }

double PlaybackEngine::playbackTime() const
{
    if (!tick_)
        return double(position_);
    // Within the second under way, as far as the clock has gone.
    const double into = std::clamp(RunLoop::main().now() - secondStartedAt_, 0.0, 1.0);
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
    if (source.empty() || source.find("://") != std::string::npos || source.find(':') < source.find('/'))
        return {};
    return source;
}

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
            dropAfterFailure_ = true;
            later(&PlaybackEngine::measure);
            return;
        }
    } else {
        static unsigned counter = 0;
        FileManager::createDirectory(temporaryFolder());
        finalPath = FileManager::stringByAppendingPathComponent(
            temporaryFolder(), std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + cachedName(source));
        temporaryPath_ = finalPath;
    }
    mediaPath_ = finalPath;
    URLRequest request;
    request.url = source;
    request.timeoutInterval = 60;
    loading_ = URLConnection::start(request, std::make_shared<Download>(weak_from_this(), generation_, finalPath + ".part"));
}

void PlaybackEngine::unload()
{
    ++generation_;
    if (loading_) {
        loading_->cancel();
        loading_.reset();
    }
    pause();
    removeTemporaryFile();
    source_.clear();
    mediaPath_.clear();
    dropAfterFailure_ = false;
    downloaded_ = false;
    info_.reset();
    position_ = 0;
}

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
    std::rename(partPath.c_str(), mediaPath_.c_str());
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
    auto info = av::probeMedia(mediaPath_, error);
    if (!info || !info->complete || info->duration <= 0) {
        if (dropAfterFailure_)
            FileManager::removeItem(mediaPath_);
        fail(Unreadable);
        return;
    }
    info_ = info;
    position_ = 0;
    // A file that was here already is loaded whole at once.
    if (!downloaded_)
        loaded(1);
    if (auto l = listener())
        l->playbackReady();
}

void PlaybackEngine::fail(int code)
{
    const uint64_t generation = generation_;
    if (loading_) {
        loading_->cancel();
        loading_.reset();
    }
    pause();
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

int64_t PlaybackEngine::duration() const { return info_ ? int64_t(std::llround(info_->duration)) : 0; }

void PlaybackEngine::play()
{
    if (!isReady() || tick_)
        return;
    if (position_ >= duration())
        position_ = 0;
    startClock();
}

void PlaybackEngine::startClock()
{
    tick_ = RunLoop::main().scheduleTimer(1, true, [weak = weak_from_this()](Timer&) {
        if (auto engine = weak.lock())
            engine->onTick();
    });
    ++runningEngines;
    secondStartedAt_ = RunLoop::main().now();
    if (!soundId_)
        soundId_ = nextSoundId();
    if (auto output = AudioOutput::current())
        output->play(soundId_, mediaPath_, double(position_));
}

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
    // The next second counts from here; a seek to the end ends the movie at that tick.
    if (tick_) {
        pause();
        startClock();
    }
}

void PlaybackEngine::onTick()
{
    auto keep = shared_from_this();
    position_ = std::min(position_ + 1, duration());
    secondStartedAt_ = RunLoop::main().now();
    const bool atEnd = position_ >= duration();
    if (atEnd)
        pause();
    const uint64_t generation = generation_;
    if (auto l = listener())
        l->playbackTime(position_);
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
    FileManager::removeItem(temporaryPath_ + ".part");
    temporaryPath_.clear();
}

} // namespace platform
