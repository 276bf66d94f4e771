#pragma once

#include "app/QXLogViewController.h"
#include "common/QXDetailsPage.h"
#include "payment/QXBalancePay.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"
#include "social/QXCourseCommentsViewControllerDelegate.h"

#include <memory>
#include <string>
#include <vector>

// "线下课程详情" of one offline course: the cover with price and lesson count, the place with its
// map, the schedule and facts with a progress ring, the date of every lesson (worked out on the
// device from the schedule), the card of the coach or venue with both introductions and their
// labels, and the latest reviews. Anyone asks the publisher in the chat and shares the app; a
// user joins by paying from the coupon balance, and once joined writes reviews. Every load
// rebuilds the page from the server's answer, so the joined look always follows "isbaoming".
class QXOfflineDetailsViewController : public QXLogViewController, public QXCourseCommentsViewControllerDelegate {
public:
    static constexpr int kBottomBarTag = QXDetailsPage::kBottomBarTag;
    static constexpr int kChatTag = QXDetailsPage::kChatTag;
    static constexpr int kShareTag = QXDetailsPage::kShareTag;
    static constexpr int kJoinTag = QXDetailsPage::kJoinTag;
    static constexpr int kMapTag = 13;

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }

    const platform::Json& dataDic() const { return dataDic_; }
    bool isJiaru() const { return isJiaru_; }
    // The order made by the last join attempt.
    std::string orderId() const { return balancePay_ ? balancePay_->orderId() : std::string(); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // The lesson texts of the page on show.
    const std::vector<std::string>& lessons() const { return lessons_; }

    void viewDidLoad() override;
    // Asks for the details and rebuilds the page from them.
    void downData();
    void tieUI();
    void tieD();
    // 1 back, 10 ask the publisher, 11 share, 12 join.
    void onClick(platform::Button& sender) override;
    void lookWap();
    void lookMore();
    void addComm();
    void CommentSuccess() override;
    void login();

    // Text height at 14 points wrapped to the screen width - 30, plus 5; 0 for no text.
    static double labelH(const std::string& text);
    // One-line widths at 14 points: up to half the screen less 25, and up to 100.
    static double labelW(const std::string& text);
    static double labelW1(const std::string& text);
    // Epoch seconds as "yyyy-MM-dd HH:mm" in the device's time zone.
    static std::string time(const std::string& seconds);
    // The title a course name gives: up to 12 units whole, a longer one cut to 10 and "...".
    static std::string titleFor(const std::string& name);

private:
    void detailsDidArrive(const std::string& body);
    double tieCover(double y);
    double tiePlace(double y);
    double tieInfo(double y);
    void tieRing(platform::View& block);
    double tieLessons(double y);
    double tieCoach(double y);
    double tieReviews(double y);
    void chat();

    std::string courseId_;
    platform::Json dataDic_ = platform::Json::object();
    bool isJiaru_ = false;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::string> lessons_;
    std::shared_ptr<QXBalancePay> balancePay_;
};
