#pragma once

#include <string>
#include <vector>

namespace platform {

// The cloud's side of VideoUploadClient, for tests: how the next upload ends, and what the app
// asked to upload.
class VideoUploadClientControl {
public:
    enum class Failure {
        None,
        // uploadFile refuses: it returns VideoUploadClient::Refused and completes with -1.
        CannotStart,
        // The upload starts and is taken by the cloud (init), then breaks off once bytes have gone out.
        MidWay,
    };

    struct Upload {
        std::string userId;
        std::string secretKey;
        std::string path;
        std::string clientIp;
        int startResult = 0;
    };

    // The next upload only; later ones run normally.
    static void failNextUpload(Failure failure);
    // Every uploadFile call, in order.
    static std::vector<Upload> uploads();
    // Waits until no upload thread runs any more; false when the bound passes first. Not while a
    // callback waits for the calling thread.
    static bool waitUntilIdle(double boundSeconds);
    static void resetForTesting();

private:
    friend class VideoUploadClient;
    // The client's side: the failure set for this upload (then none), and the record of it.
    static Failure takeNextFailure();
    static void record(Upload upload);
    static void threadStarted();
    static void threadEnded();
};

} // namespace platform
