/*
 * Runs each HTTP exchange as a state machine on a non-blocking socket. send() records the request
 * and start() puts it on the kept connection or opens one; from then on the loop's events, sorted
 * by phase, lead through sendSome() and receive() to parse(). An exchange that close() does not
 * cut off ends in finish() or fail(). Both set the phase to Idle before they call back, so the
 * call back may send again at once, and the members may then belong to the next request.
 */
#include "bench/LoadConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

// EPOLLRDHUP reports the server shutting its side; epoll adds errors and hang-ups unasked.
constexpr uint32_t kReading = EPOLLIN | EPOLLRDHUP;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The sizes are compared first because a view has no terminator to stop strncasecmp at its
    // end.
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

LoadConnection::LoadConnection(LoadLoop& loop, int port) : loop_(loop), port_(port) {}

LoadConnection::~LoadConnection()
{
    // The timer's action holds this object, so it must go first. A timer never set has serial 0,
    // which the loop gives to none.
    loop_.cancel(failTimer_);
    drop();
}

// A piece of 0 turns pacing off, whatever the other two values are.
void LoadConnection::setPace(size_t sentAtOnce, size_t piece, double intervalSeconds)
{
    sentAtOnce_ = sentAtOnce;
    piece_ = piece;
    interval_ = intervalSeconds;
}

std::string LoadConnection::request(const std::string& method, const std::string& target, const std::string& body,
                                    const std::string& contentType)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!contentType.empty())
        text += "Content-Type: " + contentType + "\r\n";
    // A POST without a body still states a length of 0, so the server knows that nothing follows
    // the headers.
    if (!body.empty() || method == "POST")
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

void LoadConnection::send(std::string request, OnReply onReply)
{
    // The text stays whole until the exchange ends, since a retry starts again from its first
    // byte.
    out_ = std::move(request);
    sent_ = 0;
    onReply_ = std::move(onReply);
    // Set here and not in start(), so that a retry's time includes the first attempt.
    started_ = LoadLoop::Clock::now();
    newConnection_ = false;
    retried_ = false;
    start();
}

// Gives 0 once the phase is Idle, so finish() and fail() read it before they change the phase.
double LoadConnection::secondsInFlight() const
{
    return phase_ == Phase::Idle ? 0 : std::chrono::duration<double>(LoadLoop::Clock::now() - started_).count();
}

void LoadConnection::close()
{
    drop();
    phase_ = Phase::Idle;
    onReply_ = nullptr;
}

// Shared by send() and the retry in receive(). It resets only what is known of the reply; sent_
// and retried_ are the callers' to set.
void LoadConnection::start()
{
    in_.clear();
    body_.clear();
    headerEnd_ = 0;
    status_ = 0;
    contentLength_ = -1;
    chunked_ = false;
    closes_ = false;
    // The kept connection may already be dead; that shows only when sendSome() or receive() uses
    // it.
    if (fd_ >= 0) {
        phase_ = Phase::Sending;
        sendSome();
        return;
    }
    newConnection_ = true;
    if (!open()) {
        // Heard from the loop, not from inside send(): a call back that sends again must not recurse.
        phase_ = Phase::Connecting;
        failTimer_ = loop_.after(0, [this] {
            if (phase_ == Phase::Connecting && fd_ < 0)
                fail();
        });
    }
}

// True means connected or still connecting; false leaves fd_ at -1, which the failure timer in
// start() checks.
bool LoadConnection::open()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    // Set before connecting, so that the window offered to the server is this small from the start.
    if (receiveBuffer_ > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
    // Without this the kernel may hold a small piece back until the one before is acknowledged,
    // which would spoil the pacing.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        connected();
        return true;
    }
    // Closed directly, not through the loop, because the loop has not watched this descriptor yet.
    if (errno != EINPROGRESS) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    phase_ = Phase::Connecting;
    loop_.watch(fd_, EPOLLOUT, *this);
    return true;
}

void LoadConnection::connected()
{
    phase_ = Phase::Sending;
    sendSome();
}

// Writes until the request is out, the socket is full or the pace says wait. With 10 bytes at
// once, pieces of 2 and a request of 15, and a socket that takes them all, 10 and then 2 go
// immediately, 2 more after one interval and the last 1 after another.
void LoadConnection::sendSome()
{
    while (sent_ < out_.size()) {
        const bool paced = piece_ > 0 && sent_ >= sentAtOnce_;
        // EPOLLOUT is left out here: a writable socket would wake the loop again and again until
        // the timer is due.
        if (paced && paceWaiting_) {
            loop_.watch(fd_, kReading, *this);
            return;
        }
        size_t allowed = out_.size() - sent_;
        if (paced)
            allowed = std::min(allowed, piece_);
        else if (piece_ > 0)
            allowed = std::min(allowed, sentAtOnce_ - sent_);
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE for
        // the process.
        const ssize_t written = ::send(fd_, out_.data() + sent_, allowed, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                loop_.watch(fd_, EPOLLOUT | kReading, *this);
                return;
            }
            if (errno == EINTR)
                continue;
            // The server may have answered and closed before taking the whole request.
            const int broken = fd_;
            receive();
            // receive() may have finished the exchange or begun it again on another socket. A
            // released descriptor stays open until the round ends, so an equal number here means
            // the same connection, with nothing settled yet.
            if (fd_ == broken && phase_ == Phase::Sending)
                fail();
            return;
        }
        sent_ += size_t(written);
        if (paced && sent_ < out_.size()) {
            paceWaiting_ = true;
            paceTimer_ = loop_.after(interval_, [this] {
                paceWaiting_ = false;
                if (phase_ == Phase::Sending)
                    sendSome();
            });
        }
    }
    // A holding client does not ask for EPOLLIN, so the reply stays unread in the kernel's buffer
    // without waking the loop.
    phase_ = readsReplies_ ? Phase::Receiving : Phase::Holding;
    loop_.watch(fd_, readsReplies_ ? kReading : uint32_t(EPOLLRDHUP), *this);
}

void LoadConnection::handleEvents(int fd, uint32_t events)
{
    if (fd != fd_)
        return;
    switch (phase_) {
    case Phase::Connecting: {
        // A non-blocking connect leaves its outcome in SO_ERROR, where 0 means connected.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            fail();
        else if (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))
            connected();
        break;
    }
    case Phase::Sending:
        // Reading comes first because a reply can arrive before the request is all out. It may end
        // the exchange or change the socket, hence the second check before sending on.
        if (events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP))
            receive();
        if (fd == fd_ && phase_ == Phase::Sending && (events & EPOLLOUT))
            sendSome();
        break;
    case Phase::Receiving: receive(); break;
    case Phase::Holding:
        // It never reads: all it hears is the server closing.
        if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            fail();
        break;
    case Phase::Idle: {
        // A kept connection that the server closes, or that says what nobody asked, goes.
        char byte;
        // Only an empty socket keeps the connection; a byte, an end or another error drops it.
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
        if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            drop();
        break;
    }
    }
}

void LoadConnection::receive()
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            in_.append(buffer, size_t(got));
            // parse() keeps its place between calls, so it can be asked after every block, however
            // the reply is split.
            if (parse()) {
                finish(status_);
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The end of the connection: a reply without a length ends here.
        if (got == 0 && headerEnd_ > 0 && contentLength_ < 0 && !chunked_) {
            body_ = in_.substr(headerEnd_);
            // Makes finish() drop the ended connection instead of keeping it.
            closes_ = true;
            finish(status_);
            return;
        }
        // A kept connection the server had closed meanwhile: the request goes again on a new one.
        if (in_.empty() && !newConnection_ && !retried_) {
            // This must precede start(), which would otherwise reuse the dead descriptor.
            drop();
            retried_ = true;
            sent_ = 0;
            start();
            return;
        }
        // A reply cut off before its stated length or last chunk also ends here, with status 0.
        fail();
        return;
    }
}

bool LoadConnection::parse()
{
    while (headerEnd_ == 0) {
        const size_t end = in_.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        // The last header keeps its line end, so the search for each line's end succeeds. For
        // "HTTP/1.1 200 OK", "A: b" and the empty line, end is 21, head has 23 bytes, the field
        // runs from 17 to 21 and the body starts at 25.
        const std::string_view head(in_.data(), end + 2);
        const size_t space = head.find(' ');
        status_ = space == std::string_view::npos ? 0 : std::atoi(head.data() + space + 1);
        // An interim answer (100 Continue) is followed by the real one.
        if (status_ >= 100 && status_ < 200) {
            in_.erase(0, end + 4);
            continue;
        }
        // HTTP/1.0 closes by default; a Connection header below overrides this either way.
        closes_ = head.substr(0, 8) == "HTTP/1.0";
        size_t line = head.find("\r\n") + 2;
        while (line < head.size()) {
            const size_t next = head.find("\r\n", line);
            const std::string_view field = head.substr(line, next - line);
            const size_t colon = field.find(':');
            const std::string_view value =
                colon == std::string_view::npos ? std::string_view() : trimmed(field.substr(colon + 1));
            if (startsWithIgnoringCase(field, "content-length:"))
                contentLength_ = std::atoll(std::string(value).c_str());
            else if (startsWithIgnoringCase(field, "transfer-encoding:"))
                chunked_ = startsWithIgnoringCase(value, "chunked");
            else if (startsWithIgnoringCase(field, "connection:"))
                closes_ = startsWithIgnoringCase(value, "close");
            line = next + 2;
        }
        headerEnd_ = end + 4;
        chunkAt_ = headerEnd_;
    }
    // These have no body, even if a length is given, so waiting for one would hang.
    if (status_ == 204 || status_ == 304)
        return true;
    if (chunked_)
        return takeChunks();
    if (contentLength_ >= 0 && in_.size() - headerEnd_ >= size_t(contentLength_)) {
        body_ = in_.substr(headerEnd_, size_t(contentLength_));
        return true;
    }
    // A reply with neither length nor chunks also lands here, and receive() completes it when the
    // connection ends.
    return false;
}

// Resumes at chunkAt_, so a chunk is copied once. For "5", "hello", "0" and an empty line, counted
// from the first size line, lineEnd is 1, the chunk needs 1+2+5+2 = 10 bytes and the next size is
// read at 10. The final search starts at that line's own end, so it also matches when there are no
// trailers.
bool LoadConnection::takeChunks()
{
    for (;;) {
        const size_t lineEnd = in_.find("\r\n", chunkAt_);
        if (lineEnd == std::string::npos)
            return false;
        const size_t size = std::strtoul(in_.c_str() + chunkAt_, nullptr, 16);
        if (size == 0)
            // The last chunk, then trailers until an empty line.
            return in_.find("\r\n\r\n", lineEnd) != std::string::npos;
        if (in_.size() < lineEnd + 2 + size + 2)
            return false;
        body_.append(in_, lineEnd + 2, size);
        chunkAt_ = lineEnd + 2 + size + 2;
    }
}

void LoadConnection::finish(int status)
{
    Reply reply{status, std::move(body_), secondsInFlight(), newConnection_};
    // What was not sent yet leaves the connection in no state to ask again.
    if (closes_ || sent_ < out_.size())
        drop();
    phase_ = Phase::Idle;
    // Still watched while idle, so that the server's closing is noticed between requests.
    if (fd_ >= 0)
        loop_.watch(fd_, kReading, *this);
    out_.clear();
    in_.clear();
    body_.clear();
    OnReply onReply;
    // Swapped out before the call, because a send() from inside it assigns onReply_ and would
    // destroy the function while it runs.
    onReply.swap(onReply_);
    if (onReply)
        onReply(reply);
}

void LoadConnection::fail()
{
    const double seconds = secondsInFlight();
    drop();
    phase_ = Phase::Idle;
    out_.clear();
    in_.clear();
    OnReply onReply;
    onReply.swap(onReply_);
    if (onReply)
        onReply(Reply{0, {}, seconds, newConnection_});
}

// Leaves the phase to the caller and may be called twice. The pace timer goes with the socket, or
// it could push out a piece of the next request too early.
void LoadConnection::drop()
{
    if (paceWaiting_) {
        loop_.cancel(paceTimer_);
        paceWaiting_ = false;
    }
    if (fd_ >= 0) {
        loop_.release(fd_);
        fd_ = -1;
    }
}
