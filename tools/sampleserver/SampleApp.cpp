#include "tools/sampleserver/SampleApp.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleAppStore.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatOptions.h"
#include "tools/sampleserver/SampleChatProfiles.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleDiscover.h"
#include "tools/sampleserver/SampleEvents.h"
#include "tools/sampleserver/SampleMessages.h"
#include "tools/sampleserver/SampleFilters.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SamplePublishedCourses.h"
#include "tools/sampleserver/SampleRegistration.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleShows.h"
#include "tools/sampleserver/SampleTraining.h"
#include "tools/sampleserver/SampleUserDetails.h"
#include "tools/sampleserver/SampleUserLists.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Settings.h"

namespace sampleserver {

namespace {

// The counts the user's own page shows are what the lists it opens hold, as they change: the
// user's shows, fans, follows, students and video courses, each counted by asking its list for pages of one
// row. A coach's or venue's rating and votes are those its row in the users' lists shows.
void countUserInfoFromItsLists(SampleServer& server)
{
    const SampleServer::Handler userInfo = server.route("GET", "/wapi/user/userInfo");
    if (!userInfo)
        return;
    const platform::Json users = platform::valueForKey(server.dataFile("coaches/users.json"), "users");
    server.setRoute("GET", "/wapi/user/userInfo", [&server, userInfo, users](const SampleRequest& request) {
        SampleReply reply = userInfo(request);
        auto answered = platform::parseJson(reply.body);
        if (!answered || platform::intValue(platform::valueForKey(*answered, "errcode")) != 0 || !(*answered)["data"].is_object())
            return reply;
        platform::Json& info = (*answered)["data"];
        for (const platform::Json& row : users) {
            if (platform::stringValue(platform::valueForKey(row, "userId")) == platform::stringValue(platform::valueForKey(info, "userId"))) {
                info["praiseNum"] = platform::valueForKey(row, "greatRate");
                info["numberOf"] = platform::valueForKey(row, "peopleNum");
            }
        }
        static const std::pair<const char*, const char*> counts[] = {{"showNum", "/wapi/me/myShow"},
                                                                     {"fans", "/wapi/me/myFansList"},
                                                                     {"focus", "/wapi/me/myFocusList"},
                                                                     {"peopleNum", "/wapi/me/myStudents"},
                                                                     {"videoNum", "/wapi/videoCourse/MyVideoList"}};
        for (const auto& [key, path] : counts) {
            const SampleServer::Handler list = server.route("GET", path);
            if (!list)
                continue;
            SampleRequest asked;
            asked.method = "GET";
            asked.path = path;
            asked.queryPairs = {{"accessToken", request.queryValue("accessToken")}, {"page", "1"}, {"pageSize", "1"}};
            const auto listed = platform::parseJson(list(asked).body);
            if (listed && platform::intValue(platform::valueForKey(*listed, "errcode")) == 0)
                info[key] = platform::intValue(platform::valueForKey(platform::valueForKey(*listed, "data"), "pageCount"));
        }
        return SampleReply::json(*answered);
    });
}

} // namespace

void installSampleApp(SampleServer& server, bool printCodes)
{
    const auto codes = SampleCodes::install(server, printCodes);
    installSampleAccounts(server);
    // The wallet empties the catalogues: the courses and activities sold go in after it.
    installSampleWallet(server, codes);
    installSampleVideoCourses(server);
    installSamplePublishedCourses(server);
    installSampleCourseLists(server);
    installSampleFilters(server);
    installSampleOfflineCourses(server);
    installSampleShows(server);
    installSampleOfflinePublished(server);
    const SampleTerms terms = installSampleAppointments(server);
    installSampleUserDetails(server, installSampleCoaches(server), terms);
    installSampleEvents(server);
    installSampleActivities(server);
    installSampleUserLists(server);
    installSampleReviews(server);
    installSampleDiscover(server);
    installSampleTraining(server);
    installSampleMessages(server);
    SampleRegistration::install(server, codes);
    auto relay = SampleChat::install(server, SampleChat::defaultFolder());
    SampleChatOptions::install(server, relay, SampleChat::defaultFolder());
    SampleChatProfiles::install(server, relay);
    countUserInfoFromItsLists(server);
}

void applySampleServerSettings(SampleServer& server)
{
    using platform::Settings;
    server.setBodyLimits(size_t(Settings::positiveNumber("server_upload_limit", double(SampleServer::kUploadLimit))),
                         size_t(Settings::positiveNumber("server_form_limit", double(SampleServer::kFormLimit))));
    server.setReadDeadline(Settings::positiveNumber("server_read_deadline", SampleServer::kReadDeadlineSeconds));
    server.setHeaderDeadline(Settings::positiveNumber("server_header_deadline", SampleServer::kHeaderDeadlineSeconds));
}

namespace {

std::string sampleStateFolder() { return platform::Paths::library() + "/SampleServer"; }

// Where a sample server keeps its sessions in the home (QX_HOME): qxapp's own server in the app's
// home, qx-sampleserver in its own, so a server started again knows who was logged in.
std::string sampleSessionsFile() { return sampleStateFolder() + "/sessions.json"; }

} // namespace

void keepSampleStateInHome(SampleServer& server)
{
    keepSampleSessionsIn(sampleSessionsFile());
    SampleAppStore::of(server)->keepIn(sampleStateFolder());
}

void pointAppAt(const SampleServer& server)
{
    const auto url = server.baseUrl();
    platform::Settings::set("server_url", url);
    // It plays the store's receipt verification too, and checks top-ups with words it shares with
    // the app: chosen here, before the wallet reads them.
    platform::Settings::set("receipt_verify_url", url);
    platform::Settings::set("receipt_verify_sandbox_url", url + "/sandbox");
    auto randomWord = [] { return platform::format("%08x%08x", platform::randomUInt32(), platform::randomUInt32()); };
    if (platform::Settings::get("topup_digest_word1").empty() || platform::Settings::get("topup_digest_word2").empty()) {
        platform::Settings::set("topup_digest_word1", randomWord());
        platform::Settings::set("topup_digest_word2", randomWord());
    }
    // The sample cloud plays its videos to its own sample account only.
    if (platform::Settings::get("video_cloud_user_id").empty())
        platform::Settings::set("video_cloud_user_id", server.cloudAccount());
    // It takes lesson uploads signed with any key: a throw-away one for this run.
    if (platform::Settings::get("video_cloud_upload_key").empty())
        platform::Settings::set("video_cloud_upload_key", randomWord());
}

std::unique_ptr<SampleServer> startSampleApp(bool printLog)
{
    auto server = std::make_unique<SampleServer>();
    server->setPrintLog(printLog);
    // It runs as long as the app: what it received is not kept.
    server->setKeepLog(false);
    applySampleServerSettings(*server);
    if (!server->start())
        return nullptr;
    pointAppAt(*server);
    // It relays chat and keeps the chat profiles: the chat and backend clients talk to it, with
    // keys made up for this run (the clients only need them not empty).
    platform::Settings::set("chat_server_url", server->baseUrl());
    platform::Settings::set("backend_server_url", server->baseUrl());
    for (const char* key : {"chat_app_key", "backend_app_id", "backend_client_key"}) {
        if (platform::Settings::get(key).empty())
            platform::Settings::set(key, platform::format("%08x%08x", platform::randomUInt32(), platform::randomUInt32()));
    }
    // Reading the sample data takes a while: the app starts meanwhile, its first requests waiting.
    server->installInBackground([printLog](SampleServer& server) {
        installSampleApp(server, printLog);
        // The app keeps its login and its unreported purchases between runs, so its server keeps
        // the sessions and the store's sales beside them.
        keepSampleStateInHome(server);
    });
    return server;
}

} // namespace sampleserver
