#pragma once

#include "chat/contacts/ApplyEntity.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The friend requests and group applications of the logged-in chat user; one per process. Its
// list loads from the application store when the view first loads, and clear() empties it (not
// the store) at chat logout.
class ApplyViewController : public platform::ViewController {
public:
    static std::shared_ptr<ApplyViewController> shareController();

    void viewDidLoad() override;

    const std::vector<std::shared_ptr<ApplyEntity>>& dataSource() const { return dataSource_; }
    void clear();

private:
    std::vector<std::shared_ptr<ApplyEntity>> dataSource_;
};
