#include "bench/ServerBench.h"

#include "bench/LoadConnection.h"
#include "bench/LoadLoop.h"
#include "bench/ServerProcess.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/URLQuery.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = LoadLoop::Clock;

// What the new transport is meant to reach; shown beside the figures, never checked.
constexpr const char* kGoal = "goal: normal p99 < 100 ms, threads < 50, memory < 200 MB";
// A small answer from the sample data, the kind of GET the app makes most.
constexpr const char* kSmallGet = "/wapi/videoCourse/label";
// The largest sample movie (2.3 MB).
constexpr const char* kMovie = "/media/clip-720.mp4";

Clock::duration secondsOf(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double secondsBetween(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double percentile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(q * double(samples.size() - 1) + 0.5))];
}

// The cores the bench may use: the server gets the first two and the load generator the others,
// or shares them when there are no others.
struct Cores {
    std::vector<int> all;
    std::vector<int> server;
    std::vector<int> generator;
};

Cores splitCores()
{
    Cores cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set))
            cores.all.push_back(core);
    }
    const size_t serverCount = std::min<size_t>(2, cores.all.size());
    cores.server.assign(cores.all.begin(), cores.all.begin() + long(serverCount));
    cores.generator =
        cores.all.size() > serverCount ? std::vector<int>(cores.all.begin() + long(serverCount), cores.all.end()) : cores.all;
    return cores;
}

// The calling thread, and the threads it starts meanwhile, on the cores until it goes.
class PinnedThread {
public:
    explicit PinnedThread(const std::vector<int>& cores)
    {
        CPU_ZERO(&before_);
        ::sched_getaffinity(0, sizeof before_, &before_);
        if (cores.empty())
            return;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int core : cores)
            CPU_SET(core, &pinned);
        ::sched_setaffinity(0, sizeof pinned, &pinned);
    }
    ~PinnedThread() { ::sched_setaffinity(0, sizeof before_, &before_); }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t before_;
};

// A thousand clients are a thousand descriptors: the bench takes all it is allowed, and the
// server it starts inherits that.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void reportUsage(benchmark::State& state, const ServerProcess::Usage& usage, const Cores& cores)
{
    state.counters["threads_max"] = usage.threads;
    state.counters["rss_max_MiB"] = usage.residentMiB;
    state.counters["hwm_MiB"] = usage.peakResidentMiB;
    state.counters["cores"] = double(cores.all.size());
    state.SetLabel(kGoal);
}

std::string formPost(const std::string& path, const platform::QueryPairs& fields)
{
    return LoadConnection::request("POST", path, platform::buildQuery(fields), "application/x-www-form-urlencoded");
}

// The JSON of a reply, null unless it came with status 200.
platform::Json answerOf(const LoadConnection::Reply& reply)
{
    if (reply.status != 200)
        return nullptr;
    return platform::parseJson(reply.body).value_or(nullptr);
}

// The requests over so many connections at once, each connection taking the next request once
// its last is answered. The replies in the requests' order (status 0 for one not answered by the
// bound).
std::vector<LoadConnection::Reply> exchangeAll(LoadLoop& loop, int port, const std::vector<std::string>& requests, size_t width,
                                               double boundSeconds)
{
    std::vector<LoadConnection::Reply> replies(requests.size());
    std::vector<std::unique_ptr<LoadConnection>> connections;
    size_t next = 0;
    size_t answered = 0;
    std::function<void(LoadConnection&)> ask = [&](LoadConnection& connection) {
        if (next >= requests.size())
            return;
        const size_t index = next++;
        connection.send(requests[index], [&, index, asker = &connection](const LoadConnection::Reply& reply) {
            replies[index] = reply;
            ++answered;
            ask(*asker);
        });
    };
    for (size_t i = 0; i < std::min(width, requests.size()); ++i) {
        connections.push_back(std::make_unique<LoadConnection>(loop, port));
        ask(*connections.back());
    }
    loop.runUntil([&] { return answered == requests.size(); }, boundSeconds);
    return replies;
}

struct ChatUser {
    std::string userId;
    std::string accessToken;
    std::string token; // the relay session
};

// Users made as people make them, over the API: a texted code asked for each phone (the sample
// server texts it into its log, where the bench reads it), the registration it proves, which
// logs the user in, and then the chat login. Fewer than asked for, with why, when any failed.
std::vector<ChatUser> makeChatUsers(ServerProcess& server, LoadLoop& loop, int count, std::string& why)
{
    constexpr size_t kWidth = 50;
    constexpr double kBound = 120;
    std::vector<std::string> phones, requests;
    for (int i = 0; i < count; ++i) {
        char phone[32];
        std::snprintf(phone, sizeof phone, "86-139%08d", i);
        phones.emplace_back(phone);
        requests.push_back(
            LoadConnection::request("GET", "/wapi/user/sendCode?" + platform::buildQuery({{"phoneNum", phone}, {"type", "0"}})));
    }
    for (const auto& reply : exchangeAll(loop, server.port(), requests, kWidth, kBound)) {
        if (platform::intValue(platform::valueForKey(answerOf(reply), "errcode")) != 0 || reply.status != 200) {
            why = "no code was sent: " + std::to_string(reply.status) + " " + reply.body.substr(0, 200);
            return {};
        }
    }

    const std::string log = server.log();
    requests.clear();
    for (const auto& phone : phones) {
        const std::string said = "SMS code for " + phone + " (type 0): ";
        const size_t at = log.find(said);
        if (at == std::string::npos) {
            why = "no code for " + phone + " in the server's log";
            return {};
        }
        requests.push_back(formPost(
            "/wapi/register/register",
            {{"phoneNum", phone}, {"passWord", "bench123"}, {"type", "0"}, {"codeNum", log.substr(at + said.size(), 6)}}));
    }
    std::vector<ChatUser> users;
    for (const auto& reply : exchangeAll(loop, server.port(), requests, kWidth, kBound)) {
        const platform::Json data = platform::valueForKey(answerOf(reply), "data");
        ChatUser user{platform::stringValue(platform::valueForKey(platform::valueForKey(data, "userInfo"), "userId")),
                      platform::stringValue(platform::valueForKey(data, "accessToken")),
                      {}};
        if (user.userId.empty() || user.accessToken.empty()) {
            why = "a registration failed: " + std::to_string(reply.status) + " " + reply.body.substr(0, 200);
            return {};
        }
        users.push_back(user);
    }

    requests.clear();
    for (const auto& user : users) {
        requests.push_back(formPost(
            "/chat/login",
            {{"username", user.userId}, {"passWord", platform::md5Hex(user.userId)}, {"accessToken", user.accessToken}}));
    }
    const auto replies = exchangeAll(loop, server.port(), requests, kWidth, kBound);
    for (size_t i = 0; i < users.size(); ++i) {
        users[i].token = platform::stringValue(platform::valueForKey(answerOf(replies[i]), "token"));
        if (users[i].token.empty()) {
            why = "a chat login failed: " + std::to_string(replies[i].status) + " " + replies[i].body.substr(0, 200);
            return {};
        }
    }
    return users;
}

// ---- Small GETs --------------------------------------------------------------------------------

// 100 clients that want keep-alive, each asking its next small GET as soon as its last is
// answered, over a loop per generator core (three at most, so that the generator is not what is
// measured). What a client gets: the requests answered a second and their times, connecting
// again included where the server closes after each.
void smallGets(benchmark::State& state)
{
    constexpr int kClients = 100;
    constexpr double kWarmUp = 0.5;
    constexpr double kWindow = 3;
    raiseDescriptorLimit();
    const Cores cores = splitCores();
    for (auto _ : state) {
        ServerProcess server;
        if (!server.start(cores.server)) {
            state.SkipWithError("qx-sampleserver did not start");
            break;
        }
        const PinnedThread pinned(cores.generator);
        const int loops = cores.generator == cores.server ? 1 : std::clamp(int(cores.generator.size()), 1, 3);
        struct Tally {
            std::vector<double> seconds; // of the requests answered 200
            long long answered = 0;
            long long newConnections = 0;
        };
        std::vector<Tally> tallies(static_cast<size_t>(loops));
        server.startSampling();
        const auto windowStart = Clock::now() + secondsOf(kWarmUp);
        const auto windowEnd = windowStart + secondsOf(kWindow);
        std::vector<std::thread> threads;
        for (int t = 0; t < loops; ++t) {
            threads.emplace_back([&, t] {
                LoadLoop loop;
                Tally& tally = tallies[size_t(t)];
                const std::string request = LoadConnection::request("GET", kSmallGet);
                std::function<void(LoadConnection&)> ask = [&](LoadConnection& client) {
                    client.send(request, [&, asker = &client](const LoadConnection::Reply& reply) {
                        const auto now = Clock::now();
                        if (now >= windowStart && now < windowEnd) {
                            ++tally.answered;
                            tally.newConnections += reply.newConnection;
                            if (reply.status == 200)
                                tally.seconds.push_back(reply.seconds);
                        }
                        if (now < windowEnd)
                            ask(*asker);
                    });
                };
                std::vector<std::unique_ptr<LoadConnection>> clients;
                for (int i = t; i < kClients; i += loops) {
                    clients.push_back(std::make_unique<LoadConnection>(loop, server.port()));
                    ask(*clients.back());
                }
                loop.runUntilTime(windowEnd);
            });
        }
        for (auto& thread : threads)
            thread.join();
        const auto usage = server.stopSampling();

        std::vector<double> seconds;
        long long answered = 0, newConnections = 0;
        for (const auto& tally : tallies) {
            seconds.insert(seconds.end(), tally.seconds.begin(), tally.seconds.end());
            answered += tally.answered;
            newConnections += tally.newConnections;
        }
        state.SetIterationTime(kWindow);
        state.counters["requests_per_s"] = double(seconds.size()) / kWindow;
        state.counters["p50_ms"] = percentile(seconds, 0.5) * 1000;
        state.counters["p99_ms"] = percentile(seconds, 0.99) * 1000;
        state.counters["failed"] = double(answered - long(seconds.size()));
        // 1 where the server closes after every request; near 0 where it keeps the connection.
        state.counters["new_connection_share"] = answered ? double(newConnections) / double(answered) : 0;
        reportUsage(state, usage, cores);
    }
}

// ---- 1,000 long polls --------------------------------------------------------------------------

// 1,000 chat clients, each always holding a long poll of 5 s as the app's chat client does
// (asking again at once when answered, or after the retryAfter an answer asks for), while
// messages flow between random pairs of them at 200 a second from 20 sending connections, and a
// plain POST goes beside them every 50 ms. A poll answered with nothing before its wait ran out
// was not held; a message's delivery runs from the start of its send to the poll answer that
// brings it.
void chatLongPolls(benchmark::State& state)
{
    constexpr int kClients = 1000;
    constexpr double kWait = 5;
    constexpr double kSettle = 1; // the polls are in before messages flow
    constexpr double kFlow = 5;
    constexpr int kSenders = 20;
    constexpr double kMessagesPerSecond = 200;
    constexpr double kRoundTripEvery = 0.05;
    raiseDescriptorLimit();
    const Cores cores = splitCores();
    for (auto _ : state) {
        ServerProcess server;
        if (!server.start(cores.server)) {
            state.SkipWithError("qx-sampleserver did not start");
            break;
        }
        const PinnedThread pinned(cores.generator);
        LoadLoop loop;
        std::string why;
        const std::vector<ChatUser> users = makeChatUsers(server, loop, kClients, why);
        if (users.size() < size_t(kClients)) {
            state.SkipWithError(("the chat users could not be made: " + why).c_str());
            break;
        }
        server.startSampling();

        std::map<long long, Clock::time_point> sentAt; // messages on their way, by number
        std::vector<double> deliveries, roundTrips;
        long long polls = 0, earlyEmpty = 0, pollFailures = 0, sendFailures = 0, sent = 0, roundTripFailures = 0;
        bool stopping = false;

        std::vector<std::unique_ptr<LoadConnection>> pollers;
        std::vector<long long> after(size_t(kClients), 0);
        std::function<void(int)> poll = [&](int i) {
            const std::string target = "/chat/poll?" + platform::buildQuery({{"token", users[size_t(i)].token},
                                                                             {"after", std::to_string(after[size_t(i)])},
                                                                             {"wait", platform::shortestNumberText(kWait)}});
            pollers[size_t(i)]->send(LoadConnection::request("GET", target), [&, i](const LoadConnection::Reply& reply) {
                const auto now = Clock::now();
                ++polls;
                const platform::Json answer = answerOf(reply);
                double later = 0;
                if (answer.is_null() || platform::intValue(platform::valueForKey(answer, "code")) != 0) {
                    ++pollFailures;
                    later = 0.5;
                } else {
                    const platform::Json& entries = platform::valueForKey(answer, "entries");
                    for (const auto& entry : entries) {
                        after[size_t(i)] =
                            std::max(after[size_t(i)], platform::longLongValue(platform::valueForKey(entry, "seq")));
                        const std::string id =
                            platform::stringValue(platform::valueForKey(platform::valueForKey(entry, "message"), "messageId"));
                        const auto found = id.size() > 1 && id[0] == 'm' ? sentAt.find(std::atoll(id.c_str() + 1)) : sentAt.end();
                        if (found != sentAt.end()) {
                            deliveries.push_back(secondsBetween(found->second, now));
                            sentAt.erase(found);
                        }
                    }
                    if (entries.empty() && reply.seconds < 0.9 * kWait)
                        ++earlyEmpty;
                    later = platform::doubleValue(platform::valueForKey(answer, "retryAfter"));
                }
                if (stopping)
                    return;
                if (later > 0)
                    loop.after(later, [&, i] {
                        if (!stopping)
                            poll(i);
                    });
                else
                    poll(i);
            });
        };

        std::vector<std::unique_ptr<LoadConnection>> senders;
        std::vector<int> owed(size_t(kSenders), 0); // sends due while the connection was busy
        std::mt19937 random(7);
        long long serial = 0;
        std::function<void(int)> sendOne = [&](int s) {
            const int from = int(random() % kClients);
            int to = int(random() % (kClients - 1));
            to += to >= from;
            const long long number = ++serial;
            const platform::Json message{{"messageId", "m" + std::to_string(number)},
                                         {"to", users[size_t(to)].userId},
                                         {"chatType", 0},
                                         {"timestamp", 0},
                                         {"bodies", platform::Json::array({platform::Json{{"type", 1}, {"text", "bench"}}})}};
            sentAt[number] = Clock::now();
            ++sent;
            senders[size_t(s)]->send(
                formPost("/chat/send", {{"token", users[size_t(from)].token}, {"message", platform::toJsonString(message)}}),
                [&, s, number](const LoadConnection::Reply& reply) {
                    if (platform::intValue(platform::valueForKey(answerOf(reply), "code")) != 0 || reply.status != 200) {
                        ++sendFailures;
                        sentAt.erase(number);
                    }
                    if (owed[size_t(s)] > 0) {
                        --owed[size_t(s)];
                        sendOne(s);
                    }
                });
        };

        LoadConnection plain(loop, server.port());
        const std::string resume = formPost("/chat/resume", {{"token", users[0].token}, {"accessToken", users[0].accessToken}});

        const auto start = Clock::now();
        for (int i = 0; i < kClients; ++i) {
            pollers.push_back(std::make_unique<LoadConnection>(loop, server.port()));
            poll(i);
        }
        const auto flowStart = start + secondsOf(kSettle);
        const double every = kSenders / kMessagesPerSecond;
        for (int s = 0; s < kSenders; ++s) {
            senders.push_back(std::make_unique<LoadConnection>(loop, server.port()));
            for (double t = s * every / kSenders; t < kFlow; t += every) {
                loop.at(flowStart + secondsOf(t), [&, s] {
                    if (senders[size_t(s)]->isBusy())
                        ++owed[size_t(s)];
                    else
                        sendOne(s);
                });
            }
        }
        for (double t = 0; t < kFlow; t += kRoundTripEvery) {
            loop.at(flowStart + secondsOf(t), [&] {
                if (plain.isBusy())
                    return;
                plain.send(resume, [&](const LoadConnection::Reply& reply) {
                    if (platform::intValue(platform::valueForKey(answerOf(reply), "code")) == 0 && reply.status == 200)
                        roundTrips.push_back(reply.seconds);
                    else
                        ++roundTripFailures;
                });
            });
        }
        const auto flowEnd = flowStart + secondsOf(kFlow);
        // Until every message sent is in (each poll waits 5 s at most), or a bound only a fault reaches.
        loop.runUntil([&] { return Clock::now() >= flowEnd && sentAt.empty(); }, kSettle + kFlow + kWait + 5);
        stopping = true;
        const double elapsed = secondsBetween(start, Clock::now());
        const auto usage = server.stopSampling();

        state.SetIterationTime(elapsed);
        state.counters["polls"] = double(polls);
        state.counters["polls_early_empty"] = double(earlyEmpty);
        state.counters["poll_failures"] = double(pollFailures);
        state.counters["messages"] = double(sent);
        state.counters["undelivered"] = double(sentAt.size());
        state.counters["send_failures"] = double(sendFailures);
        state.counters["delivery_p50_ms"] = percentile(deliveries, 0.5) * 1000;
        state.counters["delivery_p99_ms"] = percentile(deliveries, 0.99) * 1000;
        state.counters["plain_p50_ms"] = percentile(roundTrips, 0.5) * 1000;
        state.counters["plain_p99_ms"] = percentile(roundTrips, 0.99) * 1000;
        state.counters["plain_failures"] = double(roundTripFailures);
        reportUsage(state, usage, cores);
    }
}

// ---- Slow clients ------------------------------------------------------------------------------

// A kind of client that holds a server's resources: each is opened again whenever the server
// closes on it, so that as many stay for the whole run.
struct SlowKind {
    const char* counter;
    std::string request;
    int count;
    size_t sentAtOnce; // bytes sent at once, the rest 2 every half second; npos: the whole request at once
    bool readsReplies;
    int receiveBuffer;
    long long closed = 0;
};

// 200 clients asking for the 2.3 MB movie with a 1 KB receive buffer and never reading, 300
// sending a form's body 4 bytes a second and 200 sending their headers as slowly, all at once;
// then, with them in, a normal small GET every 50 ms (each on a kept connection of its own where
// one is free) and a 2 MB chat attachment's upload. A GET not answered by the end counts with
// the time it waited so far; so does the upload.
void slowClients(benchmark::State& state)
{
    constexpr size_t kPiece = 2;
    constexpr double kPieceEvery = 0.5;
    constexpr double kLoadIn = 1;
    constexpr double kProbeFor = 6;
    constexpr double kProbeEvery = 0.05;
    constexpr double kLongest = 6; // after the probes, what is still out has this long to end
    constexpr size_t kUploadBytes = 2u << 20;
    raiseDescriptorLimit();
    const Cores cores = splitCores();

    const std::string bodyHeaders = "POST /wapi/ad/Feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\n";
    const std::string slowBody = bodyHeaders + "content=" + std::string(100000 - 8, 'a');
    const std::string slowHeaders =
        std::string("GET ") + kSmallGet + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4096, 'a') + "\r\n\r\n";
    const std::string boundary = "qxbench7d41c6b0e5a94f2c";
    std::string file(kUploadBytes, '\0');
    std::mt19937 bytes(11);
    for (auto& byte : file)
        byte = char(bytes());

    for (auto _ : state) {
        ServerProcess server;
        if (!server.start(cores.server)) {
            state.SkipWithError("qx-sampleserver did not start");
            break;
        }
        const PinnedThread pinned(cores.generator);
        LoadLoop loop;
        std::string why;
        const std::vector<ChatUser> users = makeChatUsers(server, loop, 1, why);
        if (users.empty()) {
            state.SkipWithError(("the chat user could not be made: " + why).c_str());
            break;
        }
        server.startSampling();
        bool stopping = false;

        std::vector<SlowKind> kinds{
            {"slow_readers_closed", LoadConnection::request("GET", kMovie), 200, std::string::npos, false, 1024},
            {"body_tricklers_closed", slowBody, 300, bodyHeaders.size(), true, 0},
            {"header_tricklers_closed", slowHeaders, 200, 0, true, 0},
        };
        std::vector<std::unique_ptr<LoadConnection>> slow;
        std::function<void(size_t, LoadConnection&)> open = [&](size_t k, LoadConnection& connection) {
            connection.send(kinds[k].request, [&, k, again = &connection](const LoadConnection::Reply&) {
                ++kinds[k].closed;
                if (!stopping)
                    loop.after(0.05, [&, k, again] {
                        if (!stopping)
                            open(k, *again);
                    });
            });
        };
        const auto start = Clock::now();
        std::mt19937 random(5);
        for (size_t k = 0; k < kinds.size(); ++k) {
            for (int i = 0; i < kinds[k].count; ++i) {
                slow.push_back(std::make_unique<LoadConnection>(loop, server.port()));
                LoadConnection* connection = slow.back().get();
                connection->setReadsReplies(kinds[k].readsReplies);
                connection->setReceiveBuffer(kinds[k].receiveBuffer);
                if (kinds[k].sentAtOnce != std::string::npos)
                    connection->setPace(kinds[k].sentAtOnce, kPiece, kPieceEvery);
                // Spread over the first half second, as clients come.
                loop.at(start + secondsOf(double(random() % 500) / 1000), [&, k, connection] { open(k, *connection); });
            }
        }

        std::vector<std::unique_ptr<LoadConnection>> probes;
        std::vector<double> normal;
        long long probesSent = 0, probeFailures = 0;
        const auto probeStart = start + secondsOf(kLoadIn);
        for (double t = 0; t < kProbeFor; t += kProbeEvery) {
            loop.at(probeStart + secondsOf(t), [&] {
                auto idle = std::find_if(probes.begin(), probes.end(), [](const auto& probe) { return !probe->isBusy(); });
                if (idle == probes.end()) {
                    probes.push_back(std::make_unique<LoadConnection>(loop, server.port()));
                    idle = probes.end() - 1;
                }
                ++probesSent;
                (*idle)->send(LoadConnection::request("GET", kSmallGet), [&](const LoadConnection::Reply& reply) {
                    if (reply.status == 200)
                        normal.push_back(reply.seconds);
                    else
                        ++probeFailures;
                });
            });
        }

        LoadConnection uploader(loop, server.port());
        LoadConnection::Reply upload;
        bool uploaded = false;
        std::string form = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + users[0].token +
                           "\r\n--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"bench.bin\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n" +
                           file + "\r\n--" + boundary + "--\r\n";
        loop.at(probeStart, [&] {
            uploader.send(LoadConnection::request("POST", "/chat/file", form, "multipart/form-data; boundary=" + boundary),
                          [&](const LoadConnection::Reply& reply) {
                              upload = reply;
                              uploaded = true;
                          });
        });

        const auto probeEnd = probeStart + secondsOf(kProbeFor);
        loop.runUntil(
            [&] {
                return Clock::now() >= probeEnd && uploaded &&
                       std::none_of(probes.begin(), probes.end(), [](const auto& probe) { return probe->isBusy(); });
            },
            kLoadIn + kProbeFor + kLongest);
        stopping = true;
        const double elapsed = secondsBetween(start, Clock::now());
        const auto usage = server.stopSampling();

        long long unanswered = 0;
        for (const auto& probe : probes) {
            if (probe->isBusy()) {
                normal.push_back(probe->secondsInFlight());
                ++unanswered;
            }
        }
        const bool uploadDone = uploaded && platform::intValue(platform::valueForKey(answerOf(upload), "code")) == 0 &&
                                !platform::stringValue(platform::valueForKey(answerOf(upload), "id")).empty();
        const double uploadSeconds = uploaded ? upload.seconds : uploader.secondsInFlight();

        state.SetIterationTime(elapsed);
        state.counters["normal_p50_ms"] = percentile(normal, 0.5) * 1000;
        state.counters["normal_p99_ms"] = percentile(normal, 0.99) * 1000;
        state.counters["normal_sent"] = double(probesSent);
        state.counters["normal_unanswered"] = double(unanswered);
        state.counters["normal_failed"] = double(probeFailures);
        state.counters["upload_s"] = uploadSeconds;
        state.counters["upload_MiB_per_s"] =
            uploadDone && uploadSeconds > 0 ? double(kUploadBytes) / (1 << 20) / uploadSeconds : 0;
        state.counters["upload_done"] = uploadDone;
        for (const auto& kind : kinds)
            state.counters[kind.counter] = double(kind.closed);
        reportUsage(state, usage, cores);
    }
}

} // namespace

void registerServerBenchmarks()
{
    benchmark::RegisterBenchmark("server/small_gets_100_keepalive_clients", smallGets)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("server/chat_1000_long_polls", chatLongPolls)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("server/700_slow_clients_normal_get_and_upload", slowClients)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
