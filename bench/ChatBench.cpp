/*
 * Measures the chat relay in three ways: a bare request, one message's way into the app's client,
 * and many clients sending at once. The benchmarks share one server, started in this process by
 * the first call that needs it, and each registers peers of its own. Each times its iterations by
 * the steady clock and hands the seconds to the benchmark library, so setup and teardown stay out
 * of the figures. The separate samples are kept too, and end as percentile counters.
 */
#include "bench/ChatBench.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/services/ChatRelayLink.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds as a double, the unit SetIterationTime expects; reportPercentiles turns them into
// milliseconds.
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The access token opens or resumes a relay session; the session's token then sends and polls.
struct Peer {
    std::string userId;
    std::string accessToken;
    std::string token; // the relay session
};

// A sample server of its own with the accounts and the relay, its relay data in a fresh folder.
struct ChatServer {
    std::string folder;
    std::unique_ptr<sampleserver::SampleServer> server;
    std::shared_ptr<sampleserver::SampleChat> relay;
};

// The static is built once, on the first call, and the same server then serves every benchmark
// until the process ends. Accounts and relay are installed before start, so no request can come in
// ahead of them.
ChatServer& chatServer()
{
    static ChatServer chat = [] {
        ChatServer made;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxchatbench.XXXXXX";
        made.folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        made.server = std::make_unique<sampleserver::SampleServer>();
        sampleserver::installSampleAccounts(*made.server);
        // The relay's own limits: a few polls wait at a time, so sends always find a worker.
        made.relay = sampleserver::SampleChat::install(*made.server, made.folder + "/relay");
        made.server->start();
        return made;
    }();
    return chat;
}

// A registered user with a relay session of its own.
Peer newPeer(int number)
{
    // The server first: installing its accounts starts the registrations over.
    const std::string base = chatServer().server->baseUrl();
    // The library may call a benchmark function several times while it looks for an iteration
    // count, so the serial gives each call a phone number not yet registered. The first peer made
    // with number 2 and serial 1 gets 1000000 + 2000 + 1, that is 86-13901002001.
    static std::atomic<int> serial{0};
    const std::string phone = "86-1390" + std::to_string(1000000 + number * 1000 + serial++);
    Peer peer;
    if (auto account = sampleserver::addSampleAccount(phone, "bench123", 0)) {
        peer.userId = platform::stringValue(account->userInfo["userId"]);
        peer.accessToken = sampleserver::openSampleSession(*account);
        // The relay password is the MD5 of the user id; textDelivery logs the app's client in with
        // the same rule.
        const auto answer = platform::ChatRelayLink(base).login(peer.userId, platform::md5Hex(peer.userId), peer.accessToken);
        peer.token = platform::stringValue(platform::valueForKey(answer.body, "token"));
        if (peer.token.empty())
            std::fprintf(stderr, "chat bench: no relay session for %s: %s\n", peer.userId.c_str(),
                         answer.error ? answer.error->description.c_str() : "?");
    } else {
        std::fprintf(stderr, "chat bench: no account %s\n", phone.c_str());
    }
    return peer;
}

// The body the relay's send takes: one text part for one receiver. The caller picks the id, by
// which it knows the message again on arrival.
platform::Json textTo(const std::string& to, const std::string& id)
{
    return {{"messageId", id}, {"to", to}, {"chatType", 0}, {"timestamp", 0},
            {"bodies", platform::Json::array({platform::Json{{"type", 1}, {"text", "bench"}}})}};
}

// Takes the samples by value because it sorts them, which leaves the caller's order alone. Without
// samples no counter is set.
void reportPercentiles(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    // The nearest rank: adding 0.5 before the cast rounds to the closest index. With 100 samples
    // the median is 49.5 + 0.5, index 50, and the 99th percentile is 98.01 + 0.5, index 98. The
    // min keeps the index inside the vector.
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * (samples.size() - 1) + 0.5))]; };
    state.counters["p50_ms"] = at(0.5) * 1000;
    state.counters["p99_ms"] = at(0.99) * 1000;
}

// A POST to the relay that asks nothing of its queues: the plain round trip to the same server.
void plainRoundTrip(benchmark::State& state)
{
    const Peer peer = newPeer(1);
    const platform::ChatRelayLink link(chatServer().server->baseUrl());
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Resuming the session the peer already has can be repeated as often as the library asks,
        // with nothing piling up between iterations.
        if (!link.resume(peer.token, peer.accessToken).ok()) {
            state.SkipWithError("the round trip failed");
            break;
        }
        const double seconds = since(start);
        samples.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    reportPercentiles(state, samples);
}

// The app's chat client, logged in and polling, hears each message a peer sends it.
class Arrivals : public platform::ChatManagerDelegate {
public:
    // Messages that come live and those handed over as an offline batch land in the same list, so
    // the waiting loop need not care which way one came.
    void didReceiveMessage(const platform::ChatMessagePtr& message) override { arrived.push_back(message->messageId); }
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& messages) override
    {
        for (const auto& message : messages)
            arrived.push_back(message->messageId);
    }
    std::vector<std::string> arrived;
};

// From the sender's send to the receiving client's didReceiveMessage on its main loop: the
// relay's accept, its wake of the held poll, the client's store and the hand-over to the loop.
void textDelivery(benchmark::State& state)
{
    auto& client = platform::ChatClient::shared();
    const Peer receiver = newPeer(2);
    const Peer sender = newPeer(3);
    // Settings outlive the benchmark, so the address found here is put back at the end.
    const std::string appChatServer = platform::Settings::get("chat_server_url");
    // The address and the access token are in place before the client is registered and logs in.
    platform::Settings::set("chat_server_url", chatServer().server->baseUrl());
    platform::UserDefaults::standardUserDefaults().setString("accessToken", receiver.accessToken);
    client.registerSDKWithAppKeyApnsCertName("qx#bench", "qvo_2");
    auto arrivals = std::make_shared<Arrivals>();
    client.addDelegate(arrivals);
    auto& loop = platform::RunLoop::main();
    bool loggedIn = false;
    client.asyncLoginWithUsernamePassword(receiver.userId, platform::md5Hex(receiver.userId),
                                          [&](const platform::Json&, const auto& error) { loggedIn = !error; });
    // The login answers through the main loop, so the loop has to run for the flag to change. A
    // refused login leaves the flag false and ends in the same error once the limit is reached.
    if (!loop.runUntil([&] { return loggedIn; }, 10)) {
        state.SkipWithError("the client could not log in");
        return;
    }
    const platform::ChatRelayLink link(chatServer().server->baseUrl());
    std::vector<double> samples;
    int serial = 0;
    for (auto _ : state) {
        // The serial starts again at 1 on each call of this function; the clock's count keeps ids
        // from repeating between calls.
        const std::string id = "d" + std::to_string(++serial) + "x" + std::to_string(Clock::now().time_since_epoch().count());
        const auto start = Clock::now();
        if (!link.send(sender.token, textTo(receiver.userId, id)).ok()) {
            state.SkipWithError("the send failed");
            break;
        }
        // Just one message is under way at a time, so looking at the last arrival is enough. The
        // next send waits for this one, which makes each sample a delivery on an idle relay.
        if (!loop.runUntil([&] { return !arrivals->arrived.empty() && arrivals->arrived.back() == id; }, 10)) {
            state.SkipWithError("the message did not arrive");
            break;
        }
        const double seconds = since(start);
        samples.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    reportPercentiles(state, samples);
    client.removeDelegate(arrivals.get());
    client.asyncLogoffWithUnbindDeviceToken(false, nullptr);
    // The logoff is also finished on the main loop, so it runs until the client says it is out;
    // the server address is changed back only after that.
    loop.runUntil([&] { return !client.isLoggedIn(); }, 5);
    platform::Settings::set("chat_server_url", appChatServer);
}

// 50 clients, each polling on its own thread and sending 20 messages round a ring: the time until
// all 1000 have reached their receivers, with each message's own delivery time.
void relayUnderLoad(benchmark::State& state)
{
    // The peers are registered before any clock starts, and the iterations share them.
    constexpr int kClients = 50;
    constexpr int kMessages = 20;
    std::vector<Peer> peers;
    for (int i = 0; i < kClients; ++i)
        peers.push_back(newPeer(10 + i));
    const std::string base = chatServer().server->baseUrl();
    std::vector<double> latencies;
    for (auto _ : state) {
        // All of this belongs to one iteration and is used by its threads through references, so
        // every thread must be joined before the loop body ends.
        std::mutex mutex;
        std::condition_variable allIn;
        std::map<std::string, Clock::time_point> sentAt;
        std::atomic<int> received{0};
        std::atomic<bool> stop{false};
        std::vector<double> round;
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int i = 0; i < kClients; ++i) {
            threads.emplace_back([&, i] {
                const platform::ChatRelayLink link(base);
                const Peer& me = peers[i];
                // The ring closes through the remainder: client 49 sends to (49 + 1) % 50, client
                // 0. So each client sends 20 messages and is due 20.
                const Peer& next = peers[(i + 1) % kClients];
                // The poll first, on a thread of its own, as the client keeps it.
                std::thread poller([&] {
                    // The highest sequence number seen so far; handing it to the next poll asks
                    // for what came later.
                    long long after = 0;
                    while (!stop) {
                        const auto answer = link.poll(me.token, after, 2, nullptr);
                        for (const auto& entry : platform::valueForKey(answer.body, "entries")) {
                            after = std::max(after, platform::longLongValue(platform::valueForKey(entry, "seq")));
                            const std::string id = platform::stringValue(platform::valueForKey(platform::valueForKey(entry, "message"), "messageId"));
                            std::lock_guard lock(mutex);
                            // An id that this iteration did not send is passed over and not
                            // counted, such as one left from an earlier round.
                            if (auto found = sentAt.find(id); found != sentAt.end()) {
                                round.push_back(since(found->second));
                                // Counted under the mutex the main thread waits with, so the last
                                // arrival cannot slip in between its check and its sleep.
                                if (++received == kClients * kMessages)
                                    allIn.notify_all();
                            }
                        }
                    }
                });
                for (int m = 0; m < kMessages; ++m) {
                    const std::string id = "l" + std::to_string(i) + "m" + std::to_string(m) + "t" +
                                           std::to_string(start.time_since_epoch().count());
                    {
                        // The time is noted before the send, since the receiver's poll may return
                        // the message before the send itself returns. Noted afterwards, such a
                        // message would not be found in the map and would be lost to the count.
                        std::lock_guard lock(mutex);
                        sentAt[id] = Clock::now();
                    }
                    // The result is not looked at here; a message that does not get through shows
                    // in the total below.
                    link.send(me.token, textTo(next.userId, id));
                }
                poller.join();
            });
        }
        // Done when every message is in, or after a generous bound; the pollers then end with
        // their current poll (two seconds at most).
        {
            std::unique_lock lock(mutex);
            allIn.wait_for(lock, std::chrono::seconds(60), [&] { return received == kClients * kMessages; });
        }
        // Taken before the pollers are told to stop, so the wait for their last polls is not part
        // of the measured time.
        const double seconds = since(start);
        stop = true;
        for (auto& thread : threads)
            thread.join();
        if (received < kClients * kMessages)
            state.SkipWithError("messages went missing");
        state.SetIterationTime(seconds);
        // Read without the lock, as the threads that filled it have been joined.
        latencies.insert(latencies.end(), round.begin(), round.end());
        // For example, 1000 messages in 2.5 seconds give 400 per second.
        state.counters["messages_per_s"] = kClients * kMessages / seconds;
    }
    reportPercentiles(state, latencies);
}

} // namespace

// Manual time makes the library use the seconds the functions report instead of its own clock
// around the loop. The load run is held to a single iteration, as that one already holds 1000
// deliveries.
void registerChatBenchmarks()
{
    benchmark::RegisterBenchmark("chat/plain_http_round_trip", plainRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chat/text_delivery", textDelivery)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chat/relay_50_clients_x_20_messages", relayUnderLoad)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
