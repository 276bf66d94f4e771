#pragma once

#include "app/QXViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXPagedList.h"
#include "common/QXSegmentBox.h"
#include "social/QXCommentsViewControllerDelegate.h"
#include "social/QXFoundCellDelegate.h"
#include "social/QXFoundHotCellDelegate.h"
#include "social/QXShowCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>

// The root of the home tab. Its header switches one table between two segments: 发现, the ad
// banner and the hot categories (both asked for again whenever the screen comes into view), and
// 展示, everybody's shows page by page. The right header button searches courses on 发现 and
// offers to publish a show on 展示. The first-start guide is shown from here once per app version.
class QXHomePageViewController : public QXViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::GestureRecognizerDelegate,
                                 public QXFoundCellDelegate,
                                 public QXFoundHotCellDelegate,
                                 public QXShowCellDelegate,
                                 public QXChooseDelegate,
                                 public QXCommentsViewControllerDelegate {
public:
    static constexpr int kDiscoverTag = 100;
    static constexpr int kShowsTag = 101;
    static constexpr int kRightButtonTag = 3;
    static constexpr int kPublishChooser = 1023;
    static constexpr int kShowChooser = 1024;

    // The instance that loaded last; none before the home tab was first shown.
    static std::shared_ptr<QXHomePageViewController> share();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void onClick(platform::Button& sender) override;
    // Switches to the shows, as choosing 展示 does.
    void moveTotheShow();

    // Screens pushed on the home tab close only through their back buttons.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override { return false; }

    void onTag(std::int64_t index) override;
    void onMoreBut(const platform::IndexPath& indexPath) override;
    void onContentAndTag(const platform::IndexPath& indexPath, std::int64_t tag) override;
    void onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void getComments(const platform::Json& show) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForFooterInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    // The segment showing: 0 发现, 1 展示.
    int typeNum() const { return typeNum_; }
    // "1" for the banner, then the hot categories of the last reply.
    const platform::Json& dataArr() const { return dataArr_; }
    const platform::Json& dataAds() const { return dataAds_; }
    // The shows feed, which owns the table of both segments.
    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    const platform::Json& dataBrr() const { return list_->rows(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return list_->tableView(); }

private:
    void tieUI();
    void tieChoose();
    void tieNav();
    void guidePage();
    void getAdd();
    void chooseNum(int value);
    void login();
    void push(std::shared_ptr<platform::ViewController> screen);
    void openShow(const platform::Json& show);
    void sendShowAction(const std::string& path);

    int typeNum_ = 0;
    platform::Json dataArr_ = platform::Json::array({"1"});
    platform::Json dataAds_ = platform::Json::array();
    std::shared_ptr<QXPagedList> list_;
    std::shared_ptr<QXSegmentBox> segments_;
    std::shared_ptr<platform::Button> rightButton_;
    // The show whose chooser or detail screen was opened last, by id: the feed may reload meanwhile.
    platform::Json xzShowId_;
};
