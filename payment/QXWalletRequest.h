#pragma once

#include "net/QXQuery.h"
#include "net/QXReply.h"

#include <functional>
#include <memory>
#include <string>

class QXScreen;

// A request of the money screens to the app server, with the progress overlay over the screen
// while it runs. The reply reaches the screen while it lives (whether it still shows is the
// screen's to ask); the overlay goes when the reply comes, whatever the screen has done meanwhile.
class QXWalletRequest {
public:
    using Reply = std::function<void(QXScreen& screen, const QXReply& reply)>;

    // Whether the request puts the overlay up, and whether its reply takes it down.
    enum class Overlay {
        Both,   // up now, down at the reply
        Open,   // up now; the reply decides (a request that follows may keep it)
        Close,  // already up; down at the reply
    };

    // The query of a wallet request: the user's token first.
    static QXQuery query();
    // A GET of the path ("/wapi/pay/...") with the query.
    static void get(QXScreen& screen, const std::string& path, const QXQuery& query, Reply reply, Overlay overlay = Overlay::Both);
    // A POST of the query as a form body.
    static void post(QXScreen& screen, const std::string& path, const QXQuery& query, Reply reply);
    static void hideOverlay(QXScreen& screen);
};
