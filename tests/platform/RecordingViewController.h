#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A screen that writes "<name> <event>" into a shared journal for every life-cycle call, so
// tests can compare the whole order of calls across several controllers at once.
class RecordingViewController : public platform::ViewController {
public:
    using Journal = std::vector<std::string>;

    RecordingViewController(std::string name, std::shared_ptr<Journal> journal)
        : name_(std::move(name)), journal_(std::move(journal))
    {
    }

    static std::shared_ptr<RecordingViewController> make(std::string name, std::shared_ptr<Journal> journal)
    {
        return std::make_shared<RecordingViewController>(std::move(name), std::move(journal));
    }

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }

    const std::string& name() const { return name_; }

private:
    void note(const char* event) { journal_->push_back(name_ + " " + event); }

    std::string name_;
    std::shared_ptr<Journal> journal_;
};
