#pragma once

#include "app/QXLogViewController.h"
#include "common/QXDetailsPage.h"
#include "payment/QXBalancePay.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

// "线下活动详情" of one activity: the cover with its price, the place with its map, the name,
// date, time, places left and how many joined, then the organiser's card (a coach's or a venue's)
// with rating, introduction and labels, and the activity's own introduction and tags. Anyone asks
// the organiser in the chat and shares the app; a user joins by paying from the coupon balance.
// Every load rebuilds the page from the server's answer, so the joined look follows "isJoin".
class QXActivityDetailsViewController : public QXLogViewController {
public:
    static constexpr int kBottomBarTag = QXDetailsPage::kBottomBarTag;
    static constexpr int kChatTag = QXDetailsPage::kChatTag;
    static constexpr int kShareTag = QXDetailsPage::kShareTag;
    static constexpr int kJoinTag = QXDetailsPage::kJoinTag;
    static constexpr int kMapTag = 13;

    const std::string& activityId() const { return activityId_; }
    void setActivityId(std::string value) { activityId_ = std::move(value); }

    const platform::Json& dataDic() const { return dataDic_; }
    bool isJiaru() const { return isJiaru_; }
    // The order made by the last join attempt.
    std::string orderId() const { return balancePay_ ? balancePay_->orderId() : std::string(); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    void viewDidLoad() override;
    // Asks for the details and rebuilds the page from them.
    void downData();
    void tieUI();
    void tieD();
    // 1 back, 10 ask the organiser, 11 share, 12 join.
    void onClick(platform::Button& sender) override;
    void lookWap();
    void login();

    // Text height at 14 points wrapped to the screen width - 30, plus 5; 0 for no text.
    static double labelH(const std::string& text);
    // One-line widths at 14 points: up to half the screen less 25, and up to 100.
    static double labelW(const std::string& text);
    static double labelW1(const std::string& text);
    // The title an activity name gives: up to 11 units whole, a longer one cut to 10 and "...".
    static std::string titleFor(const std::string& name);

private:
    void detailsDidArrive(const std::string& body);
    const platform::Json& info() const;
    const platform::Json& organiser() const;
    double tieCover(double y);
    double tiePlace(double y);
    double tieSummary(double y);
    double tieOrganiser(double y);
    void chat();

    std::string activityId_;
    platform::Json dataDic_ = platform::Json::object();
    bool isJiaru_ = false;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<QXBalancePay> balancePay_;
};
