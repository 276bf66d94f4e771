#pragma once

#include <any>
#include <map>
#include <string>

namespace platform {

// What travels with a router event: values by key, objects included (a message's model, the
// cell that raised the event).
using RouterUserInfo = std::map<std::string, std::any>;

// Base of views and controllers: the chain of next responders (view -> superview -> ... ->
// the controller that owns the root view -> its parent) and the one first responder.
class Responder {
public:
    virtual ~Responder();

    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    // Ends editing whatever the responder answers, as a forced end of editing does.
    static void forceResignFirstResponder();
    bool isFirstResponder() const { return current == this; }
    static Responder* firstResponder() { return current; }
    // True while a responder taking the role makes the current one let go.
    static bool isHandingOver() { return handingOver; }

    // Events travelling up the chain, each responder handing it to its next; a responder that
    // handles one overrides this. Where the chain ends, the event ends.
    virtual void routerEventWithNameUserInfo(const std::string& name, const RouterUserInfo& userInfo);

protected:
    // Notified when this responder gains or loses the first-responder role.
    virtual void firstResponderChanged(bool isFirst) {}

private:
    static inline Responder* current = nullptr;
    static inline bool handingOver = false;
};

} // namespace platform
