#include "payment/QXWalletRequest.h"

#include "app/QXScreen.h"
#include "net/HttpRequestClass.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"

namespace {

HttpRequestClass::Block deliverTo(QXScreen& screen, QXWalletRequest::Reply reply, QXWalletRequest::Overlay overlay)
{
    if (overlay != QXWalletRequest::Overlay::Close)
        platform::ProgressHUD::showHUDAddedTo(screen.view().get(), true);
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen, reply = std::move(reply), overlay](const std::string& data, float) {
        auto alive = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
        if (!alive)
            return;
        if (overlay != QXWalletRequest::Overlay::Open)
            QXWalletRequest::hideOverlay(*alive);
        reply(*alive, QXReply::decode(data));
    };
}

} // namespace

QXQuery QXWalletRequest::query()
{
    return QXQuery().add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
}

void QXWalletRequest::get(QXScreen& screen, const std::string& path, const QXQuery& query, Reply reply, Overlay overlay)
{
    auto block = deliverTo(screen, std::move(reply), overlay);
    HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), query.str())->setBlock(std::move(block));
}

void QXWalletRequest::post(QXScreen& screen, const std::string& path, const QXQuery& query, Reply reply)
{
    auto block = deliverTo(screen, std::move(reply), Overlay::Both);
    HttpRequestClass::initWithPOSTURlStringAndParam(QXServer::url(path), query.str())->setBlock(std::move(block));
}

void QXWalletRequest::hideOverlay(QXScreen& screen)
{
    if (screen.isViewLoaded())
        platform::ProgressHUD::hideHUDForView(screen.view().get(), true);
}
