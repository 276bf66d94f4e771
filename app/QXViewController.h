#pragma once

#include "app/QXScreen.h"

// The base of the four tab roots: its header button (tag 1) is the menu button, and while one
// shows, the drawer's swipes are allowed.
class QXViewController : public QXScreen {
public:
    QXViewController() : QXScreen("menu_but", true) {}
};
