/*
 * Loads one offline activity and builds its detail page from the server's reply. downData asks for
 * the details, detailsDidArrive stores them in dataDic_, and tieUI builds the page from that,
 * section under section. The sections and the button handlers read the reply through info() and
 * organiser(), so dataDic_ has to be filled before they run. Much of the layout and the chat,
 * login and payment steps are handed to QXDetailsPage and balancePay_.
 */
#include "activity/QXActivityDetailsViewController.h"

#include "common/CircleProgressView.h"
#include "common/QXAddressNameViewController.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXShare.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

using platform::Json;
using platform::Rect;
using platform::valueForKey;
using QXDetailsPage::line;
using QXDetailsPage::panel;
using QXDetailsPage::text;
using QXMakeView::image;
using QXMakeView::label;

// The colour of the price badge, the activity's name, the organiser's name and the rim of the
// organiser's picture.
constexpr const char* kActivityTheme = "24C3BE";
// Serves as the cover's height, which equals its bottom edge because tieUI puts the cover at 0.
constexpr double kCoverBottom = 200;
constexpr double kStripHeight = 40;
constexpr double kActivitySummaryHeight = 80;
constexpr double kCardGap = 5;
// The userType of a venue. The choice of name, the second line of the card and the title of the
// introduction hang on it.
constexpr int kVenue = 2;

bool isVenue(const Json& organiser) { return platform::intValue(valueForKey(organiser, "userType")) == kVenue; }

// A venue goes by its name, anyone else by their nickname.
std::string organiserName(const Json& organiser) { return text(organiser, isVenue(organiser) ? "name" : "nickname"); }

} // namespace

void QXActivityDetailsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("线下活动详情");
    QXDetailsPage::addShareButton(*this);
    // Gives info() and organiser() an object to look into until the reply arrives.
    dataDic_ = Json::object();
    balancePay_ = QXDetailsPage::balancePay(*this);
    downData();
}

// The progress display raised here is taken down in detailsDidArrive, so each call needs its reply
// to get there.
void QXActivityDetailsViewController::downData()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(
        QXServer::url("/wapi/details/activityDetails"),
        QXQuery()
            .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
            .add("activityId", activityId_)
            .str());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        // A static cast is enough, as the weak pointer was taken from this very object. It gives
        // null when the screen has gone, and the reply is then dropped.
        if (auto self = std::static_pointer_cast<QXActivityDetailsViewController>(weakSelf.lock()))
            self->detailsDidArrive(data);
    });
}

// Handled also while another screen covers this one; only the top of the stack closes.
void QXActivityDetailsViewController::detailsDidArrive(const std::string& body)
{
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    // Without usable details the method stops here, and the title, dataDic_ and any page already
    // built stay as they were.
    auto details = QXDetailsPage::detailsOf(*this, body);
    if (!details)
        return;
    // Must come before the title and tieUI, which both read the new reply through info().
    dataDic_ = std::move(*details);
    setTitle(titleFor(text(info(), "name")));
    tieUI();
}

std::string QXActivityDetailsViewController::titleFor(const std::string& name) { return QXDetailsPage::titleFor(name, 11); }

// The reference leads into dataDic_, so it must not be kept past the next detailsDidArrive, which
// replaces that object.
const Json& QXActivityDetailsViewController::info() const { return valueForKey(dataDic_, "info"); }

const Json& QXActivityDetailsViewController::organiser() const { return valueForKey(dataDic_, "userInfo"); }

// Each section takes the y where it starts and returns the y where it ends: the cover runs to 200,
// the place strip to 240, the summary to 320, and the organiser's card starts at 325 after the
// gap. A section that changes its height therefore moves the ones below it without further edits.
void QXActivityDetailsViewController::tieUI()
{
    // Read before tieD at the end, which passes it to the bar.
    isJiaru_ = platform::boolValue(valueForKey(info(), "isJoin"));
    // The old scroll view is passed in and a new one comes back, so the sections below must be
    // added after this line.
    scrollView_ = QXDetailsPage::replacePage(*this, scrollView_);
    double y = tieCover(0);
    y = tiePlace(y);
    y = tieSummary(y);
    y = tieOrganiser(y + kCardGap);
    // Leaves 30 points free under the card. Width 0 gives nothing to scroll sideways.
    scrollView_->setContentSize(platform::Size{0, y + 30});
    tieD();
}

// Money stays the text or number the server sent; a free activity shows "免费" whatever its price.
double QXActivityDetailsViewController::tieCover(double y)
{
    const double W = QXMakeView::screenWidth();
    auto cover = std::make_shared<platform::ImageView>(Rect(0, y, W, kCoverBottom));
    cover->setBackgroundColor(platform::Color::blackColor());
    cover->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill lets the picture run past the frame, so without clipping it would cover the
    // strip below.
    cover->setClipsToBounds(true);
    platform::ImageCache::setImageWithURL(*cover, text(info(), "imgUrl"), platform::Image::named("qx_bj"));
    scrollView_->addSubview(cover);

    const bool charged = platform::boolValue(valueForKey(info(), "isCharge"));
    // A price gets 80 points and the short "免费" gets 40. A price of 50 reads "50元". The badge is a
    // child of the cover, so 170 counts from the cover's top and it ends 10 above the lower edge.
    auto badge = QXMakeView::textLabel(Rect(20, 170, charged ? 80 : 40, 20), 11, platform::Color::whiteColor(),
                               charged ? platform::format("%@元", valueForKey(info(), "price")) : std::string("免费"));
    badge->setTextAlignment(platform::TextAlignment::Center);
    badge->setBackgroundColor(QXData::readStr(kActivityTheme));
    badge->layer().cornerRadius = 3;
    badge->setClipsToBounds(true);
    cover->addSubview(badge);
    return y + kCoverBottom;
}

// A tap on the strip leads to lookWap. The text is 15 high and starts at 12.5, which centres it in
// the 40-point strip.
double QXActivityDetailsViewController::tiePlace(double y)
{
    scrollView_->addSubview(QXDetailsPage::placeStrip(Rect(0, y, QXMakeView::screenWidth(), kStripHeight), Rect(27, 12.5, 200, 15),
                                                      text(info(), "address"), kMapTag,
                                                      QXDetailsPage::action(*this, &QXActivityDetailsViewController::lookWap)));
    return y + kStripHeight;
}

// The places left are the limit less those who joined, as they come: an over-full activity shows
// a negative number.
double QXActivityDetailsViewController::tieSummary(double y)
{
    const double W = QXMakeView::screenWidth();
    auto block = panel(Rect(0, y, W, kActivitySummaryHeight));
    scrollView_->addSubview(block);
    // The line lies inside the block, at 79.5 to 80, so it does not reach into the gap below.
    block->addSubview(line(Rect(0, kActivitySummaryHeight - 0.5, W, 0.5)));
    const platform::Color grey = QXData::readStr("888888");

    // The width follows the screen: at 375 it is 375 - 125 - 134.5 = 115.5, so the name ends at
    // 130.5, well before the figure on the right.
    block->addSubview(QXMakeView::textLabel(Rect(15, 10, W - W / 3 - 134.5, 20), 14, QXData::readStr(kActivityTheme), text(info(), "name")));
    block->addSubview(image(Rect(15, 33, 11.2, 10.4), "calendar_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(29, 35, 100, 10), 9, QXData::readStr("777777"), text(info(), "day")));
    block->addSubview(image(Rect(128, 35, 5.94, 8.91), "attend_ppl"));
    // With a limit of 20 and 5 joined the label says 15 places are left.
    const int left = platform::intValue(valueForKey(info(), "peopleNum")) - platform::intValue(valueForKey(info(), "peopledNum"));
    block->addSubview(QXMakeView::textLabel(Rect(140, 30, W - W / 3 - 105, 20), 10, grey, platform::format("还剩%d个名额", left)));
    block->addSubview(image(Rect(15, 55, 8.91, 10.23), "duraion_icon"));
    block->addSubview(QXMakeView::textLabel(Rect(27, 55, 100, 10), 10, grey, text(info(), "time")));

    auto figure = std::make_shared<platform::View>(Rect(W - 65, 15, 50, 50));
    block->addSubview(figure);
    auto ring = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
    // The ring stands at 0 of 1 and does not follow the number of people; only the text inside it
    // does.
    ring->setTimeLimit(1);
    ring->setElapsedTime(0);
    figure->addSubview(ring);
    auto count = QXMakeView::textLabel(Rect(0, 12, 50, 16), 16, QXData::readStr("777777"), text(info(), "peopledNum"));
    count->setTextAlignment(platform::TextAlignment::Center);
    figure->addSubview(count);
    auto caption = QXMakeView::textLabel(Rect(0, 28, 50, 10), 7, QXData::readStr("777777"), "参与人数");
    caption->setTextAlignment(platform::TextAlignment::Center);
    figure->addSubview(caption);
    return y + kActivitySummaryHeight;
}

// The organiser's card: a venue shows its name and address, anyone else the nickname, the coach
// badge and the sign; then both introductions with their chips.
double QXActivityDetailsViewController::tieOrganiser(double y)
{
    const double W = QXMakeView::screenWidth();
    const Json& user = organiser();
    const bool venue = isVenue(user);
    // The height is 0 for now, since it depends on how long the two introductions turn out. The
    // real frame is set once they are in.
    auto card = panel(Rect(0, y, W, 0));
    scrollView_->addSubview(card);

    auto head = QXDetailsPage::headImage(Rect(15, 10, 40, 40), text(user, "headUrl"));
    head->layer().borderColor = QXData::readStr(kActivityTheme);
    card->addSubview(head);
    const std::string name = organiserName(user);
    // Measured once and used twice, for the label's width and for the place of the coach badge
    // behind it.
    const double nameWidth = labelW(name);
    card->addSubview(QXMakeView::textLabel(Rect(65, 10, nameWidth, 20), 14, QXData::readStr(kActivityTheme), name));
    const platform::Color faint = QXData::readStr("666666").withAlpha(0.5);
    if (venue) {
        card->addSubview(image(Rect(65, 34, 8, 10), "hot_location"));
        card->addSubview(QXMakeView::textLabel(Rect(77, 30, 200, 15), 10, faint, text(user, "address")));
    } else {
        // Follows the name with a gap of 5: a name 56 wide puts the badge at 65 + 56 + 5 = 126.
        card->addSubview(image(Rect(65 + nameWidth + 5, 12.8, 13.2, 10.4), "coach_icon"));
        card->addSubview(QXMakeView::textLabel(Rect(65, 30, 200, 15), 10, faint, text(user, "sign")));
    }

    // The doubled percent sign prints one: a rate of 98 becomes "98%".
    const std::string rate = platform::format("%@%%", valueForKey(user, "greatRate"));
    auto rating = QXMakeView::textLabel(Rect(W - 95, 15, 80, 15), 14, platform::Color::redColor(), rate);
    rating->setTextAlignment(platform::TextAlignment::Right);
    card->addSubview(rating);
    // The rating is set right, ending 15 from the card's edge, so its left end depends on its
    // width. For a text 30 wide it starts at W - 45; the icon starts at W - 57 and ends about 2
    // points before it.
    card->addSubview(image(Rect(W - labelW1(rate) - 27, 17.67, 9.67, 9.67), "vote_like_icon"));
    auto votes = QXMakeView::textLabel(Rect(W - 95, 30, 80, 15), 11, QXData::readStr("555555"),
                               platform::format("%@人投票", valueForKey(user, "peopreNum")));
    votes->setTextAlignment(platform::TextAlignment::Right);
    card->addSubview(votes);

    // Starts at 60, below the picture, which ends at 50. The returned y is where the second
    // introduction begins, and the second result is the card's final height.
    double bottom = QXDetailsPage::tieIntroduction(*card, 60, venue ? "企业简介" : "教练简介", valueForKey(user, "sign"),
                                                   QXDetailsPage::listOf(user, "labels"));
    bottom = QXDetailsPage::tieIntroduction(*card, bottom, "活动简介", valueForKey(info(), "content"),
                                            QXDetailsPage::listOf(info(), "tags"));
    // Has to wait for both introductions. The lower line and the returned y need the same height.
    card->setFrame(Rect(0, y, W, bottom));
    card->addSubview(line(Rect(0, 0, W, 0.5)));
    card->addSubview(line(Rect(0, bottom - 0.5, W, 0.5)));
    return y + bottom;
}

void QXActivityDetailsViewController::tieD() { QXDetailsPage::tieBar(*this, isJiaru_, "咨询活动主办方", 60, "参加活动"); }

void QXActivityDetailsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kChatTag: chat(); break;
    case kShareTag: QXShare::shareApp(); break;
    // The activity's id goes along with its organiser's userId and the message for someone who
    // tries to buy their own activity.
    case kJoinTag: balancePay_->join({2, text(info(), "id"), text(info(), "userId"), "不能购买自己活动！"}); break;
    default: break;
    }
}

// The user id comes from the activity's info, while the name, picture and type come from the
// organiser's record. organiserName gives the chat the same name as the card.
void QXActivityDetailsViewController::chat()
{
    const Json& user = organiser();
    QXDetailsPage::chat(*this, text(info(), "userId"), organiserName(user), text(user, "headUrl"),
                        platform::intValue(valueForKey(user, "userType")));
}

// Opens the map screen for the activity's address. An empty address gets a message instead, and no
// screen is pushed.
void QXActivityDetailsViewController::lookWap()
{
    const std::string address = text(info(), "address");
    if (address.empty()) {
        platform::Toast::show("很奇怪，我们这边并不知道活动地址！", view().get());
        return;
    }
    auto map = std::make_shared<QXAddressNameViewController>();
    map->setAddressName(address);
    map->setTitStr("活动位置");
    QXDetailsPage::push(*this, map);
}

void QXActivityDetailsViewController::login() { QXDetailsPage::login(*this); }

double QXActivityDetailsViewController::labelH(const std::string& text) { return QXDetailsPage::labelH(text); }

// Measures at size 14, the size the card draws the name in, and passes half the screen less 25,
// which is 162.5 on a 375-wide screen. A change of the name's font size has to be made here too.
double QXActivityDetailsViewController::labelW(const std::string& text)
{
    return QXDetailsPage::textWidth(text, 14, QXMakeView::screenWidth() / 2 - 25);
}

// For the rating text, also drawn at size 14. The icon beside the rating is placed by this width,
// so the two sizes must stay equal.
double QXActivityDetailsViewController::labelW1(const std::string& text) { return QXDetailsPage::textWidth(text, 14, 100); }
