/*
 * Stores the list before tieRows, so the subclass can reach it, and ties the rows before the first
 * reload.
 */
#include "common/QXListViewController.h"

#include "platform/ui/Screen.h"

void QXListViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(listTitle());
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64), listUrl(), listQuery());
    tieRows(*list_);
    list_->reload();
}
