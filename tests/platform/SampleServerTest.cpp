/*
 * Runs the sample server on loopback sockets and checks it from the client's side: data files,
 * pictures and movies, routes, the video cloud, the request log, and its bounds on size, time and
 * connections. The fixture gives a test a scratch data folder and a running server over it; tests
 * that need other bounds set up a second server and start it afterwards. Whole requests go through
 * httplib, while RawClient sends half-finished or endless ones piece by piece. Where deadlines
 * matter, SampleUptime often stands in for the server's clock, and the request log then shows
 * which requests got through.
 */
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleApp.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"
#include "tests/support/HeapStats.h"
#include "tests/support/RawClient.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/SampleUptime.h"
#include "tests/support/TestMovies.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::QueryPairs;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;
using sampleserver::SampleServer;

namespace {

namespace fs = std::filesystem;

// Both sides of the cloud tests use this key: the settings hand it to the server, and the test's
// own signatures are made with it.
constexpr const char* kCloudKey = "cloud-key-0123";

// Creates the parent folders first, since an output stream does not make them and would fail
// without a word. The temporary stream closes at the end of its statement, so the file is whole on
// disk when this returns.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A data folder of the test's own, with a file the server must never hand out.
class ScratchData {
public:
    ScratchData()
    {
        // The process id keeps test processes that run side by side apart, and the counter does
        // the same for the folders made within one process.
        root_ = fs::temp_directory_path() / ("qx-sampleserver-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Process ids come round again, so a folder left behind by a run that ended early is
        // cleared before it is filled.
        fs::remove_all(root_);
        writeFile(root_ / "wapi" / "course" / "list_1.json", R"({"errcode":0,"data":[1,2]})");
        // The three files marked SECRET lie where a careless lookup could reach them: above the
        // served folders, directly in wapi, and among the pictures with an extension that is no
        // picture's. The tests search replies for that word.
        writeFile(root_ / "secret.json", "SECRET-OUTSIDE");
        writeFile(root_ / "wapi" / "secret.json", "SECRET-IN-WAPI");
        writeFile(root_ / "wapi" / "course" / "covers.json", R"({"imgUrl":"{{server}}/images/cover.png"})");
        writeFile(root_ / "images" / "cover.png", "PNG-BYTES");
        writeFile(root_ / "images" / "cover.txt", "SECRET-TEXT");
    }
    ~ScratchData() { fs::remove_all(root_); }
    std::string path() const { return root_.string(); }

private:
    static int& counter()
    {
        static int value = 0;
        return value;
    }
    fs::path root_;
};

// Gives each test a fresh data folder with a server over it, and a client that leaves paths alone.
class SampleServerTest : public ::testing::Test {
protected:
    // Settings belong to the whole process, so a key or bound set in one test would otherwise
    // reach the servers of the next.
    void TearDown() override { platform::Settings::resetForTesting(); }

    // Sends paths exactly as written: the tests choose every byte.
    httplib::Client client(SampleServer& server)
    {
        httplib::Client client("127.0.0.1", server.port());
        client.set_url_encode(false);
        // Without keep-alive a client holds no connection open between its requests, so it takes
        // up none of the server's while idle.
        client.set_keep_alive(false);
        return client;
    }

    // The order of these members matters: the folder must exist before the harness takes its path,
    // and as members are destroyed in reverse, the harness goes before the folder is removed.
    ScratchData data;
    SampleServerHarness harness{data.path()};
    SampleServer& server = harness.server();
};

TEST_F(SampleServerTest, ServesTheDataFileForGetAndPost)
{
    auto http = client(server);
    for (const std::string method : {"GET", "POST"}) {
        // The page number travels in the query for GET and in the body for POST. Neither has a
        // part in finding the file: /wapi/course/list_1 leads to wapi/course/list_1.json both
        // times.
        auto reply = method == "GET" ? http.Get("/wapi/course/list_1?page=1")
                                     : http.Post("/wapi/course/list_1", "page=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << method;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, R"({"errcode":0,"data":[1,2]})");
        EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
    }
}

TEST_F(SampleServerTest, UnknownPathsAndFoldersOutsideTheDataAreA404Reply)
{
    auto http = client(server);
    // The paths miss in different ways: no such file, a folder, a level too many, the extension
    // written out, another root, dots plain and encoded, a dash, an empty name. wapi/secret.json
    // does exist, so /wapi/secret is turned down for its shape and not because the file is
    // missing.
    const std::vector<std::string> paths{
        "/wapi/course/nothing",
        "/wapi/course",
        "/wapi/course/list_1/more",
        "/wapi/course/list_1.json",
        "/other/course/list_1",
        "/wapi/secret",
        "/wapi/%2E%2E/secret",
        "/wapi/course/..%2F..%2Fsecret",
        "/wapi/course/../../secret",
        "/wapi/./secret",
        "/wapi/co-urse/list_1",
        "/wapi//list_1",
    };
    for (const auto& path : paths) {
        auto reply = http.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        EXPECT_EQ(reply->body.find("SECRET"), std::string::npos) << path;
        // A miss is still answered in the envelope of the other replies, with the 404 repeated in
        // errcode and a message beside it, so a client can parse it the same way.
        const auto json = platform::parseJson(reply->body);
        ASSERT_TRUE(json) << path;
        EXPECT_EQ(platform::intValue(platform::valueForKey(*json, "errcode")), 404) << path;
        EXPECT_FALSE(platform::stringValue(platform::valueForKey(*json, "message")).empty());
    }
    // PUT gets the 404 even for a path that GET and POST are served.
    auto put = http.Put("/wapi/course/list_1", "x", "text/plain");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 404);
}

TEST_F(SampleServerTest, PictureLinksInTheDataNameThisServerAndItServesThePictures)
{
    auto http = client(server);
    auto data = http.Get("/wapi/course/covers");
    ASSERT_TRUE(data);
    // The data file holds the placeholder {{server}}, which the server replaces with its own
    // address as it answers, so the expected link is built from the port in use.
    const std::string link = "http://127.0.0.1:" + std::to_string(server.port()) + "/images/cover.png";
    EXPECT_EQ(data->body, R"({"imgUrl":")" + link + R"("})");

    auto picture = http.Get("/images/cover.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "PNG-BYTES");
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");

    // cover.txt is there, so only its extension keeps it back. The encoded path decodes to a way
    // out of the folder, .png is an extension without a name, and cover is a name without an
    // extension.
    for (const std::string path : {"/images/cover.txt", "/images/missing.png", "/images/../secret.json", "/images/%2E%2E%2Fsecret.png",
                                   "/images/.png", "/images/cover"}) {
        auto reply = http.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        EXPECT_EQ(reply->body.find("SECRET"), std::string::npos) << path;
    }
}

TEST_F(SampleServerTest, ServesTheSampleMoviesAndPicturesTheBuildMadeAndNothingBesideThem)
{
    auto http = client(server);
    for (auto [name, type] : {std::pair{"clip-360.mp4", "video/mp4"}, std::pair{"ad-1.jpg", "image/jpeg"}}) {
        auto reply = http.Get(std::string("/media/") + name);
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->status, 200) << name;
        EXPECT_EQ(reply->get_header_value("Content-Type"), type) << name;
        // Read in binary and through a buffer iterator, which skips no white space, the file gives
        // its exact bytes for the comparison.
        std::ifstream file(platform::Paths::sampleMedia() + "/" + name, std::ios::binary);
        EXPECT_EQ(reply->body, std::string(std::istreambuf_iterator<char>(file), {})) << name;
    }
    // The encoded paths decode to ../samplemedia/ followed by a name that is served above, so what
    // is refused is the way through the parent folder and not the file itself.
    for (const std::string path : {"/media/stamp", "/media/album.json", "/media/missing.mp4", "/media/missing.jpg",
                                   "/media/..%2Fsamplemedia%2Fclip-360.mp4", "/media/..%2Fsamplemedia%2Fad-1.jpg",
                                   "/media/.mp4", "/media/"}) {
        auto reply = http.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
    }
}

// What the sample cloud's account signs with its key.
std::string cloudInit(const std::string& account, const std::string& key)
{
    // The signature is the SHA-1 of account, file name, size and key, joined by line feeds. The
    // name and size inside it must equal the fields sent beside it, so callers vary only the
    // account and the key.
    return "userid=" + account + "&fileName=a.mp4&fileSize=5&sign=" + platform::sha1Hex(account + "\na.mp4\n5\n" + key);
}

TEST_F(SampleServerTest, TheCloudKeepsAMovieUploadUnderItsIdForTheAccountThatSentIt)
{
    platform::Settings::set("video_cloud_upload_key", kCloudKey);
    // The bytes have to be a real movie: the cloud turns down anything else with code 1006, as the
    // next test shows.
    const std::string movie = makeTestMovie(data.path(), "movie.mp4", 1);
    ASSERT_FALSE(movie.empty());
    std::ifstream file(movie, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(file), {});

    auto http = client(server);
    // The grant carries two values: the token, which lets one upload in, and vu, the id under
    // which the movie is then kept and played.
    auto granted = http.Post("/vod/init", cloudInit("acct000001", kCloudKey), "application/x-www-form-urlencoded");
    ASSERT_TRUE(granted);
    const auto answer = platform::parseJson(granted->body);
    ASSERT_TRUE(answer);
    const std::string token = platform::stringValue(platform::valueForKey(*answer, "token"));
    const std::string unique = platform::stringValue(platform::valueForKey(*answer, "vu"));
    httplib::MultipartFormDataItems form = {{"token", token, "", ""}, {"video", bytes, "a.mp4", "application/octet-stream"}};
    auto uploaded = http.Post("/vod/upload", form);
    ASSERT_TRUE(uploaded);
    EXPECT_NE(uploaded->body.find("\"code\":0"), std::string::npos) << uploaded->body;
    EXPECT_FALSE(server.cloudVideoPath(unique).empty());

    // A play signature covers the account, the movie's id and the key, so one made for another
    // account or with another key does not fit.
    const std::string signature = SampleServer::cloudPlaySignature("acct000001", unique, kCloudKey);
    auto mine = http.Get("/vod/media/" + unique + "?userid=acct000001&sign=" + signature);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->status, 200);
    EXPECT_EQ(mine->body, bytes);
    // An account that signs correctly but did not send the movie gets 404, just as if there were
    // none, while a missing or wrong signature gets 403.
    const struct {
        std::string query;
        int status;
    } others[] = {
        {"?userid=acct000002&sign=" + SampleServer::cloudPlaySignature("acct000002", unique, kCloudKey), 404},
        {"?userid=acct000001", 403},
        {"?userid=acct000001&sign=" + SampleServer::cloudPlaySignature("acct000001", unique, "another key"), 403},
        {"", 403},
    };
    for (const auto& other : others) {
        auto reply = http.Get("/vod/media/" + unique + other.query);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, other.status) << other.query;
        EXPECT_NE(reply->body, bytes) << other.query;
    }
    // A token serves one upload only.
    auto again = http.Post("/vod/upload", form);
    EXPECT_NE(again->body.find("1003"), std::string::npos);
}

TEST_F(SampleServerTest, TheCloudTakesOnlySignedRequestsAndKeepsOnlyMovies)
{
    auto http = client(server);
    // Posts a body to the init address and gives the parsed answer, or an empty value when no
    // reply came or it was not JSON, so the code can be read in one expression.
    auto init = [&](const std::string& body) {
        auto reply = http.Post("/vod/init", body, "application/x-www-form-urlencoded");
        return reply ? platform::parseJson(reply->body).value_or(platform::Json()) : platform::Json();
    };
    // No key set: the cloud takes nothing.
    EXPECT_EQ(platform::intValue(init(cloudInit("acct000001", ""))["code"]), 1007);
    platform::Settings::set("video_cloud_upload_key", kCloudKey);
    // With a key set, a signature made with another key and one that is no digest at all get the
    // same code as before.
    EXPECT_EQ(platform::intValue(init(cloudInit("acct000001", "another key"))["code"]), 1007);
    EXPECT_EQ(platform::intValue(init("userid=acct000001&fileName=a.mp4&fileSize=5&sign=s")["code"]), 1007);

    const platform::Json granted = init(cloudInit("acct000001", kCloudKey));
    ASSERT_EQ(platform::intValue(granted["code"]), 0);
    const std::string unique = platform::stringValue(granted["vu"]);
    // 4096 letters are no movie, so the upload fails with 1006 although its token is good. Nothing
    // is kept under the id: its path is empty, and playing it gives 404 in spite of a correct
    // signature.
    httplib::MultipartFormDataItems form = {{"token", platform::stringValue(granted["token"]), "", ""},
                                            {"video", std::string(4096, 'v'), "a.mp4", "application/octet-stream"}};
    auto uploaded = http.Post("/vod/upload", form);
    ASSERT_TRUE(uploaded);
    EXPECT_NE(uploaded->body.find("\"code\":1006"), std::string::npos) << uploaded->body;
    EXPECT_TRUE(server.cloudVideoPath(unique).empty());
    auto played = http.Get("/vod/media/" + unique + "?userid=acct000001&sign=" + SampleServer::cloudPlaySignature("acct000001", unique, kCloudKey));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->status, 404);
}

TEST_F(SampleServerTest, TheBundledUserInfoIsAnEnvelopeWithTheUserKeys)
{
    // Made without a folder, this server falls back on the default data folder, unlike the
    // fixture's server over its scratch files.
    SampleServer bundled;
    EXPECT_EQ(bundled.dataDir(), SampleServer::defaultDataDir());
    ASSERT_TRUE(bundled.start());
    auto http = client(bundled);
    auto reply = http.Get("/wapi/user/userInfo?accessToken=t");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto json = platform::parseJson(reply->body);
    ASSERT_TRUE(json && json->is_object());
    EXPECT_EQ(platform::intValue(platform::valueForKey(*json, "errcode")), 0);
    const auto& user = platform::valueForKey(*json, "data");
    // The keys have only to be present. Their values are not looked at, so the sample data may
    // change without touching this test.
    for (const char* key : {"name", "nickname", "headUrl", "sign", "praiseNum", "numberOf", "address", "coin", "showNum",
                            "videoNum", "fans", "focus", "credits", "peopleNum", "sex", "age", "years", "creditNum"})
        EXPECT_TRUE(user.contains(key)) << key;
    EXPECT_TRUE(platform::valueForKey(user, "Certifications").is_array());
}

TEST_F(SampleServerTest, ARouteReplacesOnePathUntilTheRoutesAreCleared)
{
    // This path has a data file as well, which shows that a route comes before the file for its
    // own method.
    server.setRoute("GET", "/wapi/course/list_1", [](const SampleRequest& request) {
        return SampleReply::text("page " + request.queryValue("page"), 201, "text/plain");
    });
    // The star takes either method, and there is no data file for this path, so the fixed reply
    // alone can answer.
    server.setReply("*", "/wapi/me/anything", SampleReply::json(platform::Json{{"errcode", 7}}));
    auto http = client(server);

    auto routed = http.Get("/wapi/course/list_1?page=3");
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->status, 201);
    EXPECT_EQ(routed->body, "page 3");
    EXPECT_EQ(routed->get_header_value("Content-Type"), "text/plain");
    // The route is for GET only; a POST of the same path still gets the file.
    auto posted = http.Post("/wapi/course/list_1", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, R"({"errcode":0,"data":[1,2]})");
    auto anyGet = http.Get("/wapi/me/anything");
    auto anyPost = http.Post("/wapi/me/anything", "a=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(anyGet && anyPost);
    EXPECT_EQ(anyGet->body, R"({"errcode":7})");
    EXPECT_EQ(anyPost->body, R"({"errcode":7})");

    // Clearing works on the running server: the same address that gave 201 from the route goes
    // back to its data file.
    server.clearRoutes();
    auto cleared = http.Get("/wapi/course/list_1?page=3");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->status, 200);
    EXPECT_EQ(cleared->body, R"({"errcode":0,"data":[1,2]})");
}

TEST_F(SampleServerTest, TheLogKeepsEveryRequestAsReceived)
{
    auto http = client(server);
    // The raw query is kept beside the decoded pairs. %E6%AD%A6 becomes one character, the plus a
    // space, and %26 an ampersand that does not split the pair, because decoding comes after
    // splitting. The name without an equals sign gets an empty value.
    ASSERT_TRUE(http.Get("/wapi/search/schKeyword?keyword=%E6%AD%A6+%26&page=1&flag"));
    ASSERT_TRUE(http.Post("/wapi/login/token?v=2", "phoneNum=138&passWord=a%26b+c", "application/x-www-form-urlencoded"));
    ASSERT_TRUE(http.Post("/wapi/upload/raw", "{\"a\":1}", "application/json"));

    // Waits until the log holds three entries instead of counting on them being there as soon as
    // the last reply has come.
    ASSERT_TRUE(server.waitForRequestCount(3, 10));
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 3u);

    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/wapi/search/schKeyword");
    EXPECT_EQ(log[0].query, "keyword=%E6%AD%A6+%26&page=1&flag");
    EXPECT_EQ(log[0].queryPairs, (QueryPairs{{"keyword", "武 &"}, {"page", "1"}, {"flag", ""}}));
    EXPECT_TRUE(log[0].formPairs.empty());

    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].query, "v=2");
    EXPECT_EQ(log[1].body, "phoneNum=138&passWord=a%26b+c");
    EXPECT_EQ(log[1].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(log[1].formPairs, (QueryPairs{{"phoneNum", "138"}, {"passWord", "a&b c"}}));
    EXPECT_EQ(log[1].formValue("passWord"), "a&b c");

    // The body is logged as it came, but only a form's content type has it split into pairs, so
    // the JSON leaves them empty.
    EXPECT_EQ(log[2].body, "{\"a\":1}");
    EXPECT_TRUE(log[2].formPairs.empty());

    server.clearLog();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SampleServerTest, ThePrintedLogMasksCredentials)
{
    auto http = client(server);
    platform::Log::startCapture();
    // Sent while printing is still off, this request must leave no line: three are asked in all,
    // and two lines are expected.
    ASSERT_TRUE(http.Get("/wapi/quiet?accessToken=tok-quiet"));
    server.setPrintLog(true);
    ASSERT_TRUE(http.Get("/wapi/me/changePassword?accessToken=tok-1&oldPassword=old-2&newPassword=new-3&nick=bob"));
    // Credentials are masked by the name of their field, in the form as in the query. The amount
    // here and the nick above keep their values, so the line still tells what was asked.
    ASSERT_TRUE(http.Post("/wapi/pay/pay", "payPwd=pay-4&codeNum=code-5&token=tk-6&oldPwd=op-7&newPwd=np-8&passWord=pw-9&amount=12",
                          "application/x-www-form-urlencoded"));
    const auto lines = platform::Log::captured();
    platform::Log::stopCapture();

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "sampleserver: GET /wapi/me/changePassword?accessToken=***&oldPassword=***&newPassword=***&nick=bob");
    EXPECT_EQ(lines[1],
              "sampleserver: POST /wapi/pay/pay form: payPwd=***&codeNum=***&token=***&oldPwd=***&newPwd=***&passWord=***&amount=12");
}

TEST_F(SampleServerTest, AHeldReplyWaitsForItsReleaseAndStopDoesNotWaitForIt)
{
    SampleReply held = SampleReply::text("released");
    held.holdUntilReleased = true;
    server.setReply("GET", "/wapi/test/held", held);

    // The request runs on its own thread because its answer is held back; asking on this one would
    // block before the release could be given.
    auto first = std::async(std::launch::async, [&] { return client(server).Get("/wapi/test/held"); });
    // Makes sure the request has reached the server before the release, which is meant for a reply
    // already being held.
    ASSERT_TRUE(server.waitForRequestCount(1, 10));
    server.releaseHeld();
    auto reply = first.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "released");

    auto second = std::async(std::launch::async, [&] { return client(server).Get("/wapi/test/held"); });
    // The first request is still in the log, so the second one brings the count to two.
    ASSERT_TRUE(server.waitForRequestCount(2, 10));
    // A stop that waited for the held reply would wait for ever: the bound only keeps the test
    // from hanging, and a release lets such a stop end.
    auto stopping = std::async(std::launch::async, [&] { server.stop(); });
    const bool stopped = stopping.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!stopped)
        server.releaseHeld();
    stopping.wait();
    EXPECT_TRUE(stopped) << "the stop waited for the held reply";
    EXPECT_FALSE(server.isRunning());
    auto unanswered = second.get();
    // The client may find its connection closed or get an error status, but it must not get the
    // held 200.
    EXPECT_TRUE(!unanswered || unanswered->status != 200);
}

TEST_F(SampleServerTest, RequestsWaitForTheRoutesInstalledInTheBackground)
{
    // The gate keeps the install from ending until the test opens it, so the request is certain to
    // come while routes are still missing. It has to wait instead of getting a 404.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    server.installInBackground([opened](SampleServer& installing) {
        opened.wait();
        installing.setReply("GET", "/wapi/test/late", SampleReply::text("installed"));
    });
    auto early = std::async(std::launch::async, [&] { return client(server).Get("/wapi/test/late"); });
    ASSERT_TRUE(server.waitForRouteWaiters(1, 10));
    // A request that waits for the routes is not in the log yet, which is why the line above
    // counts waiters and not requests.
    EXPECT_TRUE(server.requestsTo("/wapi/test/late").empty());
    gate.set_value();
    auto reply = early.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "installed");
}

TEST_F(SampleServerTest, StopWaitsForABackgroundInstallToEnd)
{
    std::atomic<bool> installed = false;
    // Nothing waits between the install and the stop, so the install may not even have begun when
    // stop() is called. The flag found set afterwards shows that stop() stayed until it had ended.
    server.installInBackground([&installed](SampleServer&) { installed = true; });
    server.stop();
    EXPECT_TRUE(installed);
}

TEST_F(SampleServerTest, ABackgroundInstallYieldsTheCoresToTheThreadThatStartedIt)
{
    // getpriority can return -1 as a true priority, so errno, cleared beforehand, is what tells a
    // failure.
    errno = 0;
    // On Linux the nice value belongs to a thread, so the thread's id is given here and not that
    // of the process.
    const int starter = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_EQ(errno, 0);
    std::atomic<int> installer = starter;
    server.installInBackground([&installer](SampleServer& installing) {
        installer = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        installing.setReply("GET", "/wapi/test/late", SampleReply::text("installed"));
    });
    // The request waits for the install to end, so once it is answered the installer's priority
    // has been stored.
    auto reply = client(server).Get("/wapi/test/late");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "installed");
    // Ten steps nicer, with 19 as the weakest there is: a starter at 0 gives 10, and one at 12
    // gives 19 and not 22.
    EXPECT_EQ(installer.load(), std::min(19, starter + 10)) << "a nicer priority than the app's";
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), starter) << "the starter keeps its own";
}

// The server opens its HTTP library on its own thread after start() returns: a stop at any
// moment of that must end it (a stop that missed it would wait forever), and a request sent at
// once waits in the socket's queue for its answer.
TEST_F(SampleServerTest, AServerStoppedOrAskedStraightAfterItsStartBehaves)
{
    SampleServer quick(data.path());
    // The rounds follow each other without a pause, so stops can fall at different moments of the
    // thread's opening. The same server is used throughout, which also shows that a stopped one
    // can be started again.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(quick.start()) << round;
        EXPECT_TRUE(quick.isRunning());
        quick.stop();
        EXPECT_FALSE(quick.isRunning()) << round;
    }
    ASSERT_TRUE(quick.start());
    auto reply = client(quick).Get("/wapi/missing/route");
    ASSERT_TRUE(reply) << "answered, not refused, though asked before the server served";
    EXPECT_EQ(reply->status, 404);
    // Read while the server still runs, so that the client below asks at the port it really
    // listened on.
    const int port = quick.port();
    quick.stop();
    httplib::Client gone("127.0.0.1", port);
    gone.set_connection_timeout(1, 0);
    EXPECT_FALSE(gone.Get("/wapi/missing/route")) << "the socket closes with the server";
}

TEST_F(SampleServerTest, APortInUseCannotBeTakenTwice)
{
    SampleServer other(data.path());
    // The fixture's server already listens on this port. The second start must fail and leave its
    // own server stopped, and the first one must keep its port and address.
    EXPECT_FALSE(other.start(server.port()));
    EXPECT_FALSE(other.isRunning());
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_GT(server.port(), 0);
}

// On Linux, writing 5 here sets the process's peak resident size back to what it holds now, so a
// later reading of the peak covers only what came after.
void markMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
#ifdef QX_HEAP_STATS
// The sanitizer keeps freed memory aside, which would swell the resident size, so the bytes
// allocated at this moment are read instead. That is a present figure and not a peak.
long long heldKilobytes() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
// A line of /proc/self/status in kilobytes ("VmHWM:", the most held since the mark; "VmRSS:", now).
long long statusKilobytes(std::string_view key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key))
            return std::atoll(line.c_str() + key.size());
    }
    // Reached when the file cannot be read or has no such line; the test below asks for a figure
    // above zero before it goes on.
    return -1;
}
long long heldKilobytes() { return statusKilobytes("VmHWM:"); }
long long residentKilobytes() { return statusKilobytes("VmRSS:"); }
#endif

TEST_F(SampleServerTest, BodiesOverTheLimitAreRefusedWith413WithoutTheServerHoldingThem)
{
    // This is 209,715,200 bytes, more than four times the 48 MB the process may grow by. Server
    // and client share the process, so a server that kept one such body would show in the figure.
    constexpr unsigned long long kTwoHundredMegabytes = 200ull << 20;
    const struct {
        const char* name;
        const char* contentType;
        bool chunked;
    } cases[] = {
        {"an announced upload", "multipart/form-data; boundary=b", false},
        {"an announced form", "application/x-www-form-urlencoded", false},
        {"a chunked upload", "multipart/form-data; boundary=b", true},
        {"a chunked form", "application/x-www-form-urlencoded", true},
    };
    markMemory();
    const long long before = heldKilobytes();
    ASSERT_GT(before, 0);
#ifndef QX_HEAP_STATS
    // Checks that the mark took hold: a peak left far above the present size would hide growth
    // that stayed below it.
    ASSERT_LT(before - residentKilobytes(), 16 * 1024) << "the peak starts over at the mark";
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(server.port());
        ASSERT_TRUE(raw.connected());
        std::string head = std::string("POST /wapi/show/addShow HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: ") + c.contentType + "\r\n";
        // The announced bodies name their size in the headers, so it is known before a byte of
        // them comes. The chunked ones name none, and the server has to count as they arrive.
        head += c.chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Content-Length: " + std::to_string(kTwoHundredMegabytes) + "\r\n\r\n";
        // An upload's one file part, whose bytes never end.
        if (std::string_view(c.contentType).starts_with("multipart")) {
            // The opening stops after the blank line that ends the part's headers, so whatever is
            // streamed next counts as the file's bytes.
            const std::string opening = "--b\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\n\r\n";
            ASSERT_TRUE(raw.send(head));
            // The server may have answered already; what follows is only sent on.
            raw.send(c.chunked ? platform::format("%x\r\n", static_cast<unsigned>(opening.size())) + opening + "\r\n" : opening);
        } else {
            ASSERT_TRUE(raw.send(head));
        }
        const std::string reply = raw.stream(kTwoHundredMegabytes, c.chunked);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 413")) << reply.substr(0, 200);
    }
    const long long after = heldKilobytes();
    EXPECT_LT(after - before, 48 * 1024) << "kilobytes held at most: " << after << " (from " << before << ")";
    EXPECT_TRUE(server.requestsTo("/wapi/show/addShow").empty()) << "no route saw them";
}

TEST_F(SampleServerTest, BodiesUpToTheLimitsArriveAndUploadedFilesWaitOnDisk)
{
    SampleServer bounded(data.path());
    // The first bound is for a whole upload, 4096 bytes, and the second for form text, 64 bytes.
    bounded.setBodyLimits(4096, 64);
    ASSERT_TRUE(bounded.start());
    auto http = client(bounded);
    // The two characters of a= and 62 letters make 64 bytes, exactly the bound, and are taken. One
    // letter more makes 65 and is refused.
    const std::string form64 = "a=" + std::string(62, 'f');
    auto form = http.Post("/wapi/course/list_1", form64, "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    auto over = http.Post("/wapi/course/list_1", form64 + "g", "application/x-www-form-urlencoded");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);

    // The limit holds the whole body, the form's framing with it.
    const std::string file(3500, 'p');
    // File and note come to 3520 bytes, which leaves 576 of the 4096 for boundaries and part
    // headers.
    httplib::MultipartFormDataItems upload = {{"note", std::string(20, 't'), "", ""}, {"img", file, "a.jpg", "image/jpeg"}};
    auto taken = http.Post("/wapi/course/list_1", upload);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    auto kept = bounded.requestsTo("/wapi/course/list_1");
    // The log holds the 64-byte form and this upload. The refused form of 65 bytes is not in it,
    // so the upload stands second.
    ASSERT_EQ(kept.size(), 2u);
    const SampleRequest::Part* image = kept[1].part("img");
    // A part with a file name has its bytes in a file under the server's folder and none in
    // content, while size() and bytes() still give the file's own.
    ASSERT_TRUE(image && image->upload);
    EXPECT_TRUE(image->content.empty()) << "not in memory";
    EXPECT_TRUE(image->upload->path().starts_with(bounded.folder() + "/")) << image->upload->path();
    EXPECT_EQ(image->size(), file.size());
    EXPECT_EQ(image->bytes(), file);

    // The 65 bytes of text pass the form bound though the whole body is far below 4096. The file
    // of 4096 bytes would just fit by itself, but its framing takes the body over.
    const struct {
        const char* name;
        httplib::MultipartFormDataItems parts;
    } refused[] = {
        {"text parts past the form limit", {{"note", std::string(65, 't'), "", ""}}},
        {"an upload past its limit", {{"img", std::string(4096, 'p'), "a.jpg", "image/jpeg"}}},
    };
    for (const auto& r : refused) {
        auto reply = http.Post("/wapi/course/list_1", r.parts);
        ASSERT_TRUE(reply) << r.name;
        EXPECT_EQ(reply->status, 413) << r.name;
    }
    EXPECT_EQ(bounded.requestsTo("/wapi/course/list_1").size(), 2u);
    const std::string folder = bounded.folder();
    // The copy taken from the log holds the uploads as well, so the copy and the log must both be
    // cleared before the file goes. The image pointer leads into the copy and is not to be used
    // after this.
    kept.clear();
    bounded.clearLog();
    EXPECT_TRUE(fs::is_empty(folder)) << "an upload goes with the requests that hold it";
}

// qxapp's own server and qx-sampleserver take their bounds from the settings, where a person
// running one can change them.
TEST_F(SampleServerTest, TheBoundsComeFromTheSettingsWhereSet)
{
    // An empty setting, or one that is no number, leaves the default bound in force; a number
    // replaces it.
    const struct {
        const char* uploadLimit;
        const char* formLimit;
        size_t formTaken; // the largest form body answered
    } cases[] = {
        {"", "", SampleServer::kFormLimit},
        {"4096", "64", 64},
        {"4096", "no number", SampleServer::kFormLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uploadLimit) + " / " + c.formLimit);
        platform::Settings::set("server_upload_limit", c.uploadLimit);
        platform::Settings::set("server_form_limit", c.formLimit);
        SampleServer configured(data.path());
        // This call carries the settings over to the server, so it comes after they are set and
        // before the start.
        sampleserver::applySampleServerSettings(configured);
        ASSERT_TRUE(configured.start());
        auto http = client(configured);
        // The name and its equals sign take two bytes, so the body is exactly as long as the
        // bound: for 64 it holds 62 letters. The letter added further down takes it one byte past.
        const std::string taken = "a=" + std::string(c.formTaken - 2, 'f');
        auto answered = http.Post("/wapi/course/list_1", taken, "application/x-www-form-urlencoded");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status, 200);
        auto refused = http.Post("/wapi/course/list_1", taken + "g", "application/x-www-form-urlencoded");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 413);
        configured.stop();
    }
}

TEST_F(SampleServerTest, EightSlowClientsLeaveANormalRequestAnswered)
{
    // Kept to the end of the test, so that the eight connections stay open with 5 of their 100
    // announced body bytes sent.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        // Half a request, and then nothing for a long while.
        ASSERT_TRUE(slow.back()->send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\npage="));
    }
    // The client's own time-outs bound the wait: a server whose workers the slow clients held
    // would leave it unanswered until their read deadline, a minute away.
    httplib::Client http("127.0.0.1", server.port());
    http.set_connection_timeout(2);
    http.set_read_timeout(2);
    auto reply = http.Get("/wapi/course/list_1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(SampleServerTest, AClientThatTakesTooLongToSendItsRequestIsCutAtTheDeadline)
{
    SampleServer strict(data.path());
    strict.setReadDeadline(0.3);
    ASSERT_TRUE(strict.start());
    RawClient raw(strict.port());
    ASSERT_TRUE(raw.connected());
    // The blank line that ends the headers is missing, so the request is not whole: there is
    // nothing to answer with 200 and nothing to log.
    ASSERT_TRUE(raw.send("GET /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n"));
    // The server's deadlines are its sockets' own, in real time: within the bound, well before
    // the default deadline of a minute.
    EXPECT_TRUE(raw.answered(3000)) << "the server closes the connection";
    EXPECT_FALSE(raw.reply(1000).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(strict.requests().empty());
}

// Clients that send a byte or two of their headers and then hold their connections, many more
// than there are workers and from the same address as everyone else: a normal request is still
// answered, and they are still held, not cut to make room.
TEST_F(SampleServerTest, TwoHundredTricklingConnectionsLeaveANormalRequestAnswered)
{
    // Long enough that no trickling connection is cut while the test runs.
    platform::Settings::set("server_header_deadline", "60");
    SampleServer busy(data.path());
    sampleserver::applySampleServerSettings(busy);
    ASSERT_TRUE(busy.start());
    std::vector<std::unique_ptr<RawClient>> trickling;
    for (int i = 0; i < 200; ++i) {
        trickling.push_back(std::make_unique<RawClient>(busy.port()));
        ASSERT_TRUE(trickling.back()->connected());
        // These are the beginnings of GET and POST by turns, in either case too little for a
        // request line.
        ASSERT_TRUE(trickling.back()->send(i % 2 ? "G" : "PO"));
    }
    httplib::Client http("127.0.0.1", busy.port());
    http.set_connection_timeout(10);
    http.set_read_timeout(10);
    auto reply = http.Get("/wapi/course/list_1");
    ASSERT_TRUE(reply) << "no answer while the trickling clients hold their connections";
    EXPECT_EQ(reply->status, 200);
    // A connection the server has closed counts as answered too, so false here means still held.
    // The zero only looks and does not wait.
    for (auto& client : trickling)
        EXPECT_FALSE(client->answered(0));
    // The trickled requests did not become whole, so the one entry is the normal GET.
    EXPECT_EQ(busy.requests().size(), 1u);
}

// Clients whose headers are whole and whose bodies come a byte now and then, hundreds of them, the
// server's clock held still so that none is ever cut: a normal GET, a normal form, a form of 300 KB
// and an upload of 2 MB are still answered while they all hold their connections.
TEST_F(SampleServerTest, BodiesTrickledOnManyConnectionsLeaveNormalRequestsAnswered)
{
    // The lengths run from a body of 100 bytes to one of 100 KB, each with a single byte sent. The
    // chunked case sends one whole chunk of five bytes and no closing chunk, so its end stays open
    // as well.
    const struct {
        int connections;
        const char* body; // how the headers announce it
        const char* firstPiece;
    } cases[] = {
        {40, "Content-Length: 102400", "p"},
        {200, "Content-Length: 102400", "p"},
        {200, "Content-Length: 100", "p"},
        {300, "Content-Length: 102400", "p"},
        {40, "Transfer-Encoding: chunked", "5\r\npage="},
    };
    const std::string largeForm = "page=" + std::string(300 * 1024, '3');
    const std::string movie(2 << 20, 'm');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.connections) + " bodies, " + c.body);
        // Made before the server and anew in each pass, so the clock is already held when the
        // server starts.
        SampleUptime uptime;
        SampleServer busy(data.path());
        ASSERT_TRUE(busy.start());
        std::vector<std::unique_ptr<RawClient>> trickling;
        for (int i = 0; i < c.connections; ++i) {
            trickling.push_back(std::make_unique<RawClient>(busy.port()));
            ASSERT_TRUE(trickling.back()->connected());
            ASSERT_TRUE(trickling.back()->send(std::string("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n"
                                                           "Content-Type: application/x-www-form-urlencoded\r\n") +
                                               c.body + "\r\n\r\n" + c.firstPiece));
        }
        // The time-outs turn a server with no worker to spare into a failed check after ten
        // seconds instead of a hanging test.
        httplib::Client http("127.0.0.1", busy.port());
        http.set_connection_timeout(10);
        http.set_read_timeout(10);
        auto asked = http.Get("/wapi/course/list_1");
        ASSERT_TRUE(asked) << "no answer while the bodies trickle";
        EXPECT_EQ(asked->status, 200);
        auto posted = http.Post("/wapi/course/list_1", "page=2", "application/x-www-form-urlencoded");
        ASSERT_TRUE(posted) << "no answer while the bodies trickle";
        EXPECT_EQ(posted->status, 200);
        auto large = http.Post("/wapi/course/list_1", largeForm, "application/x-www-form-urlencoded");
        ASSERT_TRUE(large) << "no answer to a large form while the bodies trickle";
        EXPECT_EQ(large->status, 200);
        auto uploaded = http.Post("/wapi/course/list_1", httplib::MultipartFormDataItems{{"file", movie, "a.mp4", "video/mp4"}});
        ASSERT_TRUE(uploaded) << "no answer to an upload while the bodies trickle";
        EXPECT_EQ(uploaded->status, 200);
        for (auto& client : trickling)
            EXPECT_FALSE(client->answered(0)) << "a trickling body is still being read";
        const auto seen = busy.requests();
        // One client asks one thing after another, so the log has the GET, the small form, the
        // large form and the upload in that order, and nothing of the trickling posts.
        ASSERT_EQ(seen.size(), 4u);
        // The five bytes taken off are the name and its equals sign; the value is the 307,200
        // digits, so the large form came in whole.
        EXPECT_EQ(seen[2].formValue("page").size(), largeForm.size() - 5);
        ASSERT_TRUE(seen[3].part("file"));
        EXPECT_EQ(seen[3].part("file")->size(), movie.size());
    }
}

// With hundreds of clients trickling their bodies, a form whose body comes a moment after its
// headers waits for it beside them and is answered whole.
TEST_F(SampleServerTest, AFormWhoseBodyFollowsItsHeadersIsAnsweredWhileHundredsOfBodiesTrickle)
{
    SampleUptime uptime;
    SampleServer busy(data.path());
    ASSERT_TRUE(busy.start());
    std::vector<std::unique_ptr<RawClient>> trickling;
    for (size_t i = 0; i < 300; ++i) {
        trickling.push_back(std::make_unique<RawClient>(busy.port()));
        ASSERT_TRUE(trickling.back()->send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n"
                                           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 102400\r\n\r\np"));
    }
    // This client sends its headers alone, with six bytes announced, and so leaves the server with
    // a body of which nothing has come yet.
    RawClient form(busy.port());
    ASSERT_TRUE(form.send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 6\r\n\r\n"));
    // Answered once the server has taken the form's connection and looked at its headers alone.
    ASSERT_TRUE(client(busy).Get("/wapi/course/covers"));
    ASSERT_TRUE(form.send("page=2"));
    EXPECT_TRUE(form.reply(10000).starts_with("HTTP/1.1 200"));
    const auto seen = busy.requestsTo("/wapi/course/list_1");
    // The 300 trickling posts name the same path, but their bodies stay unfinished, so the form is
    // the only entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].formValue("page"), "2");
    for (auto& client : trickling)
        EXPECT_FALSE(client->answered(0)) << "a trickling body is still being read";
}

// Clients that ask for the largest sample movie and never read it, each with a receive buffer of a
// kilobyte: a slow reader holds its socket and the bytes waiting in it, nothing that others need, so
// a normal request is still answered however many there are.
TEST_F(SampleServerTest, ClientsThatNeverReadTheirMoviesLeaveANormalRequestAnswered)
{
    for (int readers : {33, 200}) {
        SCOPED_TRACE(std::to_string(readers) + " readers");
        SampleServer busy(data.path());
        ASSERT_TRUE(busy.start());
        std::vector<std::unique_ptr<RawClient>> stalled;
        for (int i = 0; i < readers; ++i) {
            // With so small a receive buffer the connection soon fills up, and the server is left
            // holding bytes it cannot send on.
            stalled.push_back(std::make_unique<RawClient>(busy.port(), 1024));
            ASSERT_TRUE(stalled.back()->connected());
            ASSERT_TRUE(stalled.back()->send("GET /media/clip-720.mp4 HTTP/1.1\r\nHost: a\r\n\r\n"));
        }
        // Each has its movie started: its first bytes wait in its socket.
        for (size_t i = 0; i < stalled.size(); ++i)
            ASSERT_TRUE(stalled[i]->answered(10000)) << "reader " << i << " got nothing";
        httplib::Client http("127.0.0.1", busy.port());
        http.set_connection_timeout(10);
        http.set_read_timeout(10);
        auto reply = http.Get("/wapi/course/list_1");
        ASSERT_TRUE(reply) << "no answer while the readers hold their movies";
        EXPECT_EQ(reply->status, 200);
    }
}

// A multipart body sent in chunks whose data never ends its part: every byte of it counts toward
// the upload bound, so it is cut with 413 there, whether its data never holds the boundary or a
// text part never ends (which the form bound cuts first).
TEST_F(SampleServerTest, AMultipartBodyThatNeverEndsItsPartIsCutAtItsBound)
{
    SampleServer bounded(data.path());
    // The upload bound is 1 MB and the form bound 64 KB. Each case offers 16 MB, well past both,
    // so a body that is not cut cannot go unnoticed.
    bounded.setBodyLimits(1 << 20, 64 << 10);
    ASSERT_TRUE(bounded.start());
    const struct {
        const char* name;
        std::string opening;
    } cases[] = {
        {"data that never holds the boundary", ""},
        {"a text part that never ends", "--xx\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n"},
        {"a file part that never ends", "--xx\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(bounded.port());
        ASSERT_TRUE(raw.send("POST /chat/file HTTP/1.1\r\nHost: a\r\nContent-Type: multipart/form-data; boundary=xx\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n"));
        // The empty opening must not be sent as a chunk: a chunk of size zero ends a chunked body,
        // and the case would be over before its data began.
        if (!c.opening.empty())
            ASSERT_TRUE(raw.send(platform::format("%zx\r\n", c.opening.size()) + c.opening + "\r\n"));
        const std::string reply = raw.stream(16 << 20, true);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 413")) << reply.substr(0, 200);
    }
    EXPECT_TRUE(bounded.requestsTo("/chat/file").empty()) << "no route saw them";
}

// Two lengths announced for one body: which one holds is anyone's guess, so the request is refused
// and no route sees it.
TEST_F(SampleServerTest, ABodyAnnouncedWithTwoLengthsIsRefused)
{
    // The body has 12 bytes, 6 in page=2 and 6 in &x=yyy. Read by the shorter length, its second
    // half would be left over as the start of another request. Two equal lengths are refused just
    // the same.
    const struct {
        const char* name;
        const char* lengths;
    } cases[] = {
        {"the longer first", "Content-Length: 12\r\nContent-Length: 6\r\n"},
        {"the shorter first", "Content-Length: 6\r\nContent-Length: 12\r\n"},
        {"the same twice", "Content-Length: 12\r\nContent-Length: 12\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(server.port());
        ASSERT_TRUE(raw.send(
            std::string("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n") +
            c.lengths + "\r\npage=2&x=yyy"));
        const std::string reply = raw.reply(10000);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 400")) << reply;
    }
    EXPECT_TRUE(server.requestsTo("/wapi/course/list_1").empty()) << "no route saw them";
}

// An upload over a slow line takes longer than the read deadline and still arrives, while a body
// that drips below the least pace is answered 408 and closed once its deadline has passed. The
// server's clock moves four seconds after each piece, once the server has taken the piece.
TEST_F(SampleServerTest, ASlowUploadOutlastsTheReadDeadlineWhileADrippingBodyIsCut)
{
    // File and framing come to a little over 100 KB, so the upload cannot be over in a few pieces.
    const std::string file(100 * 1024, 'v');
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp4\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n" +
                             file + "\r\n--b--\r\n";
    const struct {
        const char* name;
        size_t pieceBytes; // every four seconds
        // Adding 4199 before dividing rounds up, so a short last piece counts as one: the upload
        // goes in 25 pieces, a hundred seconds of the server's clock.
        size_t pieces;     // sent before the answer is looked for
        const char* reply;
    } cases[] = {
        // 8.2 seconds more for each piece: a hundred seconds for the whole upload.
        {"about a kilobyte a second, the whole upload", 4200, (body.size() + 4199) / 4200, "HTTP/1.1 200"},
        // 64 seconds for 256 bytes, past the deadline of 60.5; after 15 pieces, 60 seconds are within it.
        {"four bytes a second", 16, 16, "HTTP/1.1 408"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleUptime uptime;
        SampleServer slow(data.path());
        ASSERT_TRUE(slow.start());
        RawClient raw(slow.port());
        ASSERT_TRUE(raw.send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                             "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n"));
        size_t sent = 0;
        for (size_t piece = 0; piece < c.pieces; ++piece) {
            // Looked at before each piece, so an answer or a cut that comes too early is reported
            // with the time it came at.
            EXPECT_FALSE(raw.answered(0)) << "answered after " << uptime.seconds() << " seconds";
            const std::string bytes = body.substr(sent, c.pieceBytes);
            ASSERT_TRUE(raw.send(bytes));
            sent += bytes.size();
            // The order of these steps keeps the pace exact. The clock moves only after the server
            // has taken the piece, and the next piece goes only after the server has seen the new
            // time; otherwise the pace it measures would change from run to run.
            ASSERT_TRUE(slow.waitForBodyBytes(sent, 10)) << "the server took " << sent << " bytes";
            uptime.advance(4);
            ASSERT_TRUE(slow.waitUntilClockSeen(10));
        }
        const std::string reply = raw.reply(10000);
        EXPECT_TRUE(reply.starts_with(c.reply)) << reply;
        const auto seen = slow.requestsTo("/wapi/course/list_1");
        // The upload that was answered is compared byte for byte with what was sent, while the one
        // that was cut must not be in the log.
        if (std::string_view(c.reply) == "HTTP/1.1 200") {
            ASSERT_EQ(seen.size(), 1u);
            const SampleRequest::Part* part = seen[0].part("file");
            ASSERT_TRUE(part && part->upload);
            EXPECT_EQ(part->bytes(), file);
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
}

// The headers have a deadline of their own ("server_header_deadline"); a body still has the
// whole read deadline.
TEST_F(SampleServerTest, HeadersThatDoNotArriveByTheHeaderDeadlineAreCutWhileABodyMayTakeLonger)
{
    platform::Settings::set("server_header_deadline", "0.3");
    SampleServer strict(data.path());
    sampleserver::applySampleServerSettings(strict);
    ASSERT_TRUE(strict.start());
    RawClient body(strict.port());
    // Five of the ten announced body bytes go out now. The headers are whole, so from here on only
    // the longer deadline applies to this connection.
    ASSERT_TRUE(body.send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 10\r\n\r\npage="));
    // Accepted after the body's connection, so cut after its header deadline has passed too.
    RawClient headers(strict.port());
    ASSERT_TRUE(headers.send("GET /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n"));
    ASSERT_TRUE(headers.answered(10000)) << "the server closes the connection";
    // Headers that come too late are closed on without a status line, whereas a body that is too
    // slow is answered with 408.
    EXPECT_EQ(headers.reply(1000), "");

    EXPECT_FALSE(body.answered(0)) << "a body is read for longer";
    ASSERT_TRUE(body.send("1&a=2")); // the 10 bytes announced
    EXPECT_TRUE(body.reply(10000).starts_with("HTTP/1.1 200"));
    const auto seen = strict.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The value was cut off from its name by the two sends: page= came first and 1&a=2 later.
    EXPECT_EQ(seen[0].formValue("page"), "1");
}

TEST_F(SampleServerTest, HeadersArriveInPiecesUpToTheLargestSize)
{
    const std::string start = "GET /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n";
    std::string padding;
    // Each line has 5011 bytes, so the eight of them come to 40,088, which with the start is past
    // the largest size taken.
    for (int i = 0; i < 8; ++i)
        padding += "X-Pad-" + std::to_string(i) + ": " + std::string(5000, 'p') + "\r\n";
    // The cuts fall after the first letter, between the two characters of a line break, and before
    // the very last line feed. A server that searched each piece by itself would miss the blank
    // line.
    const std::vector<std::string> split{"G", "ET /wapi/course/list_1 HTTP/1.1\r", "\nHost: a\r\n\r", "\n"};
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        const char* reply;
        size_t logged;
        // Each piece looked at before the next is sent: a request asked between them is answered
        // after the server has taken this connection and looked at what it had.
        bool lookedAtOneByOne = false;
    } cases[] = {
        {"in one piece", {start + "\r\n"}, "HTTP/1.1 200", 1},
        {"in pieces split inside the blank line", split, "HTTP/1.1 200", 1},
        {"in pieces looked at one by one", split, "HTTP/1.1 200", 1, true},
        {"40 KB of headers", {start + padding + "\r\n"}, "HTTP/1.1 431", 0},
        {"a small piece, then 40 KB of headers", {"G", start.substr(1) + padding + "\r\n"}, "HTTP/1.1 431", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's server, so the log is emptied to let the count below speak
        // for one case.
        server.clearLog();
        RawClient raw(server.port());
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(raw.send(piece));
            // Comparing addresses finds the last piece, which works because the loop variable
            // refers into the vector; a copy would match none. The last piece needs no request
            // after it, since its own reply is read next.
            if (c.lookedAtOneByOne && &piece != &c.pieces.back())
                ASSERT_TRUE(client(server).Get("/wapi/course/covers"));
        }
        const std::string reply = raw.reply(10000);
        EXPECT_TRUE(reply.starts_with(c.reply)) << reply;
        EXPECT_EQ(server.requestsTo("/wapi/course/list_1").size(), c.logged);
    }
}

// A client that waits for the go-ahead before it sends its body hears it at once, though its body
// is small enough for the server to wait for beside the headers, and then is answered; the
// server's clock held still, the headers' deadline never lets it go on.
TEST_F(SampleServerTest, AClientWaitingForTheGoAheadHearsItBeforeItSendsItsBody)
{
    SampleUptime uptime;
    RawClient raw(server.port());
    ASSERT_TRUE(raw.send("POST /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                         "Expect: 100-continue\r\nContent-Length: 6\r\n\r\n"));
    ASSERT_TRUE(raw.answered(10000)) << "no go-ahead";
    // The go-ahead is read off before the body is sent, so that the next reply read begins with
    // the final status.
    EXPECT_TRUE(raw.reply(0).starts_with("HTTP/1.1 100"));
    ASSERT_TRUE(raw.send("page=2"));
    EXPECT_TRUE(raw.reply(10000).starts_with("HTTP/1.1 200"));
    const auto seen = server.requestsTo("/wapi/course/list_1");
    // Two status lines went out, yet they belong to a single request in the log.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].formValue("page"), "2");
}

// A client sending its headers a byte at a time, a normal request answered between its bytes, is
// held while the header deadline runs and closed once it has passed, its headers never whole. The
// server's clock moves a fiftieth of a second a byte: 200 bytes take four seconds of it.
TEST_F(SampleServerTest, AClientSendingItsHeadersAByteAtATimeIsClosedAtTheHeaderDeadlineWhileOthersAreAnswered)
{
    SampleUptime uptime;
    SampleServer strict(data.path());
    ASSERT_TRUE(strict.start());
    // The request is over a thousand bytes long, so 200 of them end inside the padding and the
    // headers are still open when the deadline comes.
    const std::string request = "GET /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\nX-Pad: " + std::string(1000, 'p') + "\r\n\r\n";
    RawClient trickling(strict.port());
    ASSERT_TRUE(trickling.connected());
    trickling.sendAtOnce();
    httplib::Client http("127.0.0.1", strict.port());
    http.set_connection_timeout(10);
    http.set_read_timeout(10);
    for (size_t sent = 0; sent < 200; ++sent) {
        ASSERT_TRUE(trickling.send(request.substr(sent, 1))) << "closed after " << sent << " bytes";
        auto reply = http.Get("/wapi/course/list_1");
        ASSERT_TRUE(reply) << "no answer after " << sent << " bytes";
        EXPECT_EQ(reply->status, 200);
        uptime.advance(0.02);
    }
    // Waits until the server has looked at the new time. Without this, the connection could be
    // found open merely because the server had not yet noticed the four seconds.
    ASSERT_TRUE(strict.waitUntilClockSeen(10));
    EXPECT_FALSE(trickling.answered(0)) << "closed before its header deadline";
    // This brings the clock to 5.1 seconds, so the deadline in force lies between four seconds and
    // that.
    uptime.advance(1.1);
    ASSERT_TRUE(trickling.answered(10000)) << "still open past its header deadline";
    EXPECT_EQ(trickling.reply(1000), "");
    // One normal request went with each byte; the trickled one, closed before it was whole, adds
    // nothing.
    EXPECT_EQ(strict.requestsTo("/wapi/course/list_1").size(), 200u);
}

// Past the most connections open at once, a new one waits in the listening queue, dropped by no
// one, and is answered once those before it have ended. The server's clock held still, none is cut.
TEST_F(SampleServerTest, PastTheMostConnectionsNewOnesWaitTheirTurnAndAreAnswered)
{
    SampleUptime uptime;
    SampleServer bounded(data.path());
    bounded.setMostConnections(3);
    ASSERT_TRUE(bounded.start());
    std::vector<std::unique_ptr<RawClient>> holding;
    // Three connections with two letters sent fill the bound, and with the clock held still no
    // deadline frees their places.
    for (int i = 0; i < 3; ++i) {
        holding.push_back(std::make_unique<RawClient>(bounded.port()));
        ASSERT_TRUE(holding.back()->send("GE"));
    }
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < 5; ++i) {
        waiting.push_back(std::make_unique<RawClient>(bounded.port()));
        // The system completes the connection for a client in the listening queue before the
        // server accepts it, so it counts as connected and can send already.
        ASSERT_TRUE(waiting.back()->connected()) << "refused, not queued";
        ASSERT_TRUE(waiting.back()->send("GET /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n\r\n"));
    }
    for (size_t i = 0; i < waiting.size(); ++i)
        EXPECT_FALSE(waiting[i]->answered(0)) << i << " answered while three held their connections";
    for (auto& client : holding) {
        // Together with the GE sent earlier this makes a whole GET. Once it is answered its
        // connection ends and leaves room for one that waits.
        ASSERT_TRUE(client->send("T /wapi/course/list_1 HTTP/1.1\r\nHost: a\r\n\r\n"));
        EXPECT_TRUE(client->reply(10000).starts_with("HTTP/1.1 200"));
    }
    for (size_t i = 0; i < waiting.size(); ++i)
        EXPECT_TRUE(waiting[i]->reply(10000).starts_with("HTTP/1.1 200")) << i;
    // The three that held and the five that waited make eight, so none was dropped.
    EXPECT_EQ(bounded.requestsTo("/wapi/course/list_1").size(), 8u);
}

TEST_F(SampleServerTest, ThePrintedLogShowsControlCharactersAndCutsLongValues)
{
    auto http = client(server);
    server.setPrintLog(true);
    platform::Log::startCapture();
    // Printed raw, the line feed would put the made-up status on a line of its own, where it would
    // read like an entry of the log, and the escape character would steer a terminal.
    ASSERT_TRUE(http.Post("/wapi/me/feedback?nick=bob",
                          "content=line1\nFAKE 200 OK\x1b[31m&passWord=a\nb&long=" + std::string(300, 'z') + "&name=" + std::string(40, 'x') +
                              "\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6",
                          "application/x-www-form-urlencoded"));
    httplib::MultipartFormDataItems parts = {{"note", "a\r\nb\x07", "", ""}, {"img", "bytes", "x\x1by.jpg", "image/jpeg"}};
    ASSERT_TRUE(http.Post("/wapi/me/upload", parts));
    const auto lines = platform::Log::captured();
    platform::Log::stopCapture();

    ASSERT_EQ(lines.size(), 2u);
    // Neither request may break out of its one line, and the 300-byte value must not be there at
    // full length.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of(std::string("\n\r\x1b\x07", 4)), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << line;
    }
    // Long values are cut to at most 59 bytes before the dots. The 40 letters and six characters
    // of three bytes make 58; a seventh would end at 61, so the cut comes before it and no
    // character is split.
    EXPECT_EQ(lines[0], "sampleserver: POST /wapi/me/feedback?nick=bob form: content=line1\\nFAKE 200 OK\\x1b[31m&passWord=***&long=" +
                            std::string(59, 'z') + "…&name=" + std::string(40, 'x') + "\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6\xe6\xad\xa6…");
    // Parts are printed in brackets, a text as name and value, a file as its name and size without
    // its bytes. Control characters in the file name are written out like those in the text.
    EXPECT_EQ(lines[1], "sampleserver: POST /wapi/me/upload [note=a\\r\\nb\\x07] [img x\\x1by.jpg 5 bytes]");
}

TEST_F(SampleServerTest, MediaNamesWithAnEncodedNulAreRefused)
{
    auto http = client(server);
    // %00 decodes to a zero byte, where a C string ends: a check of the extension would see .jpg,
    // while opening the file would stop at clip-360.mp4. Up to that byte the first four paths name
    // files that do exist.
    for (const std::string path : {"/media/clip-360.mp4%00.jpg", "/media/clip-360.mp4%00", "/media/ad-1.jpg%00.mp4", "/images/cover.png%00.jpg",
                                   "/vod/media/3b9ac90212%00"}) {
        auto reply = http.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_NE(reply->status, 200) << path;
        EXPECT_NE(reply->get_header_value("Content-Type"), "image/jpeg") << path;
    }
}

} // namespace
