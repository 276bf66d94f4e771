/*
 * Loads the coded choice lists for a form, looks names up in them and opens a chooser on one of
 * them. load hands a finished object to its callback, and the form then calls nameForValue to show
 * stored codes and openChooser to change them. Both go through list, which copes with missing
 * lists, so neither checks for them.
 */
#include "common/QXConfigChoices.h"

#include "app/QXScreen.h"
#include "common/QXXzViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"

#include <optional>

void QXConfigChoices::load(QXScreen& screen, Loaded onLoaded)
{
    platform::ProgressHUD::showHUDAddedTo(screen.view().get(), true);
    // The request may outlast the screen; a weak pointer lets the reply notice that without
    // holding the screen.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/config/index"), std::nullopt);
    request->setBlock([weakScreen, onLoaded = std::move(onLoaded)](const std::string& data, float) {
        auto screen = std::dynamic_pointer_cast<QXScreen>(weakScreen.lock());
        if (!screen)
            return;
        const QXReply reply = QXReply::decode(data);
        if (!reply.ok()) {
            platform::ProgressHUD::hideHUDForView(screen->view().get(), true);
            platform::Toast::show(reply.message, screen->view().get());
            return;
        }
        platform::logDetail(reply.logText);
        // The choices are a temporary that ends with this call, so a form that needs them later
        // must copy them.
        onLoaded(*screen, QXConfigChoices(reply.data));
    });
}

// Data that is not an object is replaced by an empty one, and every list then reads as empty.
QXConfigChoices::QXConfigChoices(platform::Json data) : data_(data.is_object() ? std::move(data) : platform::Json::object()) {}

const platform::Json& QXConfigChoices::list(const std::string& name) const
{
    // Static, because the method returns a reference and a local array would be gone by then.
    static const platform::Json empty = platform::Json::array();
    const platform::Json& found = platform::valueForKey(data_, name);
    return found.is_array() ? found : empty;
}

std::string QXConfigChoices::nameForValue(const std::string& listName, int value) const
{
    std::string found;
    for (const auto& item : list(listName)) {
        // No early exit, so a later match overwrites an earlier one: with values 1, 2, 1 named A,
        // B, C, code 1 gives C.
        if (platform::intValue(platform::valueForKey(item, "value")) == value)
            found = platform::stringValue(platform::valueForKey(item, "name"));
    }
    return found;
}

std::string QXConfigChoices::chooserTitle(const std::string& listName)
{
    if (listName == kCertificateTypes)
        return "选择证件类型";
    if (listName == kSchooling)
        return "选择学历";
    if (listName == kTeachingAge)
        return "选择教龄";
    if (listName == kIdentity)
        return "选择身份";
    return {};
}

void QXConfigChoices::openChooser(platform::ViewController& screen, const std::string& listName, int index) const
{
    if (!screen.navigationController())
        return;
    auto chooser = QXXzViewController::create();
    chooser->setTitStr(chooserTitle(listName));
    chooser->setIndex(index);
    // The cast yields null for a screen that does not implement the chooser's delegate, and the
    // chooser then has nobody to tell.
    chooser->setDelegate(std::dynamic_pointer_cast<QXXzViewControllerDelegate>(screen.shared_from_this()));
    chooser->setDataArr(list(listName));
    screen.navigationController()->pushViewController(chooser, true);
}
