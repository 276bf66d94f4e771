/*
 * Runs an httplib server on a thread of its own and answers each path from a table that the test
 * fills. A serve method builds a Route and installs it; a request looks its Route up, and the kind
 * picks either a whole body or a callback that the library calls for piece after piece. A POST
 * first passes its body through the read pacing, then goes to the same handler. One mutex guards
 * the tables, the counters and the stopping flag, shared by the test's thread and the server's.
 * Destruction raises that flag and wakes the waiters before it joins the listener.
 */
#include "tests/support/MediaServer.h"

#include "platform/foundation/RunLoop.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>

// One path's reply. It is filled in before install and only read afterwards, so a server thread
// that holds the pointer reads it without the mutex.
struct MediaServer::Route {
    enum class Kind { Fixed, Endless, Announcing, Trickle } kind = Kind::Fixed;
    std::string head;
    std::string contentType;
    int status = 200;
    uint64_t announcedLength = 0;
    size_t pieceBytes = 0;
    double interval = 0;
};

MediaServer::MediaServer() : http_(std::make_unique<httplib::Server>())
{
    // One request to a connection, so no idle kept-alive connection holds a server thread once its
    // reply is done.
    http_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        std::shared_ptr<Route> route;
        {
            // The lock covers the lookup only. The copied pointer keeps the Route alive for this
            // reply even if the test installs another on the path meanwhile.
            std::lock_guard lock(mutex_);
            auto found = routes_.find(request.path);
            if (found != routes_.end())
                route = found->second;
        }
        // Counted before the 404 check, so requests for unknown paths count too. A POST gets here
        // only after its body has been read whole.
        noteRequest(request.path);
        if (!route) {
            response.status = 404;
            response.set_content("no such media", "text/plain");
            return;
        }
        response.status = route->status;
        // Copied because the callbacks below run after this handler has returned.
        const std::string path = request.path;
        // Writes a piece and counts it; false (the reply ends) when the client has gone.
        auto send = [this, path](httplib::DataSink& sink, const char* data, size_t length) {
            if (length == 0)
                return true;
            if (!sink.is_writable() || !sink.write(data, length)) {
                noteClientLeft(path);
                return false;
            }
            // count takes the mutex itself, so send must be called without it held.
            count(path, length);
            return true;
        };
        switch (route->kind) {
        case Route::Kind::Fixed:
            response.set_content(route->head, route->contentType);
            // The library writes this body after the handler returns, so its whole size is counted
            // here and send is not involved.
            count(path, route->head.size());
            return;
        case Route::Kind::Endless: {
            // The count lives on the heap, shared with the callback, because it has to last from
            // one call to the next.
            auto written = std::make_shared<uint64_t>(0);
            response.set_chunked_content_provider(route->contentType, [route, written, send](size_t, httplib::DataSink& sink) {
                static const std::string filler(64 * 1024, '\x5a');
                // Checked before a piece, so the last one may pass the ceiling: a 10-byte head and
                // 4096 fillers of 65536 bytes come to 268435466, 10 over.
                if (*written >= kEndlessCeiling) {
                    sink.done();
                    return true;
                }
                // The head goes out on the first call only; an empty head gives way to filler at
                // once.
                const std::string& piece = *written == 0 && !route->head.empty() ? route->head : filler;
                *written += piece.size();
                return send(sink, piece.data(), piece.size());
            });
            return;
        }
        case Route::Kind::Announcing: {
            auto headSent = std::make_shared<bool>(false);
            // The library calls back only while less than the announced length has been written,
            // so the reply is held open when the head is shorter than that.
            response.set_content_provider(size_t(route->announcedLength), route->contentType,
                                          [this, route, headSent, send](size_t, size_t, httplib::DataSink& sink) {
                                              if (!*headSent) {
                                                  *headSent = true;
                                                  return send(sink, route->head.data(), route->head.size());
                                              }
                                              // The rest never comes; the reply ends with the server.
                                              while (sink.is_writable() && pause(0.05)) {
                                              }
                                              return false;
                                          });
            return;
        }
        case Route::Kind::Trickle: {
            auto headSent = std::make_shared<bool>(false);
            response.set_chunked_content_provider(route->contentType, [this, route, headSent, send](size_t, httplib::DataSink& sink) {
                if (!*headSent) {
                    *headSent = true;
                    // With an empty head the first call falls through and waits an interval for
                    // its first piece.
                    if (!route->head.empty())
                        return send(sink, route->head.data(), route->head.size());
                }
                // False here means the server is stopping; returning it ends the reply so that the
                // destructor can join.
                if (!pause(route->interval))
                    return false;
                const std::string piece(route->pieceBytes, '\x5a');
                return send(sink, piece.data(), piece.size());
            });
            return;
        }
        }
    };
    // A POST gets the same answer as a GET of its path, whatever its body, once that is read.
    http_->Get(".*", handler);
    http_->Post(".*", [this, handler](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
        std::optional<std::pair<size_t, double>> pace;
        std::optional<size_t> gate;
        {
            // The piece sizes are read once for each request, so a change made during an upload
            // applies to the next one. The pieces let are looked up afresh at each wait.
            std::lock_guard lock(mutex_);
            if (auto found = slowReads_.find(request.path); found != slowReads_.end())
                pace = found->second;
            if (auto found = gatedReads_.find(request.path); found != gatedReads_.end())
                gate = found->second.first;
        }
        size_t sincePause = 0;
        // Receives the body in whatever lengths the library reads and returns false to abandon it.
        // A gate takes precedence over a pace when a path has both.
        auto take = [&](const char*, size_t length) {
            {
                // This lock must be released before the waits below, which take the same
                // non-recursive mutex.
                std::lock_guard lock(mutex_);
                stats_[request.path].read += length;
            }
            sincePause += length;
            // Pieces end on the library's own boundaries: with a gate of 1000 and reads of 400
            // bytes, the wait comes after 1200, and the count starts again from 0.
            if (gate && sincePause >= *gate) {
                sincePause = 0;
                std::unique_lock lock(mutex_);
                // A piece let before this wait began is still counted in the map, so it is not
                // lost. Stopping also ends the wait.
                readLet_.wait(lock, [&] { return stopping_ || gatedReads_[request.path].second > 0; });
                if (stopping_)
                    return false;
                --gatedReads_[request.path].second;
                return true;
            }
            if (!pace || sincePause < pace->first)
                return true;
            sincePause = 0;
            return pause(pace->second);
        };
        // For a multipart form, take sees the contents of the parts but not the boundaries or part
        // headers, so bytesRead leaves those out.
        const bool whole = request.is_multipart_form_data() ? reader([](const httplib::MultipartFormData&) { return true; }, take)
                                                            : reader(take);
        // A body cut short, by the sender or by the server stopping, gets no route's answer and is
        // not counted as a request.
        if (whole)
            handler(request, response);
    });
    // Small socket buffers, so that a body read slowly holds its sender back soon.
    http_->set_socket_options([](socket_t socket) {
        // Setting a callback replaces the library's own options, so they are applied first. This
        // must precede the bind, which creates the socket.
        httplib::default_socket_options(socket);
        const int bytes = 64 * 1024;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    });
    port_ = http_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        ADD_FAILURE() << "the media server could not bind a loopback port";
        return;
    }
    // The thread borrows the server, so http_ must outlive it; the destructor's join sees to that.
    listener_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
    // Returning only once the server runs gives the destructor's stop() something to stop.
    while (!http_->is_running())
        std::this_thread::yield();
}

MediaServer::~MediaServer()
{
    {
        // Set under the mutex, so that a waiter cannot check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    readLet_.notify_all();
    http_->stop();
    // Not joinable when the bind failed, since no thread was started.
    if (listener_.joinable())
        listener_.join();
}

std::string MediaServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void MediaServer::install(const std::string& path, std::shared_ptr<Route> route)
{
    // A second Route on a path replaces the first for later requests; the counters carry on.
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void MediaServer::serve(const std::string& path, std::string bytes, std::string contentType, int status)
{
    auto route = std::make_shared<Route>();
    route->head = std::move(bytes);
    route->contentType = std::move(contentType);
    route->status = status;
    install(path, std::move(route));
}

void MediaServer::serveEndless(const std::string& path, std::string head, std::string contentType)
{
    auto route = std::make_shared<Route>();
    route->kind = Route::Kind::Endless;
    route->head = std::move(head);
    route->contentType = std::move(contentType);
    install(path, std::move(route));
}

void MediaServer::serveAnnouncing(const std::string& path, uint64_t announcedLength, std::string head, std::string contentType)
{
    auto route = std::make_shared<Route>();
    route->kind = Route::Kind::Announcing;
    route->announcedLength = announcedLength;
    route->head = std::move(head);
    route->contentType = std::move(contentType);
    install(path, std::move(route));
}

void MediaServer::serveTrickle(const std::string& path, std::string head, std::string contentType, size_t pieceBytes,
                               double interval)
{
    auto route = std::make_shared<Route>();
    route->kind = Route::Kind::Trickle;
    route->head = std::move(head);
    route->contentType = std::move(contentType);
    // At least one byte, so that each interval sends something and bytesSent keeps rising.
    route->pieceBytes = std::max<size_t>(1, pieceBytes);
    route->interval = interval;
    install(path, std::move(route));
}

void MediaServer::readSlowly(const std::string& path, size_t pieceBytes, double interval)
{
    std::lock_guard lock(mutex_);
    slowReads_[path] = {std::max<size_t>(1, pieceBytes), interval};
}

void MediaServer::readWhenLet(const std::string& path, size_t pieceBytes)
{
    std::lock_guard lock(mutex_);
    // Starts with no pieces let and drops any let earlier, so call this before letRead.
    gatedReads_[path] = {std::max<size_t>(1, pieceBytes), 0};
}

void MediaServer::letRead(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        // Adds up: two calls let two pieces through, even when no read is waiting yet.
        ++gatedReads_[path].second;
    }
    readLet_.notify_all();
}

bool MediaServer::advanceWhileTrickling(const std::string& path, int seconds)
{
    // Stays 1 for a path with no route, and is 1 for a route that has no piece size.
    size_t piece = 1;
    {
        std::lock_guard lock(mutex_);
        if (auto found = routes_.find(path); found != routes_.end())
            piece = std::max<size_t>(1, found->second->pieceBytes);
    }
    for (int second = 0; second < seconds; ++second) {
        // Taken afresh each second: with pieces of 100 bytes and 500 sent, the clock moves once
        // 700 are sent.
        const uint64_t sent = bytesSent(path);
        // Two pieces, so that the first has reached the client and been heard on the main loop.
        if (!platform::RunLoop::main().runUntil([&] { return bytesSent(path) >= sent + 2 * piece; }, 10))
            return false;
        platform::RunLoop::main().advance(1);
    }
    return true;
}

uint64_t MediaServer::bytesRead(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    // Looks up without inserting, so asking about a path that had no request gives 0 and leaves
    // the map as it was.
    auto found = stats_.find(path);
    return found == stats_.end() ? 0 : found->second.read;
}

uint64_t MediaServer::bytesSent(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = stats_.find(path);
    return found == stats_.end() ? 0 : found->second.sent;
}

int MediaServer::requestCount(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = stats_.find(path);
    return found == stats_.end() ? 0 : found->second.requests;
}

bool MediaServer::clientLeft(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = stats_.find(path);
    return found != stats_.end() && found->second.clientLeft;
}

void MediaServer::count(const std::string& path, uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    stats_[path].sent += bytes;
}

void MediaServer::noteRequest(const std::string& path)
{
    std::lock_guard lock(mutex_);
    ++stats_[path].requests;
}

void MediaServer::noteClientLeft(const std::string& path)
{
    std::lock_guard lock(mutex_);
    stats_[path].clientLeft = true;
}

bool MediaServer::pause(double seconds)
{
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex, so other replies and the counters go on meanwhile. The flag is
    // checked even for an interval of 0.
    return !stopped_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}
