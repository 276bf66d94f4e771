#include "platform/foundation/URLConnection.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLWorker.h"

#include <unistd.h>

#include <atomic>
#include <functional>
#include <vector>

namespace platform {

namespace {

std::atomic<uint64_t> nextConnectionId{1};
size_t running = 0;
// Connections and holds from before a shutdown do not count after it.
uint64_t shutdowns = 0;
std::vector<std::function<void()>> idleWaiters;

// On a later turn: a reply's callback may start the next request before the loop gets here.
void checkIdleLater()
{
    RunLoop::main().post([] {
        if (running > 0 || idleWaiters.empty())
            return;
        auto waiters = std::move(idleWaiters);
        idleWaiters.clear();
        for (auto& waiter : waiters)
            waiter();
    });
}

} // namespace

URLConnection::URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : request_(std::move(request)), id_(nextConnectionId++), delegate_(std::move(delegate))
{
}

std::shared_ptr<URLConnection> URLConnection::start(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
{
    auto connection = std::shared_ptr<URLConnection>(new URLConnection(std::move(request), std::move(delegate)));
    connection->era_ = shutdowns;
    ++running;
    if (auto problem = URLWorker::check(connection->request_)) {
        if (!connection->request_.bodyFilePath.empty())
            ::unlink(connection->request_.bodyFilePath.c_str());
        // Even a request that cannot go out answers on a later turn, like any other.
        RunLoop::main().post([connection, error = *problem] { connection->fail(error); });
        return connection;
    }
    connection->armIdleTimer();
    connection->armDeadline();
    if (!connection->request_.hasBodyToSend())
        connection->armReplyDeadline();
    URLWorker::shared().add(connection);
    return connection;
}

namespace {

// Gathers a body for load().
class BodyLoader : public URLConnectionDelegate {
public:
    explicit BodyLoader(URLConnection::Loaded completion) : completion_(std::move(completion)) {}

    void didReceiveData(const std::string& chunk) override { body_ += chunk; }
    void didFinishLoading() override { completion_(std::move(body_)); }
    void didFailWithError(const URLError&) override { completion_(std::nullopt); }

private:
    URLConnection::Loaded completion_;
    std::string body_;
};

} // namespace

std::shared_ptr<URLConnection> URLConnection::load(URLRequest request, Loaded completion)
{
    return start(std::move(request), std::make_shared<BodyLoader>(std::move(completion)));
}

void URLConnection::cancel()
{
    if (ended_)
        return;
    end();
    URLWorker::cancel(id_);
}

void URLConnection::shutdown()
{
    URLWorker::shutdown();
    // Every connection has ended; nobody waits across a shutdown.
    running = 0;
    ++shutdowns;
    idleWaiters.clear();
}

URLConnection::SynchronousReply URLConnection::sendSynchronousRequest(const URLRequest& request,
                                                                     const SendProgress& onSendProgress,
                                                                     const std::shared_ptr<URLCancellation>& cancellation)
{
    return URLWorker::perform(request, onSendProgress, cancellation);
}

void URLConnection::sendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend)
{
    if (ended_)
        return;
    // Bytes going out count as activity: a long upload is not idle.
    armIdleTimer();
    if (totalBytesExpectedToSend > 0 && totalBytesSent >= totalBytesExpectedToSend)
        armReplyDeadline();
    auto delegate = delegate_;
    if (delegate)
        delegate->didSendBodyData(totalBytesSent, totalBytesExpectedToSend);
}

void URLConnection::receiveResponse(const URLResponse& response)
{
    if (ended_)
        return;
    armIdleTimer();
    armReplyDeadline();
    // Held for the call: the delegate may cancel us from inside it.
    auto delegate = delegate_;
    if (delegate)
        delegate->didReceiveResponse(response);
}

void URLConnection::receiveData(const std::string& chunk)
{
    if (ended_)
        return;
    armIdleTimer();
    auto delegate = delegate_;
    if (delegate)
        delegate->didReceiveData(chunk);
}

void URLConnection::receiveActivity()
{
    if (!ended_)
        armIdleTimer();
}

void URLConnection::finish()
{
    if (ended_)
        return;
    auto self = shared_from_this();
    if (auto delegate = end())
        delegate->didFinishLoading();
}

void URLConnection::fail(const URLError& error)
{
    if (ended_)
        return;
    auto self = shared_from_this();
    if (auto delegate = end())
        delegate->didFailWithError(error);
}

void URLConnection::timeOut()
{
    if (ended_)
        return;
    URLWorker::cancel(id_);
    fail({URLError::TimedOut, "The request timed out."});
}

void URLConnection::armIdleTimer()
{
    if (idleTimer_)
        idleTimer_->invalidate();
    idleTimer_.reset();
    // Once the reply's bound runs it alone bounds the answer: a server may think for longer than
    // the idle time-out over a body it has whole.
    if (request_.timeoutInterval <= 0 || replyTimer_)
        return;
    std::weak_ptr<URLConnection> weak = shared_from_this();
    idleTimer_ = RunLoop::main().performAfterDelay(request_.timeoutInterval, [weak] {
        if (auto connection = weak.lock())
            connection->timeOut();
    });
}

void URLConnection::armDeadline()
{
    if (request_.timeoutIntervalForResource <= 0)
        return;
    std::weak_ptr<URLConnection> weak = shared_from_this();
    deadlineTimer_ = RunLoop::main().performAfterDelay(request_.timeoutIntervalForResource, [weak] {
        if (auto connection = weak.lock())
            connection->timeOut();
    });
}

// Once only: the reply's bound starts when the body is out or the answer begins, whichever is first.
void URLConnection::armReplyDeadline()
{
    if (replyTimer_ || request_.timeoutIntervalForReply <= 0)
        return;
    if (idleTimer_)
        idleTimer_->invalidate();
    idleTimer_.reset();
    std::weak_ptr<URLConnection> weak = shared_from_this();
    replyTimer_ = RunLoop::main().performAfterDelay(request_.timeoutIntervalForReply, [weak] {
        if (auto connection = weak.lock())
            connection->timeOut();
    });
}

size_t URLConnection::runningCount() { return running; }

std::shared_ptr<void> URLConnection::holdIdle()
{
    struct Hold {
        explicit Hold(uint64_t era) : era(era) {}
        Hold(const Hold&) = delete;
        uint64_t era;
        ~Hold()
        {
            RunLoop::main().post([era = era] {
                if (era == shutdowns && running > 0 && --running == 0)
                    checkIdleLater();
            });
        }
    };
    ++running;
    return std::make_shared<Hold>(shutdowns);
}

void URLConnection::notifyWhenIdle(std::function<void()> block)
{
    idleWaiters.push_back(std::move(block));
    if (running == 0)
        checkIdleLater();
}

std::shared_ptr<URLConnectionDelegate> URLConnection::end()
{
    // An answer posted before a shutdown may still arrive after it: it ends nothing counted now.
    if (!ended_ && era_ == shutdowns && running > 0 && --running == 0)
        checkIdleLater();
    ended_ = true;
    if (idleTimer_)
        idleTimer_->invalidate();
    idleTimer_.reset();
    for (auto* timer : {&deadlineTimer_, &replyTimer_}) {
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
    return std::move(delegate_);
}

void URLConnection::loadInBackground() { URLWorker::loadLibraryInBackground(); }

bool URLConnection::canHandleURL(const std::string& url)
{
    URLRequest request;
    request.url = url;
    const auto problem = URLWorker::check(request);
    return !problem || problem->code != URLError::BadURL;
}

} // namespace platform
