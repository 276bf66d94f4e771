#pragma once

#include <string>

// Hears the address composed or located on the address editor, once, as the editor closes.
class QXChooseAddressViewControllerDelegate {
public:
    virtual ~QXChooseAddressViewControllerDelegate() = default;
    virtual bool respondsToGetAddressStr() const { return true; }
    virtual void getAddressStr(const std::string& address) {}
};
