/*
 * Answers the routes about coaches, venues, follows and profiles out of one object built at
 * install. User rows are asked of the shared user store on each request, while students, follows
 * and profiles are read once from coaches/users.json and from then on change in memory. One mutex
 * guards those three maps and the picture counter, and the private helpers expect their caller to
 * hold it. Most handlers first turn the request's token into a user, then build rows or a profile
 * and pass them through the server's base URL. The route closures share ownership of the object,
 * as does the follow check handed back.
 */
#include "tools/sampleserver/SampleCoaches.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleUploads.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace sampleserver {

namespace {

using platform::Json;

std::string coachText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

// What the person's, coach's and venue's profile forms send, and nothing else a profile takes
// from a request.
bool isProfileText(const std::string& name)
{
    // Names are matched exactly, case included: "First" and "Zipcode" are taken, "first" and
    // "zipcode" are not. The set is built on the first call and then shared.
    static const std::set<std::string> kTexts{
        // the person's and the coach's forms
        "name", "nickname", "birthday", "sex", "schooling", "school", "professional", "First", "identity", "unit", "phone",
        "email", "sign", "certificateId", "certificateNum",
        // the coach's video, once the cloud holds it
        "videoVu", "videoId",
        // the venue's form
        "countries", "city", "registration_number", "Organizationcode", "Registrationdeadline", "address", "Zipcode",
        "business", "registeredcapital", "operatorsName", "operatorsPhone"};
    return kTexts.contains(name);
}

// These arrive as JSON text and are parsed before they are kept, unlike the plain texts above.
bool isProfileList(const std::string& name) { return name == "experience" || name == "results" || name == "labels"; }

// These names count only on a file part; a text part called "headUrl" matches none of the three
// lists in update() and is dropped.
bool isProfilePicture(const std::string& name)
{
    return name == "headUrl" || name == "certificateUrl" || name == "licenseUrl" || name == "operatorsZjUrl" || name == "videoImg";
}

// The gallery's new pictures: "imgs0", "imgs1"...
bool isGalleryPart(const std::string& name)
{
    // The length test keeps a bare "imgs" out, since all_of is true for an empty rest. The
    // unsigned char keeps isdigit defined for bytes above 127. "imgs12" passes, "imgs1a" does not.
    return name.size() > 4 && name.starts_with("imgs")
        && std::all_of(name.begin() + 4, name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A text part of the same name does not count, so a field left without its picture is told from
// one that carries it.
bool hasFile(const SampleRequest& request, const std::string& name)
{
    return std::any_of(request.parts.begin(), request.parts.end(),
                       [&name](const SampleRequest::Part& part) { return part.isFile() && part.name == name; });
}

class Coaches {
public:
    explicit Coaches(SampleServer& server)
        : server_(server), users_(SampleStore::of(server, SampleKind::Users)), uploads_(SampleUploads::of(server))
    {
        const Json data = server.dataFile("coaches/users.json");
        for (const char* part : {"students", "follows"}) {
            const Json& byUser = platform::valueForKey(data, part);
            // A section that is missing or no object leaves its map empty instead of failing the
            // install.
            if (!byUser.is_object())
                continue;
            // {"students": {"7": ["8", "9"]}} becomes students_["7"] = {"8", "9"}. The order in
            // the file is kept and is the order in which students() lists them.
            for (const auto& [userId, ids] : byUser.items()) {
                for (const Json& id : ids)
                    (std::string(part) == "students" ? students_ : follows_)[userId].push_back(platform::stringValue(id));
            }
        }
        const Json& profiles = platform::valueForKey(data, "profiles");
        if (profiles.is_object()) {
            for (const auto& [userId, profile] : profiles.items())
                profiles_[userId] = profile;
        }
    }

    // The filters add up, and a parameter left out filters nothing. Filtering and sorting work on
    // the whole list before request.page() cuts it, so the first page holds the highest of all
    // rows and not just a sorted slice.
    SampleReply hot(const SampleRequest& request, int userType)
    {
        const std::string viewer = sampleUserOf(request);
        const std::string type = request.queryValue("type");
        const std::string category = request.queryValue("category");
        const std::string screening = request.queryValue("screening");
        Json rows = Json::array();
        const Json users = users_->all();
        std::lock_guard lock(mutex_);
        for (const Json& user : users) {
            if (platform::intValue(platform::valueForKey(user, "userType")) != userType)
                continue;
            // Both filters have to read the stored user: rowFor() strips "classification" and
            // "category" from the row the app gets.
            if (!type.empty() && coachText(user, "classification") != type)
                continue;
            if (!category.empty() && coachText(user, "category") != category)
                continue;
            if (screening == "6" && !platform::boolValue(platform::valueForKey(user, "isCoach")))
                continue;
            rows.push_back(rowFor(user, viewer));
        }
        if (screening == "2" || screening == "3") {
            const char* key = screening == "2" ? "peopleNum" : "greatRate";
            // Highest first, and stable, so equal rows keep the store's order: 5, 9, 5 becomes 9
            // and then the two fives as they stood.
            std::stable_sort(rows.begin(), rows.end(), [key](const Json& a, const Json& b) {
                return platform::doubleValue(platform::valueForKey(a, key)) > platform::doubleValue(platform::valueForKey(b, key));
            });
        }
        return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
    }

    // The checks run from session to known user to self, and the first that fails decides the
    // reply code. Following somebody twice is answered as a success.
    SampleReply follow(const SampleRequest& request)
    {
        const std::string viewer = sampleUserOf(request);
        if (viewer.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        const std::string userId = request.queryValue("userId");
        if (users_->find(userId).is_null())
            return SampleReply::answer(1, "该用户不存在");
        std::lock_guard lock(mutex_);
        if (userId == viewer)
            return SampleReply::answer(2, "不能关注自己");
        // Looking first keeps a repeated request from adding the id a second time.
        if (!isFollowed(viewer, userId))
            follows_[viewer].push_back(userId);
        return SampleReply::answer(0, "关注成功");
    }

    SampleReply students(const SampleRequest& request)
    {
        const std::string viewer = sampleUserOf(request);
        if (viewer.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        Json rows = Json::array();
        std::lock_guard lock(mutex_);
        // operator[] adds an empty list for a viewer who has none, so even this read changes the
        // map and needs the lock.
        for (const std::string& id : students_[viewer]) {
            // An id the store does not know is passed over, so the list can be shorter than the
            // ids held.
            if (const Json user = users_->find(id); !user.is_null())
                rows.push_back(rowFor(user, viewer));
        }
        return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
    }

    // Whom the token's user follows, or who follows them; each row carries its user id as "id"
    // too, as the home page a row opens asks for it.
    SampleReply people(const SampleRequest& request, bool fans)
    {
        const std::string viewer = sampleUserOf(request);
        if (viewer.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        // Walks the users and not the follow lists: rows come in the store's order, and a followed
        // id without a user gives no row.
        Json rows = Json::array();
        const Json users = users_->all();
        std::lock_guard lock(mutex_);
        for (const Json& user : users) {
            const std::string userId = coachText(user, "userId");
            // The same question with its sides swapped. For viewer "3" and user "5", fans asks
            // whether "5" follows "3", focus whether "3" follows "5".
            if (fans ? !isFollowed(userId, viewer) : !isFollowed(viewer, userId))
                continue;
            Json row = rowFor(user, viewer);
            row["id"] = userId;
            rows.push_back(std::move(row));
        }
        return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
    }
    // The locking form of isFollowed() for callers outside the class. It must not be called with
    // mutex_ held, as a std::mutex cannot be locked twice by one thread.
    bool follows(const std::string& viewer, const std::string& userId)
    {
        std::lock_guard lock(mutex_);
        return isFollowed(viewer, userId);
    }

    SampleReply fans(const SampleRequest& request) { return people(request, true); }
    SampleReply focus(const SampleRequest& request) { return people(request, false); }

    SampleReply profile(const SampleRequest& request)
    {
        const auto account = sampleAccountForToken(request.queryValue("accessToken"));
        if (!account)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        // Needed though this only reads: profileOf() adds a profile the first time it is asked for
        // a user.
        std::lock_guard lock(mutex_);
        return SampleReply::answer(0, "成功", server_.withBaseUrl(profileOf(*account)));
    }

    // Works in two steps: the parts are sorted into changes and newImages, then merged into the
    // profile under the same lock. The token may come as a multipart part or as an ordinary value.
    SampleReply update(const SampleRequest& request)
    {
        const SampleRequest::Part* token = request.part("accessToken");
        const auto account = sampleAccountForToken(token ? token->content : request.value("accessToken"));
        if (!account)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        std::lock_guard lock(mutex_);
        // Checked whole before anything is kept: a refused update changes nothing.
        Json changes = Json::object();
        // Points into request.parts, which outlives this call. The gallery's pictures wait here
        // until the lists have passed their checks.
        std::vector<const SampleRequest::Part*> newImages;
        for (const SampleRequest::Part& part : request.parts) {
            if (part.isFile() && isGalleryPart(part.name)) {
                newImages.push_back(&part);
            } else if (part.isFile() && isProfilePicture(part.name)) {
                // The picture sent is the one shown from now on; what is no picture changes nothing.
                if (std::string kept = uploads_->keepPicture(part); !kept.empty())
                    changes[part.name] = kept;
            } else if (part.isFile()) {
                // Leaves before the text names are looked at, so a file sent as "name" cannot
                // become the user's name.
                continue;
            } else if (isProfileList(part.name)) {
                // Text that does not parse, or parses to something other than an array, ends the
                // request before the profile is touched.
                const auto list = platform::parseJson(part.content);
                if (!list || !list->is_array())
                    return SampleReply::answer(1, "列表格式错误");
                changes[part.name] = *list;
            } else if (isProfileText(part.name)) {
                changes[part.name] = part.content;
            }
            // Anything else (the token, a picture's blank, the user's id, type, badges, coins) is
            // the server's to say, never the form's.
        }
        Json& profile = profileOf(*account);
        // Replaces whole top-level keys: a list that was sent takes the place of the old one, and
        // keys that were not sent stay as they are. If a name is sent twice, the later part wins.
        profile.update(changes);
        // The user's own dictionary (the me page, the next login) shows the new head and names too.
        updateSampleUserInfo(coachText(account->userInfo, "userId"), changes);
        // The gallery's new pictures join it under ids of their own.
        for (const SampleRequest::Part* image : newImages) {
            // Kept only now, so a request refused for a malformed list stores none of its gallery
            // pictures. An empty result skips that picture and the rest still go in.
            const std::string kept = uploads_->keepPicture(*image);
            if (kept.empty())
                continue;
            // A profile made from an account starts without "imgs"; its first picture creates the
            // array.
            if (!profile["imgs"].is_array())
                profile["imgs"] = Json::array();
            // One counter serves all users, so two profiles never get the same new id. The first
            // two pictures added after an install become "900" and "901", kept as text.
            profile["imgs"].push_back(Json{{"id", std::to_string(nextImageId_++)}, {"img", kept}});
        }
        return SampleReply::answer(0, "修改成功");
    }

    // Searches only the profile of the token's user, so the id of somebody else's picture is
    // answered as not existing.
    SampleReply removeImage(const SampleRequest& request)
    {
        const auto account = sampleAccountForToken(request.queryValue("accessToken"));
        if (!account)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        const std::string imgId = request.queryValue("imgId");
        std::lock_guard lock(mutex_);
        Json& images = profileOf(*account)["imgs"];
        if (images.is_array()) {
            for (auto it = images.begin(); it != images.end(); ++it) {
                if (coachText(*it, "id") == imgId) {
                    // Erasing invalidates the iterator, so the loop has to be left at once.
                    images.erase(it);
                    return SampleReply::answer(0, "删除成功");
                }
            }
        }
        return SampleReply::answer(1, "图片不存在");
    }

    // An application wants a video the cloud holds, a certificate and its photo.
    SampleReply apply(const SampleRequest& request)
    {
        // Only a multipart part can carry the token here; without one, the empty text is looked up
        // instead.
        const SampleRequest::Part* token = request.part("accessToken");
        const auto account = sampleAccountForToken(token ? token->content : std::string());
        if (!account)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        const SampleRequest::Part* video = request.part("videoVu");
        // The video has to be uploaded before applying: the part holds its id, and the server must
        // have a path for it.
        if (!video || server_.cloudVideoPath(video->content).empty())
            return SampleReply::answer(1, "请上传教练视频");
        const SampleRequest::Part* number = request.part("certilicateNum");
        // The name only has to be present, the number must also hold text, and the image must be a
        // file. These names are matched as spelled here, which differs from the profile's
        // "certificateNum". The application itself is not stored.
        if (!request.part("certilicateName") || !number || number->content.empty() || !hasFile(request, "certilicateImg"))
            return SampleReply::answer(2, "请填写完整的证件信息");
        return SampleReply::answer(0, "申请已提交，请等待审核");
    }

private:
    // The row as the viewer sees it; the caller holds the lock.
    Json rowFor(const Json& user, const std::string& viewer)
    {
        // Works on a copy, so the erased filter fields and the viewer's own "isFocus" never reach
        // the caller's user.
        Json row = user;
        row.erase("category");
        row.erase("classification");
        row["isFocus"] = isFollowed(viewer, coachText(user, "userId"));
        return row;
    }

    // The caller holds the lock.
    bool isFollowed(const std::string& viewer, const std::string& userId) const
    {
        // find() and not operator[], so that asking adds no empty list and the method can be
        // const.
        const auto found = follows_.find(viewer);
        return found != follows_.end() && std::find(found->second.begin(), found->second.end(), userId) != found->second.end();
    }

    // The caller holds the lock. A user without a profile of their own starts from their account.
    Json& profileOf(const SampleAccount& account)
    {
        const std::string userId = coachText(account.userInfo, "userId");
        auto found = profiles_.find(userId);
        // The account's values are copied once, on first use. From then on the profile is its own
        // record, and update() is what carries changes to the account's dictionary.
        if (found == profiles_.end()) {
            Json profile = Json::object();
            for (const char* key : {"headUrl", "name", "nickname", "sign", "phone", "sex", "address"})
                profile[key] = platform::valueForKey(account.userInfo, key);
            profile["labels"] = Json::array();
            found = profiles_.emplace(userId, std::move(profile)).first;
        }
        // A std::map keeps its elements in place when others are added, so the reference stays
        // good, but it may be used only while the lock is held.
        return found->second;
    }

    SampleServer& server_;
    std::shared_ptr<SampleStore> users_;
    std::shared_ptr<SampleUploads> uploads_;
    // Guards the three maps and nextImageId_ below; server_, users_ and uploads_ are set in the
    // constructor and not reassigned.
    std::mutex mutex_;
    // User id to the ids of that user's students; filled in the constructor.
    std::map<std::string, std::vector<std::string>> students_;
    // Follower to the ids they follow. Fans have no map of their own and are found by asking this
    // one the other way round.
    std::map<std::string, std::vector<std::string>> follows_;
    std::map<std::string, Json> profiles_;
    int nextImageId_ = 900;
};

} // namespace

Json samplePublisher(SampleServer& server, const SampleAccount& account)
{
    const Json& info = account.userInfo;
    const std::string userId = coachText(info, "userId");
    Json user = SampleStore::of(server, SampleKind::Users)->find(userId);
    // A user the store lacks gets the account's type and zero figures; the other fields then come
    // from the account one by one.
    if (user.is_null())
        user = Json{{"userType", account.type}, {"greatRate", 0}, {"peopleNum", 0}};
    Json publisher{{"userId", userId}, {"userType", platform::valueForKey(user, "userType")}};
    // A key the row has wins, whatever its value; the account fills in only for keys that are
    // absent.
    for (const char* key : {"nickname", "headUrl", "sign", "address", "greatRate", "peopleNum"})
        publisher[key] = user.contains(key) ? user[key] : platform::valueForKey(info, key);
    // Type 2 is what the venues route lists, and a venue goes by "name"; any other type shows its
    // nickname under that key.
    const char* nameKey = platform::intValue(publisher["userType"]) == 2 ? "name" : "nickname";
    publisher["name"] = user.contains(nameKey) ? user[nameKey] : platform::valueForKey(info, nameKey);
    return publisher;
}

SampleFollows installSampleCoaches(SampleServer& server)
{
    auto coaches = std::make_shared<Coaches>(server);
    // hot() takes the user type as a second argument, so these two routes cannot go through the
    // helper below.
    server.setRoute("GET", "/wapi/hot/coach", [coaches](const SampleRequest& request) { return coaches->hot(request, 1); });
    server.setRoute("GET", "/wapi/hot/venues", [coaches](const SampleRequest& request) { return coaches->hot(request, 2); });
    // The server is captured by reference because the helper runs only during this call. The
    // stored closure holds the shared pointer instead, which keeps the object alive as long as its
    // route.
    auto route = [&server, coaches](const char* method, const char* path, SampleReply (Coaches::*handler)(const SampleRequest&)) {
        server.setRoute(method, path, [coaches, handler](const SampleRequest& request) { return (coaches.get()->*handler)(request); });
    };
    route("GET", "/wapi/focus/attentionToSb", &Coaches::follow);
    route("GET", "/wapi/me/myStudents", &Coaches::students);
    route("GET", "/wapi/me/myFansList", &Coaches::fans);
    route("GET", "/wapi/me/myFocusList", &Coaches::focus);
    route("GET", "/wapi/user/detuserInfo", &Coaches::profile);
    route("POST", "/wapi/user/updateUserInfo", &Coaches::update);
    route("POST", "/wapi/me/ApplyToBeAcoach", &Coaches::apply);
    route("GET", "/wapi/user/remImg", &Coaches::removeImage);
    // Asks the live follows each time, so a follow made after the install is seen at once.
    return [coaches](const std::string& viewer, const std::string& userId) { return coaches->follows(viewer, userId); };
}

} // namespace sampleserver
