#include "tools/sampleserver/SampleAcceptor.h"

#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
        unsigned looks = 0; // wakes that found the headers still not whole
    };
    using Place = std::list<Held>::iterator;
    enum class Header { Whole, Partial, Ended, TooLarge };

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
    Header headerOf(int socket);
    void handOn(Place place);
    void drop(Place place);
    void refuse(Place place);
    void dropExpired(Clock::time_point now);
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
        dropExpired(sampleUptime());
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
    const Header header = headerOf(socket);
    if (header == Header::Whole) {
        ready_(socket, accepted);
        return;
    }
    if (header == Header::Ended) {
        ::close(socket);
        return;
    }
    if (!held_.empty() && held_.size() >= limits_.mostHeld)
        drop(held_.begin());
    const Place place = held_.insert(held_.end(), Held{socket, accepted});
    places_[socket] = place;
    if (header == Header::TooLarge)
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
    switch (headerOf(socket)) {
    case Header::Whole: handOn(found->second); break;
    case Header::Ended: drop(found->second); break;
    case Header::TooLarge: refuse(found->second); break;
    case Header::Partial:
        // A client that stops sending with its headers half written never finishes them; one
        // that sends them in ever more pieces costs a look at all of them each time.
        if ((events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) || ++found->second->looks >= limits_.mostLooks)
            drop(found->second);
        break;
    }
}

Gate::Header Gate::headerOf(int socket)
{
    ssize_t got;
    do
        got = ::recv(socket, peeked_.data(), peeked_.size(), MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? Header::Partial : Header::Ended;
    if (got == 0)
        return Header::Ended;
    // The first bytes of a body may already be there too: only the first blank line counts.
    if (std::string_view(peeked_.data(), size_t(got)).find("\r\n\r\n") != std::string_view::npos)
        return Header::Whole;
    return size_t(got) > limits_.largestHeader ? Header::TooLarge : Header::Partial;
}

void Gate::handOn(Place place)
{
    const Held held = *place;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, held.socket, nullptr);
    places_.erase(held.socket);
    held_.erase(place);
    ready_(held.socket, held.accepted);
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

void Gate::dropExpired(Clock::time_point now)
{
    while (!held_.empty() && held_.front().accepted + limits_.headerDeadline <= now)
        drop(held_.begin());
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
