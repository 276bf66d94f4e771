#pragma once

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <string>

// A fresh app home for one test, removed afterwards. User defaults and settings start over, so
// nothing read from an earlier test's home leaks in.
class TemporaryHome {
public:
    TemporaryHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxhome.XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        platform::Paths::setHome(path_);
        platform::UserDefaults::standardUserDefaults().resetForTesting();
        platform::Settings::resetForTesting();
    }
    ~TemporaryHome()
    {
        platform::UserDefaults::standardUserDefaults().resetForTesting();
        platform::Settings::resetForTesting();
        platform::Paths::setHome("");
        if (!path_.empty())
            platform::FileManager::removeItem(path_);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const
    {
        return platform::FileManager::stringByAppendingPathComponent(path_, relative);
    }

private:
    std::string path_;
};
