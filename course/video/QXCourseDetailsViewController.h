#pragma once

#include "app/QXLogViewController.h"
#include "common/QXDetailsPage.h"
#include "payment/QXBalancePay.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"
#include "social/QXCourseCommentsViewControllerDelegate.h"

#include <memory>
#include <string>

// "课程详情" of one video course: the cover and price, the facts with a progress ring, the
// lessons, the card of the coach or venue with both introductions and their labels, and the
// latest reviews. A user who has joined plays lessons and writes reviews; anyone chats with the
// coach, shares the course and joins it by paying from the coupon balance. Every load rebuilds
// the page from the server's answer, so the joined look always follows "isbaoming".
class QXCourseDetailsViewController : public QXLogViewController, public QXCourseCommentsViewControllerDelegate {
public:
    static constexpr int kCoverTag = 1870;
    static constexpr int kBottomBarTag = QXDetailsPage::kBottomBarTag;
    static constexpr int kChatTag = QXDetailsPage::kChatTag;
    static constexpr int kShareTag = QXDetailsPage::kShareTag;
    static constexpr int kJoinTag = QXDetailsPage::kJoinTag;
    static constexpr int kFirstLessonTag = 200;

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }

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
    void tieNav();
    // 1 back, 10 chat with the coach, 11 share, 12 join.
    void onClick(platform::Button& sender) override;
    // A lesson row (tag 200 + its index).
    void boF(platform::Button& sender);
    void lookMore();
    void addComm();
    void CommentSuccess() override;
    void login();

    // Text height at 14 points wrapped to the screen width - 30, plus 5; 0 for no text.
    static double labelH(const std::string& text);
    // One-line widths: 14 points up to a third of the screen less 25, 22 points up to 100.
    static double labelW(const std::string& text);
    static double labelW1(const std::string& text);
    // Epoch seconds as "yyyy-MM-dd HH:mm" in the device's time zone.
    static std::string time(const std::string& seconds);

private:
    void detailsDidArrive(const std::string& body);
    double tieCover(double y);
    double tieFacts(double y);
    void tieRing(platform::View& band, double width);
    double tieLessons(double y);
    double tieCoach(double y);
    double tieReviews(double y);
    void chat();
    void share();
    void play(const platform::Json& lesson);
    void playUrlsDidArrive(const std::string& body);

    std::string courseId_;
    platform::Json dataDic_ = platform::Json::object();
    bool isJiaru_ = false;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<QXBalancePay> balancePay_;
};
