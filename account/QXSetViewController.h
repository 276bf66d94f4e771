#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <cstdint>
#include <memory>
#include <string>

// The logged-in user's settings: password and phone changes, the local caches' size and
// clearing, the new-message switch ("MSG_g"), feedback, and logout.
class QXSetViewController : public QXLogViewController, public platform::ActionSheetDelegate {
public:
    static constexpr int kPasswordRowTag = 100;
    static constexpr int kCacheRowTag = 101;
    static constexpr int kLogoutTag = 102;
    static constexpr int kFeedbackRowTag = 103;
    static constexpr int kPhoneRowTag = 104;
    static constexpr int kCacheLabelTag = 107;
    static constexpr int kLogoutSheetTag = 1023;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // The row buttons and the logout button.
    void butB(platform::Button& sender);
    void sw(platform::Switch& sender);
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;

    // The cached bytes on disk (images and recorded videos) in megabytes, "%.2fM".
    static std::string fancun();
    // Bytes of the files below a folder; 0 when it does not exist.
    static uint64_t folderSizeAtPath(const std::string& path);

private:
    void addSettingsPanel();
    void addRow(platform::View& panel, int row, const std::string& text, int buttonTag);
    void addLogoutPanel();
    std::shared_ptr<platform::Button> rowButton(platform::Rect frame, int tag);
    void clearCache();
    void remWen();
    void askToLogOut();
    void logOut();

    std::shared_ptr<platform::Label> cacheLabel_;
    std::shared_ptr<platform::Switch> messageSwitch_;
    bool loggingOut_ = false;
};
