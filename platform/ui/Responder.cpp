/*
 * Keeps one first responder for the whole program. A responder taking the role makes the holder
 * resign first, then records itself and is notified. Router events climb through nextResponder
 * until the chain ends.
 */
#include "platform/ui/Responder.h"

namespace platform {

Responder::~Responder()
{
    if (current == this)
        current = nullptr;
}

bool Responder::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    if (current == this)
        return true;
    if (current) {
        handingOver = true;
        // A holder that refuses keeps the role, and the taker gets false.
        const bool released = current->resignFirstResponder();
        handingOver = false;
        if (!released)
            return false;
    }
    current = this;
    firstResponderChanged(true);
    return true;
}

bool Responder::resignFirstResponder()
{
    if (current != this)
        return true;
    current = nullptr;
    firstResponderChanged(false);
    return true;
}

void Responder::forceResignFirstResponder()
{
    Responder* responder = current;
    if (!responder || responder->resignFirstResponder())
        return;
    // An override may refuse and leave itself current; a responder that took over meanwhile is
    // left alone.
    if (current == responder) {
        current = nullptr;
        responder->firstResponderChanged(false);
    }
}

void Responder::routerEventWithNameUserInfo(const std::string& name, const RouterUserInfo& userInfo)
{
    if (auto* next = nextResponder())
        next->routerEventWithNameUserInfo(name, userInfo);
}

} // namespace platform
