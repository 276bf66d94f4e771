/*
 * Collects form parts into one request, sends it asynchronously and turns the request's delegate
 * callbacks into a single reply or failure call. Parts are added first, then send stores the two
 * handlers and registers the post as the request's delegate. The callbacks clear the running flag
 * before passing the outcome on, and sendFrom supplies handlers that hold the form weakly.
 */
#include "common/QXFormPost.h"

#include "app/QXScreen.h"
#include "common/QXFormParts.h"
#include "net/QXServer.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/ui/Image.h"

#include <algorithm>

std::shared_ptr<QXFormPost> QXFormPost::create(const std::string& path)
{
    return std::make_shared<QXFormPost>(platform::FormDataRequest::requestWithURL(QXServer::url(path)));
}

QXFormPost& QXFormPost::add(const std::string& name, const std::string& value)
{
    request_->addPostValue(name, value);
    return *this;
}

QXFormPost& QXFormPost::add(const std::string& name, long long value) { return add(name, std::to_string(value)); }

QXFormPost& QXFormPost::addList(const std::string& name, const platform::Json& items) { return add(name, jsonList(items)); }

QXFormPost& QXFormPost::addImage(const std::string& name, const platform::Image& image)
{
    request_->addPostValue(name, " ");
    request_->addData(image.jpegData(0.5), name + ".jpeg", "image/jpeg", name);
    return *this;
}

std::string QXFormPost::jsonList(const platform::Json& items)
{
    if (!items.is_array())
        return "[]";
    std::string text = platform::toJsonString(items);
    // JSON writes a line feed inside a string as an escape, so only layout breaks are erased, not
    // content.
    std::erase(text, '\n');
    return text;
}

void QXFormPost::send(Reply onReply, Failure onFailure)
{
    // A second call while running is dropped with its handlers; the first call's handlers stay in
    // place.
    if (running_)
        return;
    onReply_ = std::move(onReply);
    onFailure_ = std::move(onFailure);
    running_ = true;
    // weak_from_this works only for a post owned by a shared_ptr, as create returns it.
    request_->setDelegate(weak_from_this());
    request_->startAsynchronous();
}

void QXFormPost::sendFrom(QXScreen& form, std::string failureToast)
{
    std::weak_ptr<platform::ViewController> weakForm = form.weak_from_this();
    auto shown = [weakForm]() -> std::shared_ptr<QXScreen> {
        // The downcast holds because the weak pointer was taken from a QXScreen.
        auto form = std::static_pointer_cast<QXScreen>(weakForm.lock());
        if (form)
            platform::ProgressHUD::hideHUDForView(form->view().get(), true);
        return form;
    };
    send(
        [shown](const QXReply& reply) {
            auto form = shown();
            if (!form)
                return;
            form->toastOnWindow(reply.message);
            if (reply.ok())
                QXFormParts::popIfOnTop(*form);
        },
        [shown, failureToast = std::move(failureToast)] {
            if (auto form = shown())
                platform::Toast::show(failureToast, form->view().get());
        });
}

void QXFormPost::requestFinished(platform::FormDataRequest& request)
{
    running_ = false;
    // Keeps this post alive while its screen hears the reply, which may drop the post.
    auto self = shared_from_this();
    // The handler leaves the member before it runs, so a new send from inside it cannot overwrite
    // the running function.
    if (auto reply = std::move(onReply_))
        reply(QXReply::decode(request.responseData()));
}

void QXFormPost::requestFailed(platform::FormDataRequest&)
{
    running_ = false;
    auto self = shared_from_this();
    if (auto failure = std::move(onFailure_))
        failure();
}
