/*
 * Holds the failure planned for the next upload, the record of uploads and the number of running
 * threads, all under one mutex. Tests set and read them, while the upload client takes the
 * failure, adds records and counts its threads.
 */
#include "platform/services/VideoUploadClientControl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Uploads run on their own threads, so the record is shared under a lock.
std::mutex stateMutex;
VideoUploadClientControl::Failure nextFailure = VideoUploadClientControl::Failure::None;
std::vector<VideoUploadClientControl::Upload> recorded;
int runningThreads = 0;
std::condition_variable threadsChanged;

} // namespace

void VideoUploadClientControl::failNextUpload(Failure failure)
{
    std::lock_guard lock(stateMutex);
    nextFailure = failure;
}

std::vector<VideoUploadClientControl::Upload> VideoUploadClientControl::uploads()
{
    std::lock_guard lock(stateMutex);
    return recorded;
}

bool VideoUploadClientControl::waitUntilIdle(double boundSeconds)
{
    std::unique_lock lock(stateMutex);
    // The count is checked before waiting, so an idle client gives true at once, even with a bound
    // of 0.
    return threadsChanged.wait_for(lock, std::chrono::duration<double>(boundSeconds), [] { return runningThreads == 0; });
}

void VideoUploadClientControl::threadStarted()
{
    std::lock_guard lock(stateMutex);
    ++runningThreads;
}

void VideoUploadClientControl::threadEnded()
{
    {
        std::lock_guard lock(stateMutex);
        --runningThreads;
    }
    threadsChanged.notify_all();
}

// The thread count stays: threads still running will lower it themselves, and clearing it would
// send it below 0.
void VideoUploadClientControl::resetForTesting()
{
    std::lock_guard lock(stateMutex);
    nextFailure = Failure::None;
    recorded.clear();
}

VideoUploadClientControl::Failure VideoUploadClientControl::takeNextFailure()
{
    std::lock_guard lock(stateMutex);
    // Read and cleared under one lock, so two uploads cannot take the same failure.
    return std::exchange(nextFailure, Failure::None);
}

void VideoUploadClientControl::record(Upload upload)
{
    std::lock_guard lock(stateMutex);
    recorded.push_back(std::move(upload));
}

} // namespace platform
