#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"
#include "social/QXCommentsViewControllerDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <array>
#include <memory>
#include <set>
#include <string>

// "所有评论": a show's three counts (forwards, comments, praise), its comments page by page, and
// the bar that forwards, comments on and praises it. Commenting raises a panel that rides on the
// keyboard. Leaving through the back button hands the opener the show with the counts the
// server has accepted meanwhile.
class QXCommentsViewController : public QXLogViewController, public platform::TextFieldDelegate {
public:
    static constexpr int kForwardTag = 300;
    static constexpr int kCommentTag = 301;
    static constexpr int kPraiseTag = 302;
    static constexpr int kSendTag = 303;
    // The counts bar's labels, forwards to praise.
    static constexpr int kFirstCountTag = 200;

    ~QXCommentsViewController() override;

    const platform::Json& dataDic() const { return dataDic_; }
    void setDataDic(platform::Json show) { dataDic_ = std::move(show); }
    std::shared_ptr<QXCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // Sends the comment in the panel's field.
    void plTop();
    // Lays the counts bar out for the counts it shows.
    void shiying();

    bool textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range range,
                                                const std::string& replacement) override;

    // The copy of the show handed back, with the accepted counts.
    const platform::Json& dDic() const { return dDic_; }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    const std::shared_ptr<platform::View>& piLView() const { return piLView_; }
    const std::shared_ptr<platform::TextField>& pTextField() const { return pTextField_; }

private:
    void tieCounts();
    void tieActions();
    void tiePanel();
    // Forward and praise: the count under the key goes up by one once the server agrees.
    void countAction(const std::string& path, int column, const char* key);
    // Sends the action's request once at a time; agreed runs on "errcode" 0, and the message shows
    // in every case.
    void sendAction(const std::string& path, const std::string& query, std::function<void(QXCommentsViewController&)> agreed);
    void raiseCount(int column, const char* key);
    bool needsLogin();
    std::string showId() const;

    platform::Json dataDic_ = platform::Json::object();
    std::weak_ptr<QXCommentsViewControllerDelegate> delegate_;
    platform::Json dDic_ = platform::Json::object();
    std::shared_ptr<QXPagedList> list_;
    std::shared_ptr<platform::View> countsView_;
    std::array<std::shared_ptr<platform::Label>, 3> countLabels_;
    std::shared_ptr<platform::View> piLView_;
    std::shared_ptr<platform::TextField> pTextField_;
    // The paths whose requests are on their way: a second tap waits for the reply.
    std::set<std::string> inFlight_;
};
