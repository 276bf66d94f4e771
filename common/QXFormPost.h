#pragma once

#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/kits/FormDataRequestDelegate.h"

#include <functional>
#include <memory>
#include <string>

class QXScreen;

namespace platform {
class FormDataRequest;
class Image;
} // namespace platform

// A form posted as multipart/form-data (UTF-8 texts), the way the publish and profile forms send
// theirs: texts in the order added, lists as compact JSON, a picture as a text part of one space
// followed by its JPEG file part under the same name. The screen keeps the post while it runs:
// a post whose screen is gone tells no one, and isRunning lets a second tap do nothing.
class QXFormPost : public platform::FormDataRequestDelegate, public std::enable_shared_from_this<QXFormPost> {
public:
    // The server's reply (anything but a JSON envelope reads as the failure reply), or none when
    // the form could not be sent.
    using Reply = std::function<void(const QXReply& reply)>;
    using Failure = std::function<void()>;

    // path under the app server, such as "/wapi/outlineCourse/addOutlineCourse".
    static std::shared_ptr<QXFormPost> create(const std::string& path);

    QXFormPost& add(const std::string& name, const std::string& value);
    QXFormPost& add(const std::string& name, long long value);
    QXFormPost& addList(const std::string& name, const platform::Json& items);
    // The text part " ", then the file "<name>.jpeg" (image/jpeg, quality 0.5).
    QXFormPost& addImage(const std::string& name, const platform::Image& image);

    void send(Reply onReply, Failure onFailure);
    // How the publish forms send: the overlay over the form goes when the post ends; the server's
    // message is shown whatever it says (on the window, as the form may close) and only a success
    // closes the form, if it is still on top; a post that could not be sent shows failureToast.
    void sendFrom(QXScreen& form, std::string failureToast);
    bool isRunning() const { return running_; }
    std::shared_ptr<platform::FormDataRequest> request() const { return request_; }

    // A list as a form sends it: compact JSON of the items as they are, line feeds removed; "[]"
    // for an empty list or for anything that is not a list.
    static std::string jsonList(const platform::Json& items);

    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

    explicit QXFormPost(std::shared_ptr<platform::FormDataRequest> request) : request_(std::move(request)) {}

private:
    std::shared_ptr<platform::FormDataRequest> request_;
    Reply onReply_;
    Failure onFailure_;
    bool running_ = false;
};
