/*
 * Carries one client's socket as a byte stream with buffered reads, time limits and a descriptor
 * that can stop its waits. Reads and writes pass through waitFor(), which polls the socket and the
 * stop descriptor together. Bytes received are counted, and that count moves the read deadline, so
 * a long body gets more time as long as it keeps coming. drainFor() ends the stream by discarding
 * what the client still sends.
 */
#include "tools/sampleserver/SampleConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sampleserver {

namespace {

// For any other address family the ip comes back empty and the port is left as it was.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

SampleConnection::SampleConnection(int socket, ReadDeadline readDeadline, int stopDescriptor)
    : socket_(socket), readDeadline_(readDeadline), stop_(stopDescriptor)
{
}

SampleConnection::Clock::time_point SampleConnection::readDeadline() const
{
    // Without a positive rate the deadline is fixed, which also keeps the division below from a
    // zero.
    if (readDeadline_.bytesPerSecond <= 0 || received_ <= readDeadline_.headerBytes)
        return readDeadline_.by;
    // With 1000 header bytes, 500 bytes per second and 2000 received, the deadline moves back by 2
    // seconds.
    const double seconds = double(received_ - readDeadline_.headerBytes) / readDeadline_.bytesPerSecond;
    return readDeadline_.by + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The moment and the clock must belong together. With lookAtTheEnd the socket is polled once even
// when the time is already up.
bool SampleConnection::waitFor(short events, Clock::time_point until, bool lookAtTheEnd, Clock::time_point (*now)()) const
{
    for (;;) {
        // In slices, so that a clock a test moves is seen soon.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now()).count();
        if (left <= 0 && !lookAtTheEnd)
            return false;
        pollfd watched[2] = {{socket_, events, 0}, {stop_, POLLIN, 0}};
        // Waits a second at most per turn: 2500 ms left, on a running clock, become about 1000,
        // 1000 and 500.
        const int ready = ::poll(watched, stop_ >= 0 ? 2 : 1, static_cast<int>(std::clamp<long long>(left, 0, 1000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            // The stop comes first, even when the socket has bytes waiting.
            if (stop_ >= 0 && (watched[1].revents & POLLIN))
                return false;
            // A hang-up or an error still lets the next call see what the socket says.
            if (watched[0].revents)
                return true;
        }
        if (left <= 0)
            return false;
    }
}

// Bytes already in the buffer answer at once, without a look at deadline or stop. Otherwise the
// earlier of read deadline and idle time-out applies.
bool SampleConnection::is_readable() const
{
    // The time-outs cut a client that keeps silent or falls behind, not one whose bytes wait to be
    // read: those it has sent, and they push the deadline back once taken.
    return bufferStart_ < bufferEnd_ || waitFor(POLLIN, std::min(readDeadline(), sampleUptime() + kIdleTimeout), true);
}

// Only the idle time-out limits writing; the read deadline has no say here.
bool SampleConnection::is_writable() const { return waitFor(POLLOUT, sampleUptime() + kIdleTimeout, true); }

ssize_t SampleConnection::read(char* ptr, size_t size)
{
    if (bufferStart_ == bufferEnd_) {
        if (!is_readable())
            return -1;
        ssize_t received;
        do
            received = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
        while (received < 0 && errno == EINTR);
        // 0 is the client's orderly end and is passed on as such, apart from the -1 of an error or
        // time-out.
        if (received <= 0)
            return received;
        received_ += size_t(received);
        bufferStart_ = 0;
        bufferEnd_ = size_t(received);
    }
    // May give less than asked: with 10 bytes buffered and 4 wanted, 4 go out and 6 wait for the
    // next call.
    const size_t taken = std::min(size, bufferEnd_ - bufferStart_);
    std::memcpy(ptr, buffer_.data() + bufferStart_, taken);
    bufferStart_ += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t SampleConnection::write(const char* ptr, size_t size)
{
    if (!is_writable())
        return -1;
    ssize_t sent;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process. The count returned may be less than size.
    do
        sent = ::send(socket_, ptr, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent;
}

void SampleConnection::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If the call fails, ip and port keep the caller's values.
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void SampleConnection::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

// Sending is shut down first so the client sees the end of the reply. Its leftover bytes are then
// read away, since closing a TCP socket with unread data can reset it and lose that reply.
void SampleConnection::drainFor(Clock::duration most)
{
    ::shutdown(socket_, SHUT_WR);
    // Only a moment for the socket to end in order: the machine's clock.
    const auto until = std::chrono::steady_clock::now() + most;
    char dropped[16384];
    // No look at the end here, so a client that never stops sending is still cut off when the time
    // is up.
    while (waitFor(POLLIN, until, false, std::chrono::steady_clock::now)) {
        const ssize_t received = ::recv(socket_, dropped, sizeof dropped, 0);
        if (received == 0 || (received < 0 && errno != EINTR))
            return;
    }
}

} // namespace sampleserver
