#include "bench/LoadConnection.h"
#include "bench/LoadLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A server on the loopback that answers each request it reads, on any connection, with the next
// of its answers, written as given: the odd framings a client must read, and a close after an
// answer that never said it would close. A thread per connection, so that a connection a client
// wrongly keeps is answered on, and shows.
class ScriptedServer {
public:
    struct Answer {
        std::string bytes;
        bool closeAfter = false;
    };

    explicit ScriptedServer(std::vector<Answer> answers) : answers_(answers.begin(), answers.end())
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptAll(); });
    }

    ~ScriptedServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (acceptor_.joinable())
            acceptor_.join();
        ::close(listener_);
        {
            std::lock_guard lock(mutex_);
            for (int connection : open_)
                ::shutdown(connection, SHUT_RDWR);
        }
        for (auto& thread : threads_)
            thread.join();
    }

    int port() const { return port_; }
    int connections()
    {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::vector<std::string> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Until the server has closed a connection after an answer marked so.
    bool waitForClose()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return closed_ > 0; });
    }

private:
    void acceptAll()
    {
        for (int connection; (connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            std::lock_guard lock(mutex_);
            ++accepted_;
            open_.push_back(connection);
            threads_.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection)
    {
        std::string in;
        char buffer[4096];
        for (;;) {
            // A request: its headers, and as much body as they announce.
            size_t end;
            while ((end = in.find("\r\n\r\n")) == std::string::npos || in.size() < end + 4 + announced(in.substr(0, end))) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                in.append(buffer, size_t(got));
            }
            const size_t length = end + 4 + announced(in.substr(0, end));
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(in.substr(0, length));
                if (answers_.empty())
                    return;
                answer = answers_.front();
                answers_.pop_front();
            }
            in.erase(0, length);
            if (::send(connection, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL) != ssize_t(answer.bytes.size()))
                return;
            if (answer.closeAfter) {
                ::shutdown(connection, SHUT_RDWR);
                std::lock_guard lock(mutex_);
                ++closed_;
                changed_.notify_all();
                return;
            }
        }
    }

    static size_t announced(const std::string& headers)
    {
        const size_t at = headers.find("Content-Length: ");
        return at == std::string::npos ? 0 : size_t(std::atol(headers.c_str() + at + 16));
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Answer> answers_;
    std::vector<std::thread> threads_;
    std::vector<int> open_;
    std::vector<std::string> requests_;
    int accepted_ = 0;
    int closed_ = 0;
};

// Sends the request and runs the loop until its reply is in.
LoadConnection::Reply exchange(LoadLoop& loop, LoadConnection& connection, const std::string& request)
{
    LoadConnection::Reply reply;
    bool answered = false;
    connection.send(request, [&](const LoadConnection::Reply& got) {
        reply = got;
        answered = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }, 10)) << "no reply to " << request;
    return reply;
}

struct Framing {
    const char* name;
    std::string reply;
    bool closes; // the next request must go on a new connection
    bool serverCloses;
};

// Every way a reply's end can be told, and whether it leaves the connection for the next
// request. A reply that says it closes is followed by a new connection even while the server
// still listens on the old one.
TEST(LoadConnectionTest, ReadsEachFramingAndKeepsTheConnectionOnlyWhereTheServerDoes)
{
    const Framing framings[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world", false, false},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6;x=y\r\nhello \r\n5\r\nworld\r\n0\r\nX-Sum: 1\r\n\r\n",
         false, false},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\ncontent-length: 11\r\n\r\nhello world",
         false, false},
        {"connection close", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello world", true, false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nhello world", true, false},
        {"to the end of the connection", "HTTP/1.1 200 OK\r\n\r\nhello world", true, true},
    };
    for (const auto& framing : framings) {
        SCOPED_TRACE(framing.name);
        ScriptedServer server({{framing.reply, framing.serverCloses}, {framing.reply, framing.serverCloses}});
        ASSERT_GT(server.port(), 0);
        LoadLoop loop;
        LoadConnection connection(loop, server.port());
        const auto first = exchange(loop, connection, LoadConnection::request("GET", "/first"));
        const auto second = exchange(loop, connection, LoadConnection::request("GET", "/second"));
        EXPECT_EQ(first.status, 200);
        EXPECT_EQ(first.body, "hello world");
        EXPECT_TRUE(first.newConnection);
        EXPECT_EQ(second.status, 200);
        EXPECT_EQ(second.body, "hello world");
        EXPECT_EQ(second.newConnection, framing.closes);
        EXPECT_EQ(server.connections(), framing.closes ? 2 : 1);
    }
}

// A server may close a kept connection while the client is not looking: the next request, sent
// on it, goes again once on a new connection, as any keep-alive client does.
TEST(LoadConnectionTest, AsksAgainOnANewConnectionWhenTheKeptOneWasClosedMeanwhile)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst", true},
                           {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond", false}});
    LoadLoop loop;
    LoadConnection connection(loop, server.port());
    EXPECT_EQ(exchange(loop, connection, LoadConnection::request("GET", "/first")).body, "first");
    ASSERT_TRUE(server.waitForClose());

    const auto second =
        exchange(loop, connection, LoadConnection::request("POST", "/second", "a=1", "application/x-www-form-urlencoded"));
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "second");
    EXPECT_TRUE(second.newConnection);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1],
              "POST /second HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 3\r\n\r\na=1");
}

// A request sent a few bytes at a time arrives whole, its bytes in order, and is answered.
TEST(LoadConnectionTest, APacedRequestArrivesWholeAndIsAnswered)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false}});
    LoadLoop loop;
    LoadConnection connection(loop, server.port());
    const std::string body = "content=" + std::string(40, 'x') + "0123456789";
    const std::string request = LoadConnection::request("POST", "/slow", body, "application/x-www-form-urlencoded");
    connection.setPace(request.size() - body.size(), 7, 0.001);
    const auto reply = exchange(loop, connection, request);
    EXPECT_EQ(reply.status, 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], request);
}

// A client that never reads hears nothing of the answer that waits for it, only the server
// closing on it.
TEST(LoadConnectionTest, AClientThatNeverReadsHearsOnlyTheServerClosing)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nmovie", true}});
    LoadLoop loop;
    LoadConnection connection(loop, server.port());
    connection.setReadsReplies(false);
    connection.setReceiveBuffer(1024);
    const auto reply = exchange(loop, connection, LoadConnection::request("GET", "/media/clip.mp4"));
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
