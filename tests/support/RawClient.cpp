/*
 * Speaks to a loopback port over a blocking TCP socket, with poll bounding each wait for the
 * server. stream sends until an answer shows, then collects it through reply.
 */
#include "tests/support/RawClient.h"

#include "platform/foundation/Format.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawClient::RawClient(int port, int receiveBuffer)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

RawClient::~RawClient() { ::close(socket_); }

void RawClient::sendAtOnce()
{
    int yes = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

bool RawClient::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE that would end
        // the test. A send may take only part, hence the loop.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

bool RawClient::answered(int boundMilliseconds)
{
    pollfd watched{socket_, POLLIN, 0};
    // A close by the server also counts as readable; recv then returns 0, which ends reply.
    return ::poll(&watched, 1, boundMilliseconds) > 0;
}

std::string RawClient::stream(unsigned long long total, bool chunked)
{
    static const std::string piece(64 * 1024, 'x');
    // Only whole pieces are sent, so a total of 100000 goes out as 131072 bytes. The zero bound
    // looks without waiting.
    for (unsigned long long sent = 0; sent < total && !answered(0); sent += piece.size()) {
        // The chunk size is in hexadecimal: 65536 is sent as "10000".
        const bool ok = chunked ? send(platform::format("%zx\r\n", piece.size()) + piece + "\r\n") : send(piece);
        if (!ok)
            break;
    }
    return reply(10000);
}

std::string RawClient::reply(int boundMilliseconds)
{
    std::string received;
    char buffer[4096];
    while (answered(boundMilliseconds)) {
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        received.append(buffer, size_t(got));
    }
    return received;
}
