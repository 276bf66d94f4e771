/*
 * Answers the requests about the home feed's shows from one ShowBook held in memory.
 * installSampleShows fills the book from the data folder, then the install functions add routes
 * that share it through a shared_ptr, so it lives as long as a route holds it. Routes that act on
 * one existing show mostly go through answerAboutShow, which keeps the book locked while they read
 * or change it; routes that list shows go through listed, which copies rows out under the same
 * lock. Changes stay in the book and are not written back to the data files.
 */
#include "tools/sampleserver/SampleShows.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUploads.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace sampleserver {

namespace {

// Shows one user may have in the feed at once: publishing more is refused until some are deleted.
constexpr int kMostShowsPerUser = 50;

// Routes run on several threads, so once requests are served the members are used only under
// mutex. Installing fills the book without the lock, which holds only as long as no request is
// answered before the install has ended.
struct ShowBook {
    platform::Json feed;
    std::mutex mutex;
    // The highest id given so far. It only grows, so a deleted show's id is not given again, and
    // praise or comments left under that id cannot turn up on a new show.
    long long lastId = 0;
    // Per user: their shows in the feed, and the picture and mark the feed shows them with.
    std::map<std::string, int> shownBy;
    // Filled from the seeded feed at install and not updated later: first "headUrl", then "isRz".
    // A user without a seeded show has no entry.
    std::map<std::string, std::pair<platform::Json, platform::Json>> looks;
    std::set<std::pair<std::string, std::string>> collected; // (user id, show id)
    std::set<std::pair<std::string, std::string>> praised;   // (user id, show id)
    // Each show's comments, newest first; "createdTime" is filled in when they are listed.
    std::map<std::string, platform::Json> comments;

    // The caller must hold mutex for as long as it uses the result: the pointer leads into feed
    // itself, and inserting or erasing a show makes it invalid. Null when no show has the id.
    platform::Json* show(const std::string& showId)
    {
        for (platform::Json& show : feed) {
            if (platform::stringValue(platform::valueForKey(show, "id")) == showId)
                return &show;
        }
        return nullptr;
    }
};

// The answer to a request about one show: a login first, then a show that exists. The book stays
// locked while the answer looks at the show, as another request may delete it.
SampleReply answerAboutShow(ShowBook& book, const SampleRequest& request, const std::function<SampleReply(platform::Json& show)>& answer)
{
    if (sampleUserOf(request).empty())
        return SampleReply::answer(1001, "请先登录！");
    // Held until answer has returned. The mutex is not recursive, so an answer must neither lock
    // the book again nor call listed.
    std::lock_guard lock(book.mutex);
    platform::Json* show = book.show(request.queryValue("showId"));
    if (!show)
        return SampleReply::answer(41, "该动态不存在");
    return answer(*show);
}

// The feed's shows that pass, each "age" turned into its "time".
platform::Json listed(ShowBook& book, const std::function<bool(const platform::Json& show)>& passes)
{
    // Rows keep the feed's order, as nothing sorts them here. The passes function runs under the
    // lock, so it must not lock the book itself.
    platform::Json rows = platform::Json::array();
    const long long now = sampleNowSeconds();
    std::lock_guard lock(book.mutex);
    // Each show is taken by value, so stamping it leaves the book's own "age" in place for the
    // next request.
    for (platform::Json show : book.feed) {
        if (!passes(show))
            continue;
        // Seeded shows are stamped by age; published ones carry their time.
        if (show.contains("age")) {
            // Worked out anew for each request: a show with age 3600 reads as published an hour
            // ago whenever it is asked for.
            show["time"] = now - platform::longLongValue(platform::valueForKey(show, "age"));
            show.erase("age");
        }
        rows.push_back(std::move(show));
    }
    return rows;
}

// The user's own shows, which they may delete, and the shows they collected.
void installOwnShows(SampleServer& server, const std::shared_ptr<ShowBook>& book)
{
    server.setRoute("GET", "/wapi/me/myShow", [book, &server](const SampleRequest& request) {
        const std::string user = sampleUserOf(request);
        if (user.empty())
            return SampleReply::answer(1001, "请先登录！");
        // Filtering comes before paging, so page numbers count the user's own shows, not the
        // feed's. Links are filled in last, for the rows of that page alone.
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(listed(*book, [&](const platform::Json& show) {
                                               return platform::stringValue(platform::valueForKey(show, "userId")) == user;
                                           }))));
    });
    server.setRoute("GET", "/wapi/show/delShow", [book](const SampleRequest& request) {
        return answerAboutShow(*book, request, [&](platform::Json& show) {
            if (platform::stringValue(platform::valueForKey(show, "userId")) != sampleUserOf(request))
                return SampleReply::answer(45, "只能删除自己的展示");
            auto& feed = book->feed;
            // Gives back a place that addShow counts: a user at 50 drops to 49 and may publish
            // again.
            --book->shownBy[sampleUserOf(request)];
            // The show is a reference into feed, so comparing addresses finds exactly this
            // element. The erase ends that reference, so nothing may read show after it.
            feed.erase(std::find_if(feed.begin(), feed.end(), [&](const platform::Json& each) { return &each == &show; }));
            return SampleReply::answer(0, "删除成功");
        });
    });
    server.setRoute("GET", "/wapi/me/myCollection", [book, &server](const SampleRequest& request) {
        const std::string user = sampleUserOf(request);
        if (user.empty())
            return SampleReply::answer(1001, "请先登录！");
        // The user's ids are copied under a lock that ends with the block, because listed takes
        // the same mutex and would deadlock if it were still held.
        std::set<std::string> collected;
        {
            std::lock_guard lock(book->mutex);
            for (const auto& [who, showId] : book->collected) {
                if (who == user)
                    collected.insert(showId);
            }
        }
        // This walks the feed rather than the set, so rows come in feed order, not in the order of
        // collecting, and ids whose shows were deleted drop out.
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(listed(*book, [&](const platform::Json& show) {
                                               return collected.count(platform::stringValue(platform::valueForKey(show, "id"))) > 0;
                                           }))));
    });
    server.setRoute("GET", "/wapi/show/delCollection", [book](const SampleRequest& request) {
        if (sampleUserOf(request).empty())
            return SampleReply::answer(1001, "请先登录！");
        std::lock_guard lock(book->mutex);
        // No check that the show exists, so a collected show that was deleted since can still be
        // taken out. The erase returns 0 when the pair was not there.
        if (book->collected.erase({sampleUserOf(request), request.queryValue("showId")}) == 0)
            return SampleReply::answer(46, "您还没有收藏该展示");
        return SampleReply::answer(0, "取消收藏成功");
    });
}

// Forwarding and praise add one to the show's count; a user praises a show once.
void installShowCounts(SampleServer& server, const std::shared_ptr<ShowBook>& book)
{
    server.setRoute("GET", "/wapi/show/forwarding", [book](const SampleRequest& request) {
        return answerAboutShow(*book, request, [](platform::Json& show) {
            // Nothing remembers who forwarded, so the same user adds one each time.
            show["forwarding"] = platform::longLongValue(platform::valueForKey(show, "forwarding")) + 1;
            return SampleReply::answer(0, "转发成功");
        });
    });
    server.setRoute("GET", "/wapi/show/thumbUp", [book](const SampleRequest& request) {
        return answerAboutShow(*book, request, [&](platform::Json& show) {
            // The second value of emplace is false when the pair is already in the set, so a
            // repeated praise returns before the count goes up. The lock held by answerAboutShow
            // makes the test and the count one step.
            if (!book->praised.emplace(sampleUserOf(request), request.queryValue("showId")).second)
                return SampleReply::answer(43, "您已经赞过了");
            show["praiseNum"] = platform::longLongValue(platform::valueForKey(show, "praiseNum")) + 1;
            return SampleReply::answer(0, "点赞成功");
        });
    });
}

// Needs the feed loaded into the book first, as it writes a comment count into each show.
void installShowComments(SampleServer& server, const std::shared_ptr<ShowBook>& book)
{
    const platform::Json seeded = server.dataFile("shows/comments.json");
    const long long start = sampleNowSeconds();
    if (seeded.is_object()) {
        for (const auto& [showId, list] : seeded.items()) {
            platform::Json comments = platform::Json::array();
            for (platform::Json comment : list) {
                // Stamped once, at install: age 120 becomes start - 120 and stays there, while
                // seeded shows are stamped again at each listing.
                comment["createdTime"] = start - platform::longLongValue(platform::valueForKey(comment, "age"));
                comment.erase("age");
                comments.push_back(std::move(comment));
            }
            // The list keeps the file's order, so the file itself has to be newest first.
            book->comments[showId] = std::move(comments);
        }
    }
    // A show counts the comments its list holds.
    for (platform::Json& show : book->feed) {
        const auto found = book->comments.find(platform::stringValue(platform::valueForKey(show, "id")));
        // Replaces whatever count the feed file gave; a show without a list gets 0.
        show["comments"] = found == book->comments.end() ? 0 : int(found->second.size());
    }
    server.setRoute("GET", "/wapi/show/commentsList", [book, &server](const SampleRequest& request) {
        std::lock_guard lock(book->mutex);
        // Needs no login and no existing show: an unknown id gives an empty page. Using find
        // rather than [] keeps such requests from adding entries to the map.
        const auto found = book->comments.find(request.queryValue("showId"));
        const platform::Json rows = found == book->comments.end() ? platform::Json::array() : found->second;
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
    server.setRoute("GET", "/wapi/show/commentsShow", [book, &server](const SampleRequest& request) {
        // Made before answerAboutShow takes the lock. When the login, show or content check fails,
        // it is simply dropped.
        platform::Json comment = sampleCommentAuthor(server, request);
        return answerAboutShow(*book, request, [&](platform::Json& show) {
            const std::string content = request.queryValue("content");
            if (content.empty())
                return SampleReply::answer(44, "评论内容不能为空！");
            comment["content"] = content;
            comment["createdTime"] = sampleNowSeconds();
            // For a show's first comment, [] creates a null value, which has to become an array
            // before anything can be inserted at its beginning.
            platform::Json& comments = book->comments[request.queryValue("showId")];
            if (!comments.is_array())
                comments = platform::Json::array();
            comments.insert(comments.begin(), std::move(comment));
            // Raised under the same lock as the insert, so the count and the list's length stay
            // equal.
            show["comments"] = platform::longLongValue(platform::valueForKey(show, "comments")) + 1;
            return SampleReply::answer(0, "评论成功");
        });
    });
}

// A text part of the form (the form sends the token as a part too), else the query's value.
std::string showFormValue(const SampleRequest& request, std::string_view name)
{
    // A file part under this name is passed over, and the query is asked instead.
    if (const SampleRequest::Part* part = request.part(name); part && !part->isFile())
        return part->content;
    return request.queryValue(name);
}

// POST /wapi/show/addShow, a multipart form: the user's new show goes to the top of the feed
// (and of the user's own shows), its picture and video served from then on.
void installShowPublishing(SampleServer& server, const std::shared_ptr<ShowBook>& book)
{
    auto uploads = SampleUploads::of(server);
    server.setRoute("POST", "/wapi/show/addShow", [book, uploads](const SampleRequest& request) {
        const auto account = sampleAccountForToken(showFormValue(request, "accessToken"));
        if (!account)
            return SampleReply::answer(1001, "请先登录！");
        const std::string type = showFormValue(request, "type");
        const std::string content = showFormValue(request, "content");
        const SampleRequest::Part* picture = SampleUploads::filePart(request, "img", "\xff\xd8");
        const SampleRequest::Part* movie = SampleUploads::filePart(request, "video", "ftyp");
        // These checks come before a place and an id are taken, so a refused form uses up neither.
        if (type != "0" && type != "1")
            return SampleReply::answer(4, "展示类型不正确");
        if (content.empty())
            return SampleReply::answer(4, "请输入展示内容");
        if (!picture)
            return SampleReply::answer(4, "请选择图片");
        // Guarantees that movie is not null where it is dereferenced below, which happens only for
        // type "1". A video sent with type "0" is ignored.
        if (type == "1" && !movie)
            return SampleReply::answer(4, "请选择视频");
        const platform::Json& info = account->userInfo;
        const std::string userId = platform::stringValue(platform::valueForKey(info, "userId"));
        long long id = 0;
        {
            std::lock_guard lock(book->mutex);
            // The place is taken here, not when the show is inserted. With 49 shows and two
            // requests at once, the first raises the count to 50 and the second is refused before
            // its files are kept.
            if (book->shownBy[userId] >= kMostShowsPerUser)
                return SampleReply::answer(47, "展示数量已达上限，请先删除一些展示");
            ++book->shownBy[userId];
            id = ++book->lastId;
        }

        // Built without the lock, so other requests are not held up while the uploads are kept.
        // Two shows published at once may therefore enter the feed in another order than their
        // ids.
        platform::Json show{{"id", id},
                            {"userId", userId},
                            {"nickname", platform::valueForKey(info, "nickname")},
                            {"name", platform::valueForKey(info, "name")},
                            {"userType", account->type},
                            {"isRz", false},
                            {"headUrl", platform::valueForKey(info, "headUrl")},
                            {"content", content},
                            {"address", showFormValue(request, "addressName")},
                            {"isVideo", type == "1"},
                            {"videoUrl", type == "1" ? uploads->keep("show", *movie, "video/mp4", "mp4") : std::string()},
                            {"imgUrl", uploads->keep("show", *picture, "image/jpeg", "jpeg")},
                            {"forwarding", 0},
                            {"comments", 0},
                            {"praiseNum", 0},
                            {"time", sampleNowSeconds()}};
        std::lock_guard lock(book->mutex);
        // The user's picture and mark as the feed already shows them.
        if (const auto look = book->looks.find(userId); look != book->looks.end())
            std::tie(show["headUrl"], show["isRz"]) = look->second;
        // Inserting at the front keeps the feed newest first without sorting.
        book->feed.insert(book->feed.begin(), std::move(show));
        return SampleReply::answer(0, "发布成功");
    });
}

} // namespace

// The feed and the figures per user come first, as the install functions and routes build on them.
// Each call makes a new book, so nothing carries over from an earlier one.
void installSampleShows(SampleServer& server)
{
    auto book = std::make_shared<ShowBook>();
    const platform::Json feed = server.dataFile("shows/feed.json");
    // A missing or unreadable file gives an empty feed, and the first published show then gets id
    // 1.
    book->feed = feed.is_array() ? feed : platform::Json::array();
    // Read once here, so that publishing never walks the whole feed.
    for (const platform::Json& show : book->feed) {
        const std::string userId = platform::stringValue(platform::valueForKey(show, "userId"));
        // Seeded ids 3, 12 and 7 leave 12 here, so the first published show gets 13.
        book->lastId = std::max(book->lastId, platform::longLongValue(platform::valueForKey(show, "id")));
        ++book->shownBy[userId];
        // Later rows overwrite earlier ones, so a user with several seeded shows keeps the look of
        // the last one in the file.
        book->looks[userId] = {platform::valueForKey(show, "headUrl"), platform::valueForKey(show, "isRz")};
    }
    installShowCounts(server, book);
    installShowComments(server, book);

    // Links name the server as it runs, whatever port it got after the routes were installed.
    server.setRoute("GET", "/wapi/homepage/show", [book, &server](const SampleRequest& request) {
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(listed(*book, [](const platform::Json&) { return true; }))));
    });
    installOwnShows(server, book);
    installShowPublishing(server, book);
    server.setRoute("GET", "/wapi/show/showCollection", [book](const SampleRequest& request) {
        return answerAboutShow(*book, request, [&](platform::Json&) {
            // A repeat finds the pair present and is refused; delCollection removes it, after
            // which the show can be collected again.
            if (!book->collected.emplace(sampleUserOf(request), request.queryValue("showId")).second)
                return SampleReply::answer(42, "您已经收藏过了");
            return SampleReply::answer(0, "收藏成功");
        });
    });
    server.setRoute("GET", "/wapi/show/ToReport", [book](const SampleRequest& request) {
        // Only the login and the show are checked; the report itself is not kept.
        return answerAboutShow(*book, request, [](platform::Json&) { return SampleReply::answer(0, "举报成功，我们会尽快处理"); });
    });
}

} // namespace sampleserver
