#include "tools/sampleserver/SampleAcceptor.h"

#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sampleserver {

namespace {

using Clock = SampleAcceptor::Clock;

constexpr std::string_view kTooLarge = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// When the process has no descriptor left for a new connection and holds none to give up, the
// listener rests this long before it accepts again.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The length of the body a header block announces (0: none). None when the acceptor should not
// wait for the body: sent in chunks, waiting for the server's go-ahead, or announced in a way it
// does not read; the worker that reads it answers then.
std::optional<size_t> bodyLength(std::string_view headers)
{
    std::optional<size_t> length;
    size_t start = headers.find("\r\n");
    while (start != std::string_view::npos && start + 2 < headers.size()) {
        const size_t end = headers.find("\r\n", start + 2);
        const std::string_view line = headers.substr(start + 2, end - start - 2);
        start = end;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        if (sameName(name, "Transfer-Encoding") || sameName(name, "Expect"))
            return std::nullopt;
        if (!sameName(name, "Content-Length"))
            continue;
        size_t announced = 0;
        const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), announced);
        if (length || value.empty() || error != std::errc() || last != value.data() + value.size())
            return std::nullopt;
        length = announced;
    }
    return length.value_or(0);
}

class Gate {
public:
    Gate(int listener, int stop, const SampleAcceptor::Limits& limits, const SampleAcceptor::Ready& ready)
        : listener_(listener), stop_(stop), limits_(limits), ready_(ready), peeked_(limits.largestHeader + 1)
    {
    }
    ~Gate()
    {
        for (const Held& held : held_)
            ::close(held.socket);
        if (epoll_ >= 0)
            ::close(epoll_);
    }

    bool run();

private:
    // Held in the order accepted: with one deadline for all, the first is always due first.
    struct Held {
        int socket;
        Clock::time_point accepted;
        unsigned looks = 0;     // wakes that found the request still not whole
        size_t headerBytes = 0; // once the headers are whole, while a small body comes
    };
    using Place = std::list<Held>::iterator;
    // Partial: the headers, or a body small enough to wait for, still coming. Streaming: the
    // headers are whole and the body comes after them.
    enum class Request { Whole, Partial, Streaming, Ended, TooLarge };
    struct Look {
        Request request;
        size_t headerBytes = 0; // once the headers are whole
    };

    bool watch(int socket, uint32_t events) const
    {
        epoll_event event{};
        event.events = events;
        event.data.fd = socket;
        return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) == 0;
    }
    void acceptAll();
    void hold(int socket, Clock::time_point accepted);
    void look(int socket, uint32_t events);
    Look lookAt(int socket);
    void handOn(Place place, bool whole);
    // Waits for it no longer: a request whose headers are whole goes on, its body to come; any
    // other is closed.
    void release(Place place);
    void drop(Place place);
    void refuse(Place place);
    void releaseExpired(Clock::time_point now);
    int timeoutMilliseconds(Clock::time_point now) const;

    int listener_;
    int stop_;
    SampleAcceptor::Limits limits_;
    const SampleAcceptor::Ready& ready_;
    int epoll_ = -1;
    // One buffer for every look: a held connection costs the gate no memory of its own but its place.
    std::vector<char> peeked_;
    std::list<Held> held_;
    std::unordered_map<int, Place> places_;
    bool accepting_ = true;
    // A rest of the machine's, not a client's deadline.
    std::chrono::steady_clock::time_point resumeAccepting_;
};

bool Gate::run()
{
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    const int flags = ::fcntl(listener_, F_GETFL);
    if (epoll_ < 0 || flags < 0 || ::fcntl(listener_, F_SETFL, flags | O_NONBLOCK) != 0 || !watch(stop_, EPOLLIN) ||
        !watch(listener_, EPOLLIN)) {
        platform::log(std::string("sample server: cannot watch its connections: ") + std::strerror(errno));
        return false;
    }
    epoll_event events[64];
    for (;;) {
        const int count = ::epoll_wait(epoll_, events, std::size(events), timeoutMilliseconds(sampleUptime()));
        if (count < 0 && errno != EINTR) {
            platform::log(std::string("sample server: cannot watch its connections: ") + std::strerror(errno));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const int socket = events[i].data.fd;
            if (socket == stop_)
                return true;
            if (socket == listener_)
                acceptAll();
            else
                look(socket, events[i].events);
        }
        releaseExpired(sampleUptime());
        if (!accepting_ && std::chrono::steady_clock::now() >= resumeAccepting_) {
            accepting_ = watch(listener_, EPOLLIN);
            resumeAccepting_ = std::chrono::steady_clock::now() + kAcceptPause;
        }
    }
}

void Gate::acceptAll()
{
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) {
            hold(socket, sampleUptime());
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM)
            return;
        // Out of descriptors: the longest held connection makes room, else the listener rests.
        if (!held_.empty()) {
            drop(held_.begin());
            continue;
        }
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
        accepting_ = false;
        resumeAccepting_ = std::chrono::steady_clock::now() + kAcceptPause;
        return;
    }
}

void Gate::hold(int socket, Clock::time_point accepted)
{
    // Most clients have sent their whole request by now.
    const Look first = lookAt(socket);
    switch (first.request) {
    case Request::Whole: ready_({socket, accepted, first.headerBytes, true}); return;
    case Request::Streaming: ready_({socket, accepted, first.headerBytes, false}); return;
    case Request::Ended: ::close(socket); return;
    case Request::Partial:
    case Request::TooLarge: break;
    }
    if (!held_.empty() && held_.size() >= limits_.mostHeld)
        release(held_.begin());
    const Place place = held_.insert(held_.end(), Held{socket, accepted, 0, first.headerBytes});
    places_[socket] = place;
    if (first.request == Request::TooLarge)
        refuse(place);
    // Edge-triggered: what was looked at stays in the socket, so only new bytes may wake the gate.
    else if (!watch(socket, EPOLLIN | EPOLLRDHUP | EPOLLET))
        drop(place);
}

void Gate::look(int socket, uint32_t events)
{
    const auto found = places_.find(socket);
    if (found == places_.end())
        return;
    const Place place = found->second;
    const Look now = lookAt(socket);
    if (now.headerBytes > 0)
        place->headerBytes = now.headerBytes;
    switch (now.request) {
    case Request::Whole: handOn(place, true); break;
    case Request::Streaming: handOn(place, false); break;
    case Request::Ended: drop(place); break;
    case Request::TooLarge: refuse(place); break;
    case Request::Partial:
        // A client that stops sending with its request half written never finishes it; one
        // that sends it in ever more pieces costs a look at all of them each time.
        if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            drop(place);
        else if (++place->looks >= limits_.mostLooks)
            release(place);
        break;
    }
}

Gate::Look Gate::lookAt(int socket)
{
    ssize_t got;
    do
        got = ::recv(socket, peeked_.data(), peeked_.size(), MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return {errno == EAGAIN || errno == EWOULDBLOCK ? Request::Partial : Request::Ended};
    if (got == 0)
        return {Request::Ended};
    // The first bytes of a body may already be there too: only the first blank line counts.
    const std::string_view seen(peeked_.data(), size_t(got));
    const size_t blank = seen.find("\r\n\r\n");
    if (blank == std::string_view::npos)
        return {size_t(got) > limits_.largestHeader ? Request::TooLarge : Request::Partial};
    const size_t headerBytes = blank + 4;
    const auto body = bodyLength(seen.substr(0, headerBytes));
    if (body && size_t(got) - headerBytes >= *body)
        return {Request::Whole, headerBytes};
    // A body that fits beside its headers in what one look takes is waited for here.
    if (body && *body <= peeked_.size() - headerBytes)
        return {Request::Partial, headerBytes};
    return {Request::Streaming, headerBytes};
}

void Gate::handOn(Place place, bool whole)
{
    const Held held = *place;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, held.socket, nullptr);
    places_.erase(held.socket);
    held_.erase(place);
    ready_({held.socket, held.accepted, held.headerBytes, whole});
}

void Gate::release(Place place)
{
    if (place->headerBytes > 0)
        handOn(place, false);
    else
        drop(place);
}

void Gate::drop(Place place)
{
    // Closing the only descriptor of the socket also takes it out of the watched set.
    ::close(place->socket);
    places_.erase(place->socket);
    held_.erase(place);
}

void Gate::refuse(Place place)
{
    // What the client sent is taken first, so that closing ends the connection in order rather
    // than resetting it under the reply.
    while (::recv(place->socket, peeked_.data(), peeked_.size(), MSG_DONTWAIT) > 0) {
    }
    [[maybe_unused]] const auto sent = ::send(place->socket, kTooLarge.data(), kTooLarge.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    drop(place);
}

void Gate::releaseExpired(Clock::time_point now)
{
    while (!held_.empty() && held_.front().accepted + limits_.headerDeadline <= now)
        release(held_.begin());
}

int Gate::timeoutMilliseconds(Clock::time_point now) const
{
    std::optional<Clock::duration> left;
    if (!held_.empty())
        left = held_.front().accepted + limits_.headerDeadline - now;
    if (!accepting_) {
        const auto rest = resumeAccepting_ - std::chrono::steady_clock::now();
        left = left ? std::min(*left, rest) : rest;
    }
    if (!left)
        return -1;
    if (*left <= Clock::duration::zero())
        return 0;
    // Rounded up, so that the gate wakes once the deadline has passed rather than just before.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(*left).count();
    return static_cast<int>(std::min<long long>(milliseconds, 60'000));
}

} // namespace

bool SampleAcceptor::run(int listener, int stopDescriptor, const Limits& limits, const Ready& ready)
{
    Gate gate(listener, stopDescriptor, limits, ready);
    return gate.run();
}

} // namespace sampleserver
