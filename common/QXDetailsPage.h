#pragma once

#include "app/QXScreen.h"
#include "payment/QXBalancePay.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the detail screens of courses and activities are made of: the page that each load rebuilds
// in place, the header's share button, the round head pictures, the label chips, the reviews, the
// bottom bar that asks the publisher or joins, and the screens they open.
namespace QXDetailsPage {

constexpr int kChatTag = 10;
constexpr int kShareTag = 11;
constexpr int kJoinTag = 12;
constexpr int kBottomBarTag = 444;
constexpr double kHeader = 64;
constexpr double kBar = 49;

// ---- loading

// "%@" of the value under the key, empty when missing or null.
std::string text(const platform::Json& details, const char* key);
// The list under the key; one that is no array shows nothing.
const platform::Json& listOf(const platform::Json& details, const char* key);

// The details object of a reply, logged first. None once a refusal (its message) or an empty
// answer ("访问出错！") has been shown and the screen closed.
std::optional<platform::Json> detailsOf(QXScreen& screen, const std::string& body);
// A toast, then the screen pops, only while it is the top of its stack.
void closeAfter(QXScreen& screen, const std::string& message);
// An action that runs the screen's member while the screen lives, without keeping it alive.
template <class Screen>
std::function<void()> action(Screen& screen, void (Screen::*member)());
// The join of the screen's balance payment: it asks for the login with the screen's login and
// reloads with its downData.
template <class Screen>
std::shared_ptr<QXBalancePay> balancePay(Screen& screen);

// ---- the page

// A new page between the header and the bottom bar, under the header (so a toast or overlay
// already showing stays on top), in place of the old one and at the old one's offset, so that a
// reload leaves the reader where they were.
std::shared_ptr<platform::ScrollView> replacePage(QXScreen& screen, const std::shared_ptr<platform::ScrollView>& old);
// The header's share button at its right end, landing in onClick.
void addShareButton(QXScreen& screen);

std::shared_ptr<platform::View> panel(platform::Rect frame);
// A line of the colour ("CCCCCC" unless said).
std::shared_ptr<platform::View> line(platform::Rect frame, const std::string& color = "CCCCCC");
// The place strip of the on-site details (a panel of the frame, a line at its foot): the pin, the
// address (10 points, 666666 at half opacity) in its frame, and the map button of the tag, which
// runs openMap.
std::shared_ptr<platform::View> placeStrip(platform::Rect frame, platform::Rect addressFrame, const std::string& address,
                                           int mapTag, std::function<void()> openMap);
// Round, with a 1-point border of the theme colour at half opacity; "qx_head" until it loads.
std::shared_ptr<platform::ImageView> headImage(platform::Rect frame, const std::string& url);
// Four chips a row, each (W - 60) / 4 wide and 20 high, rows 30 points apart, from the top given.
// Returns where what follows starts: 30 a row (a part row counting whole) plus 10 below the top.
double tieChips(platform::View& parent, double top, const platform::Json& labels);
// A heading (15 points, theme colour), 25 points below it the text in full (14 points, 666666,
// labelH high), then its chips from 10 points below the text. Returns where what follows starts.
double tieIntroduction(platform::View& card, double y, const std::string& heading, const platform::Json& content,
                       const platform::Json& labels);
// How a page shows the publisher's figures: the name's width, the praise rate as shown at its
// size, and how far from the right edge the like icon before it starts.
struct PublisherLook {
    double nameWidth;
    std::string rate;
    double rateSize;
    double iconFromRight;
};
// The card of the coach or venue that publishes, from y: the round head picture and the name, a
// coach's badge and one-line introduction or a venue's address, the rate over the votes at the
// right, then "教练简介" and "课程简介" with their labels. Returns the card's bottom.
double tiePublisher(platform::View& page, double y, const platform::Json& details, const PublisherLook& look);
// "学员评论" with the count and, joined, the write-review button before the more button; then each
// review in a 110-point block. Returns the bottom.
double tieReviews(platform::View& page, double y, const platform::Json& details, bool joined,
                  std::function<void()> addComm, std::function<void()> lookMore);
// The 49-point bar at the foot of the screen, tag 444, in place of the old one. Joined: one button
// asking the publisher (tag 10) over the whole width; otherwise that button on the left half and
// the join button (tag 12) on the right. The ask button's icon stands askInset points left of its
// middle, its title 15 points after the icon.
void tieBar(QXScreen& screen, bool joined, const std::string& askTitle, double askInset, const std::string& joinTitle);

// ---- measures

// The height of the text at 14 points wrapped to the screen width - 30, plus 5; 0 for no text.
double labelH(const std::string& text);
// The one-line width of the text at the size, at most the width given.
double textWidth(const std::string& text, double fontSize, double most);
// Epoch seconds as "yyyy-MM-dd HH:mm" in the device's time zone.
std::string time(const std::string& seconds);
// A text cut for a header or a card: whole up to `most` UTF-16 units, else its first `keep` units
// (never half a character) and the tail.
std::string titleFor(const std::string& name, size_t most, size_t keep = 10, const std::string& tail = "...");

// ---- what the page opens

void push(QXScreen& screen, const std::shared_ptr<platform::ViewController>& next);
// The login screen, which comes back to the screen.
void login(QXScreen& screen);
// The one-to-one chat with the publisher; "不能给自己发消息！" instead for one's own. The chat needs
// an account, as joining does: logged out, the login screen.
void chat(QXScreen& screen, const std::string& partner, const std::string& title, const std::string& headUrl, int type);
// All reviews of the course, and the review form that tells the screen when a review is in.
void lookMore(QXScreen& screen, const std::string& courseId);
void addComm(QXScreen& screen, const std::string& courseId);

template <class Screen>
std::function<void()> action(Screen& screen, void (Screen::*member)())
{
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen, member] {
        if (auto self = std::static_pointer_cast<Screen>(weakScreen.lock()))
            ((*self).*member)();
    };
}

template <class Screen>
std::shared_ptr<QXBalancePay> balancePay(Screen& screen)
{
    return QXBalancePay::create(std::static_pointer_cast<QXScreen>(screen.shared_from_this()), action(screen, &Screen::login),
                                action(screen, &Screen::downData));
}

} // namespace QXDetailsPage
