/*
 * Asks the opener's URL for a list as soon as the view loads and takes out what the opener already
 * holds before the base class gets the rows. A tapped row reaches the delegate first and the pop
 * follows. A refused fetch ends in the same pop, after its toast.
 */
#include "common/QXDtXzViewController.h"

#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <optional>

std::shared_ptr<QXDtXzViewController> QXDtXzViewController::create()
{
    return std::make_shared<QXDtXzViewController>();
}

bool QXDtXzViewController::isSameEntry(const platform::Json& a, const platform::Json& b)
{
    // Dictionaries compare as sets of keys: the unordered JSON type ignores the order the
    // server happened to write them in.
    return nlohmann::json(a) == nlohmann::json(b);
}

void QXDtXzViewController::viewDidLoad()
{
    QXNameListViewController::viewDidLoad();
    setTitle(titStr_);
    downData();
}

void QXDtXzViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1)
        goBack();
}

void QXDtXzViewController::downData()
{
    fetchList(url_, std::nullopt);
}

void QXDtXzViewController::listDidArrive(platform::Json rows)
{
    // Each chosen entry removes every fetched row equal to it, duplicates included. If either side
    // is not an array, the rows go on unfiltered.
    if (rows.is_array() && dArr_.is_array()) {
        for (const platform::Json& chosen : dArr_) {
            auto& list = rows.get_ref<platform::Json::array_t&>();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const platform::Json& entry) { return isSameEntry(entry, chosen); }),
                       list.end());
        }
    }
    setDataArr(std::move(rows));
}

void QXDtXzViewController::listDidFail(const QXReply& reply)
{
    // The toast goes to the window because this screen is popped right after it.
    toastOnWindow(reply.message);
    goBack();
}

void QXDtXzViewController::didChooseRow(const platform::Json& row)
{
    // The delegate is held weakly: if the opener has gone, the pick is dropped and the screen
    // still pops.
    if (auto receiver = delegate(); receiver && receiver->respondsToGetDicToIndex())
        receiver->getDicToIndex(row, index_);
    goBack();
}

void QXDtXzViewController::goBack()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
