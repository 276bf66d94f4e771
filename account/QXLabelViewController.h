#pragma once

#include "account/QXLabelViewControllerDelegate.h"
#include "app/QXLogViewController.h"
#include "platform/foundation/Json.h"
#include "platform/kits/FormDataRequestDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

// Edits the current user's skill labels: the chosen ones on a panel at the top (a tap gives one
// back to the pool), the server's pool below (a tap chooses one, at most eight). "保存" (tag 4)
// sends the chosen list and hands it to the opener; back leaves without saving.
class QXLabelViewController : public QXLogViewController,
                              public platform::FormDataRequestDelegate,
                              public platform::ScrollViewDelegate {
public:
    static constexpr int kSaveTag = 4;
    static constexpr int kPoolCaptionTag = 12;
    static constexpr int kChosenTagBase = 20;
    static constexpr int kPoolTagBase = 1000;
    static constexpr size_t kMaxLabels = 8;

    static std::shared_ptr<QXLabelViewController> create();

    // The labels chosen before the screen opens; set by the opener before the push.
    const std::vector<std::string>& selectedArr() const { return selectedArr_; }
    void setSelectedArr(std::vector<std::string> labels) { selectedArr_ = std::move(labels); }
    // Held strongly, as the opener waits for the saved list.
    const std::shared_ptr<QXLabelViewControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<QXLabelViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::string>& xzLabels() const { return xzLabels_; }
    const platform::Json& allLabels() const { return allLabels_; }
    const std::shared_ptr<platform::View>& b1V() const { return b1V_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return _scrollView; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void onChoose(platform::Button& sender);
    void onNOChoose(platform::Button& sender);

    void requestFinished(platform::FormDataRequest& request) override;
    void requestFailed(platform::FormDataRequest& request) override;

private:
    void addSaveButton();
    void downData();
    void baocun();
    void tieUI();
    void tieChosen(double width);
    void tiePool(double width, double height);
    std::shared_ptr<platform::Button> labelButton(int index, double y, const std::string& title, const std::string& colour,
                                                  const std::string& border, void (QXLabelViewController::*action)(platform::Button&));

    std::vector<std::string> selectedArr_;
    std::shared_ptr<QXLabelViewControllerDelegate> delegate_;
    std::vector<std::string> xzLabels_;
    platform::Json allLabels_ = platform::Json::array();
    std::shared_ptr<platform::View> b1V_;
    std::shared_ptr<platform::ScrollView> _scrollView;
};
