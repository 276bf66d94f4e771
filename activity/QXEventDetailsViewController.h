#pragma once

#include "app/QXLogViewController.h"
#include "common/QXDetailsPage.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>

// "赛事详情" of one competition event: the picture, the name with a live count-down to the end,
// the awards date, the entrants in a ring, and the introduction, how to take part and the
// shooting notes. The bar at the foot opens the sign-up form, or the login for a logged-out
// user; the header shares the app. The page is built once, from the first answer.
class QXEventDetailsViewController : public QXLogViewController {
public:
    static constexpr int kJoinTag = 10;
    static constexpr int kShareTag = QXDetailsPage::kShareTag;
    static constexpr int kCountdownTag = 44523;
    static constexpr int kBottomBarTag = QXDetailsPage::kBottomBarTag;

    ~QXEventDetailsViewController() override;

    const std::string& eventId() const { return eventId_; }
    void setEventId(std::string value) { eventId_ = std::move(value); }

    const platform::Json& dataDic() const { return dataDic_; }
    bool isJiaru() const { return isJiaru_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // The count-down's timer while it runs, else null.
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }

    void viewDidLoad() override;
    // The count-down runs only while the screen shows.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // 1 back, 10 join, 11 share.
    void onClick(platform::Button& sender) override;
    void downData();
    void tieUI();
    // Rewrites the count-down; at the end it reads zero and its timer stops.
    void lookMore();
    void login();

    // "结束倒计时：%d天%d时%d分" of the seconds left, zero once none are.
    static std::string countdownText(std::int64_t secondsLeft);

private:
    void detailsDidArrive(const std::string& body);
    double tieSummary(double y);
    double tieTexts(double y);
    void tieD();
    void startTimer();
    void stopTimer();

    std::string eventId_;
    platform::Json dataDic_ = platform::Json::object();
    bool isJiaru_ = false;
    bool showing_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ScrollView> scrollView_;
};
