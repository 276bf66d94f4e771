#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXBinDingCellDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class QXFollowing;

namespace platform {
class ImageView;
class Label;
class PageControl;
class ScrollView;
} // namespace platform

// The public home page of a person, a coach or a venue (type 0, 1, 2; the opener's type picks
// the layout, whatever the server says). It loads the user's details once, when its view loads,
// then builds the header and the type's tabs; from it the user sends a message, books a coach,
// follows, shares, and opens the user's lists, courses, activities and pictures.
// The page is built over several files: the controller and its actions here, the header and the
// tab mechanism (QXPersonalHomePageHeader.cpp), the three layouts (...Layouts.cpp) and the
// course and activity sections (...Sections.cpp).
class QXPersonalHomePageViewController : public QXLogViewController,
                                         public QXBinDingCellDelegate,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
public:
    static constexpr int kMessageTag = 4;
    static constexpr int kAppointmentTag = 10;
    static constexpr int kShareTag = 11;
    static constexpr int kFollowTag = 33111;
    static constexpr int kFirstCountTag = 33112;
    static constexpr int kFirstPictureTag = 1000;
    static constexpr int kFirstTabIconTag = 100010;
    static constexpr int kFirstTabTitleTag = 100020;
    static constexpr int kFirstTabTag = 100030;
    static constexpr int kOfflineMoreTag = 19910;
    static constexpr int kOnlineMoreTag = 19911;
    static constexpr int kActivityMoreTag = 19912;
    static constexpr int kReviewsMoreTag = 19913;
    static constexpr int kFirstOfflineTag = 100;
    static constexpr int kFirstCourseTag = 200;
    static constexpr int kFirstActivityTag = 300;

    // The home page whose view loaded last, kept alive until the next one loads: where a booking
    // made from its chat returns to.
    static std::shared_ptr<QXPersonalHomePageViewController> share();

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& userId() const { return userId_; }
    void setUserId(const std::string& userId) { userId_ = userId; }

    void viewDidLoad() override;
    // 1 back, 4 "发消息", 10 "立即预约", 11 share, 33111 follow; the count cells do nothing.
    void onClick(platform::Button& sender) override;
    void onShare();
    // A section tab.
    void butt(platform::Button& sender);
    void moreBut(platform::Button& sender);
    void offlines(platform::Button& sender);
    void courses(platform::Button& sender);
    void activitys(platform::Button& sender);
    void lookImg(platform::Button& sender);

    void downData();
    void login();
    void tieUI();
    void setTypeNum(int type);

    // One-line widths at 14 points, and at 22 points (at most 100); the height of a text block's
    // text at 12 points wrapped to the screen width - 20, plus 5 (0 for no text).
    static double labelW(const std::string& text);
    static double labelW1(const std::string& text);
    static double labelH(const std::string& text);
    // Epoch seconds as "yyyy-MM-dd HH:mm".
    static std::string time(const std::string& seconds);
    // "%@的主页" with the name, the first 12 units and "..." from 14 units on.
    static std::string titleFor(const std::string& name);

    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    // The shared user row's delegate, which no row of this page calls.
    void gzBut(const platform::IndexPath& indexPath) override {}
    void remCoach(const platform::IndexPath& indexPath) override {}
    // A data source for user rows; the page shows no table.
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                           const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    const platform::Json& dataDic() const { return dataDic_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::PageControl>& page() const { return page_; }
    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& addressImg() const { return addressImg_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::Label>& baifLab() const { return baifLab_; }
    const std::shared_ptr<platform::ImageView>& zanImgV() const { return zanImgV_; }
    const std::shared_ptr<platform::Label>& numPeoLab() const { return numPeoLab_; }
    const std::shared_ptr<platform::View>& b1View() const { return b1View_; }
    const std::shared_ptr<platform::View>& b2View() const { return b2View_; }
    const std::shared_ptr<platform::View>& bbview1() const { return bbview1_; }

private:
    struct Tab {
        std::string title;
        std::string icon;
        std::string highlightedIcon;
    };
    // How a coach's and a venue's cards differ.
    enum class SectionStyle { Coach, Venue };
    enum class SectionKind { Offline, Online, Activity };

    const platform::Json& userinfo() const;
    std::string info(const char* key) const;
    void detailsDidArrive(const std::string& body);
    void addNavigationButtons();
    void chat(bool appointment);
    void follow();
    platform::Control::Action action(void (QXPersonalHomePageViewController::*member)(platform::Button&));

    // The header (QXPersonalHomePageHeader.cpp).
    void tieGallery();
    void tieHeader(double top);
    void tieFollowButton(platform::View& panel);
    void tieCounts(platform::View& panel);
    void tieStudentsBar(double y);
    // The section tab bar at y and the two tab views under it; with one tab and no button when
    // tappable is false.
    void tieTabBar(double y, const std::vector<Tab>& tabs, bool tappable);
    void selectTab(int index);
    // A text block at y in the view; without an icon its heading stands at x 10. Returns its bottom.
    double tieTextBlock(platform::View& view, double y, const std::string& icon, const std::string& heading,
                        const std::string& text);

    // The layouts (QXPersonalHomePageLayouts.cpp).
    void tieGeRen();
    void tieCoach();
    void tieEnterprise();
    bool offersAppointments() const;
    double tieAppointment(platform::View& view);
    double tieRecord(platform::View& view);

    // The sections (QXPersonalHomePageSections.cpp). Each returns the y under it.
    double tieSection(platform::View& view, double y, SectionKind kind, SectionStyle style);
    void tieCover(platform::View& card, const platform::Json& row, bool offline);
    void tieRating(platform::View& card, const platform::Json& row, SectionStyle style, double votesY);
    void tieOfflineCard(platform::View& card, const platform::Json& row, SectionStyle style);
    void tieCourseCard(platform::View& card, const platform::Json& row, SectionStyle style);
    void tieActivityCard(platform::View& card, const platform::Json& row);

    int type_ = 0;
    std::string userId_;

    std::shared_ptr<platform::ScrollView> scrollView_;
    platform::Json dataDic_ = platform::Json::object();
    std::shared_ptr<platform::PageControl> page_;
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> addressImg_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::Label> baifLab_;
    std::shared_ptr<platform::ImageView> zanImgV_;
    std::shared_ptr<platform::Label> numPeoLab_;
    std::shared_ptr<platform::View> b1View_;
    std::shared_ptr<platform::View> b2View_;
    std::shared_ptr<platform::View> bbview1_;
    std::shared_ptr<platform::ScrollView> gallery_;
    // The first count cell, which the user type names and colours.
    std::shared_ptr<platform::Label> firstNumber_;
    std::shared_ptr<platform::Label> firstCaption_;
    std::shared_ptr<platform::ImageView> firstIcon_;
    platform::Json dataArr_ = platform::Json::array();
    std::shared_ptr<QXFollowing> following_;
};
