/*
 * Turns a tap on a list's row into a follow request, and settles the outcome in a reply block that
 * holds only weak references to the screen and the list.
 */
#include "coach/QXFollowing.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "common/QXPagedList.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"

// shared_from_this needs the screen to be owned by a shared_ptr already, so a screen cannot build
// this in its own constructor.
QXFollowing::QXFollowing(QXScreen& screen, std::weak_ptr<QXPagedList> list)
    : screen_(std::dynamic_pointer_cast<QXScreen>(screen.shared_from_this())), list_(std::move(list))
{
}

void QXFollowing::follow(const platform::Json& row)
{
    const std::string userId = platform::stringValue(platform::valueForKey(row, "userId"));
    if (isFollowing(userId))
        return;
    inFlight_->insert(userId);
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("userId", userId)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/focus/attentionToSb"), query);
    // Captures copies of the members rather than this, because the reply may come after this
    // object is gone.
    request->setBlock([screen = screen_, list = list_, inFlight = inFlight_, userId](const std::string& data, float) {
        // Freed before the reply is judged, so a refused follow can be tried again.
        inFlight->erase(userId);
        const QXReply reply = QXReply::decode(data);
        if (reply.ok()) {
            if (auto shown = list.lock())
                shown->changeRowWhere("userId", userId, [](platform::Json& followed) { followed["isFocus"] = true; });
            QXData::getUserInfo();
        }
        auto left = screen.lock();
        platform::Toast::show(reply.message, left && left->isViewLoaded() ? left->view().get() : nullptr);
    });
}
