/*
 * Shows a show's comments between a bar of counts and a bar of actions, and sends those actions to
 * the server. Taps arrive in onClick; forwarding, praise and comments all pass through sendAction,
 * which allows one request per path at a time and runs the follow-up step only on an accepted
 * reply. That step calls raiseCount, which updates the label and dDic_, the copy of the show
 * handed to the delegate on the way back. The show has to be set before viewDidLoad, which copies
 * it and reads its id for the list.
 */
#include "social/QXCommentsViewController.h"

#include "common/QXData.h"
#include "common/QXDetailsPage.h"
#include "common/QXMakeView.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "social/QXCommCell.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

using platform::Json;
using platform::Rect;

constexpr double kDetailCountsTop = 70;
constexpr double kDetailCountsHeight = 40;
constexpr double kActionsHeight = 50;
constexpr double kPanelHeight = 300;
// The panel's input row, which sits on the keyboard.
constexpr double kInputRow = 49;
// The index is the column: countLabels_, the icons and the column numbers passed to raiseCount
// follow this order, so a new order has to be made in all of them.
constexpr const char* kCountKeys[] = {"forwarding", "comments", "praiseNum"};

// Read again at each call and not kept, so a login made while this screen is open counts at the
// next tap.
std::string storedToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

// Takes the controller off the notification center before its memory goes, so that no notification
// reaches a dead observer.
QXCommentsViewController::~QXCommentsViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QXCommentsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("所有评论");
    // Work goes on in a copy, and dataDic_ stays as it was given. Anything but an object becomes
    // an empty one, so raiseCount can store its keys in it.
    dDic_ = dataDic_.is_object() ? dataDic_ : Json::object();

    const Rect screen = platform::Screen::main().bounds();
    const std::string showId = this->showId();
    // The list starts at 110, below the counts bar (70 + 40), and gives up 160 points of height:
    // those 110 and the 50 of the action bar. The query holds its own copy of the id and needs
    // nothing from the controller.
    list_ = QXPagedList::create(*this, Rect(0, 110, screen.width(), screen.height() - 160), QXServer::url("/wapi/show/commentsList"),
                                [showId](const QXPage::Request& request) {
                                    return QXQuery().add("showId", showId).str() + "&" + QXPage::pageQuery(request);
                                });
    QXCommCell::setRowsOf(*list_);
    tieCounts();
    tieActions();
    list_->reload();
    // Added after the action bar, so the panel lies in front of it when it rises.
    tiePanel();
    addTapGestureRecognizer();
}

std::string QXCommentsViewController::showId() const { return platform::format("%@", platform::valueForKey(dataDic_, "id")); }

void QXCommentsViewController::tieCounts()
{
    const double W = QXMakeView::screenWidth();
    countsView_ = std::make_shared<platform::View>(Rect(0, kDetailCountsTop, W, kDetailCountsHeight));
    countsView_->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(countsView_);
    for (double y : {0.0, kDetailCountsHeight - 0.5})
        countsView_->addSubview(QXDetailsPage::line(Rect(0, y, W, 0.5), "CCCCCC"));
    for (double x : {W / 3, 2 * W / 3})
        countsView_->addSubview(QXDetailsPage::line(Rect(x, 0, 0.5, kDetailCountsHeight), "CCCCCC"));

    const char* icons[] = {"share_grey", "show_home_2", "like_grey"};
    for (int i = 0; i < 3; ++i) {
        auto icon = QXMakeView::image(Rect(i * W / 3, 10, 20, 20), icons[i]);
        // Icons get tags 210 to 212 and labels 200 to 202. The layout in shiying finds the icons
        // by these tags, so they must stay unique inside the bar.
        icon->setTag(kFirstCountTag + 10 + i);
        countsView_->addSubview(icon);
        countLabels_[i] = QXMakeView::label(Rect(i * W / 3 + 20, 0, 0, kDetailCountsHeight), 14, QXData::readStr(i == 1 ? "24C3BE" : "444444"));
        countLabels_[i]->setTag(kFirstCountTag + i);
        countLabels_[i]->setText(std::to_string(platform::longLongValue(platform::valueForKey(dDic_, kCountKeys[i]))));
        countsView_->addSubview(countLabels_[i]);
    }
    countsView_->addSubview(QXMakeView::image(Rect((W - 10.5) / 2, 31, 10.5, 9), "57_comments_arrow"));
    // The labels were created with width 0; this call measures their texts and gives them their
    // real frames.
    shiying();
}

// Each count with its icon in the middle of its third of the bar.
void QXCommentsViewController::shiying()
{
    const double W = QXMakeView::screenWidth();
    for (int i = 0; i < 3; ++i) {
        auto& label = countLabels_[i];
        // The cap leaves room for the 20-point icon and 5 points to spare in each third, so a very
        // long number cannot run into the next column.
        const double width = std::min(platform::TextMeasure::current().width(label->text(), platform::Font::systemFont(14)), W / 3 - 25);
        // Half of the free space goes to the left. At a width of 375 a middle count 30 wide gives
        // 125 + (125 - 20 - 30) / 2 = 162.5, so the label runs from 182.5 to 212.5 with 37.5
        // points free on either side.
        const double x = i * W / 3 + (W / 3 - 20 - width) / 2;
        countsView_->viewWithTag(kFirstCountTag + 10 + i)->setFrame(Rect(x, 10, 20, 20));
        label->setFrame(Rect(x + 20, 0, width, kDetailCountsHeight));
    }
}

void QXCommentsViewController::tieActions()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    auto bar = std::make_shared<platform::View>(Rect(0, screen.height() - kActionsHeight, W, kActionsHeight));
    bar->setBackgroundColor(QXData::readStr("24C3BE"));
    view()->addSubview(bar);
    const char* icons[] = {"share_white", "comments_white", "like_white"};
    const char* titles[] = {"转发", "评论", "赞"};
    for (int i = 0; i < 3; ++i) {
        auto button = QXMakeView::shadeButton(Rect(i * W / 3, 0, W / 3, kActionsHeight));
        // Relies on the forward, comment and praise tags being consecutive (300, 301, 302) and in
        // the order of the icons and titles above.
        button->setTag(kForwardTag + i);
        button->setImage(platform::Image::named(icons[i]));
        button->setTitle(titles[i]);
        button->setTitleColor(platform::Color::whiteColor());
        button->titleLabel()->setFont(platform::Font::systemFont(14));
        button->setTitleEdgeInsets({0, 5, 0, 0});
        button->addTarget(this, onClickAction(), platform::TouchUpInside);
        bar->addSubview(button);
    }
    bar->addSubview(QXDetailsPage::line(Rect(0, 0, W, 2), "198985"));
    for (double x : {W / 3, 2 * W / 3})
        bar->addSubview(QXDetailsPage::line(Rect(x, 0, 0.5, kActionsHeight), "198985"));
}

void QXCommentsViewController::tiePanel()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // Starts just below the screen's lower edge. Only the top 49 of its 300 points hold controls;
    // the rest is plain background.
    piLView_ = std::make_shared<platform::View>(Rect(0, screen.height(), W, kPanelHeight));
    piLView_->setBackgroundColor(QXData::readStr("EEEEEE"));
    view()->addSubview(piLView_);
    piLView_->addSubview(QXDetailsPage::line(Rect(0, 0, W, 0.5), "198985"));

    auto box = std::make_shared<platform::View>(Rect(12, 9.5, W - 72, 30));
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 2;
    piLView_->addSubview(box);
    pTextField_ = std::make_shared<platform::TextField>(Rect(5, 0, W - 82, 30));
    pTextField_->setPlaceholder("说点什么吧");
    pTextField_->setFont(platform::Font::systemFont(15));
    pTextField_->setTextColor(QXData::readStr("777777"));
    pTextField_->setReturnKeyType(platform::ReturnKeyType::Send);
    // Makes the Return key reach textFieldShouldChangeCharactersInRange below. shared_from_this
    // needs the controller to be owned by a shared_ptr by now.
    pTextField_->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    box->addSubview(pTextField_);

    auto send = std::make_shared<platform::Button>(Rect(W - 60, 0, 60, kInputRow));
    send->setTag(kSendTag);
    send->setTitle("发送");
    send->setTitleColor(QXData::readStr("24C3BE"));
    send->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    send->addTarget(this, onClickAction(), platform::TouchUpInside);
    piLView_->addSubview(send);
    // The panel's input row rides on the keyboard; without one the panel waits below the screen.
    platform::Keyboard::carry(this, piLView_, kInputRow, piLView_->frame());
}

void QXCommentsViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        // The show is handed over before the pop. The delegate is held weakly, so an opener that
        // is gone is simply skipped.
        if (auto listener = delegate())
            listener->getComments(dDic_);
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kForwardTag: countAction("/wapi/show/forwarding", 0, "forwarding"); break;
    case kPraiseTag: countAction("/wapi/show/thumbUp", 2, "praiseNum"); break;
    case kCommentTag:
        // Asked before the panel rises, so nobody types a comment without being logged in; plTop
        // does not ask again.
        if (needsLogin())
            return;
        pTextField_->setText("");
        pTextField_->becomeFirstResponder();
        break;
    case kSendTag: plTop(); break;
    default: break;
    }
}

// True means the login has been called for and the caller must stop. The interrupted action is not
// remembered here.
bool QXCommentsViewController::needsLogin()
{
    if (!storedToken().empty())
        return false;
    QXDetailsPage::login(*this);
    return true;
}

// The column and the key must name the same count, as in kCountKeys: 0 with "forwarding", 2 with
// "praiseNum".
void QXCommentsViewController::countAction(const std::string& path, int column, const char* key)
{
    if (needsLogin())
        return;
    sendAction(path, QXQuery().add("accessToken", storedToken()).add("showId", showId()).str(),
               [column, key](QXCommentsViewController& self) { self.raiseCount(column, key); });
}

// Reached from the send button and from the Return key alike, so the check for an empty text sits
// here and covers both.
void QXCommentsViewController::plTop()
{
    dotap();
    const std::string content = pTextField_->text();
    if (content.empty()) {
        platform::Toast::show("评论内容不能为空！", view().get());
        return;
    }
    sendAction("/wapi/show/commentsShow", QXQuery().add("accessToken", storedToken()).add("showId", showId()).add("content", content).str(),
               [](QXCommentsViewController& self) {
                   // The list is loaded again to fetch the comments from the server, while the
                   // count is raised locally without asking for it.
                   self.list_->reload();
                   self.raiseCount(1, "comments");
               });
}

void QXCommentsViewController::sendAction(const std::string& path, const std::string& query,
                                          std::function<void(QXCommentsViewController&)> agreed)
{
    // insert reports false when the path is already waiting, so two quick taps on praise send one
    // request. Different paths do not block each other: a forward can go out while a praise is
    // still on its way.
    if (!inFlight_.insert(path).second)
        return;
    // The reply still counts once the user has gone back: the screen waits for it.
    auto self = std::static_pointer_cast<QXCommentsViewController>(shared_from_this());
    HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), query)->setBlock([self, path, agreed](const std::string& data, float) {
        // Freed before the reply is looked at, so a refused action can be tried again as well as
        // an accepted one.
        self->inFlight_.erase(path);
        const QXReply reply = QXReply::decode(data);
        if (reply.ok())
            agreed(*self);
        // Once isLiKai is true the message is no longer tied to this screen's view.
        platform::Toast::show(reply.message, self->isLiKai() ? nullptr : self->view().get());
    });
}

// Counts on from the number the label shows, then writes the result to both places. With 9 praises
// the label becomes "10" and dDic_ holds the number 10 under "praiseNum"; the wider text is why
// shiying has to lay the bar out again.
void QXCommentsViewController::raiseCount(int column, const char* key)
{
    const long long count = platform::longLongValue(std::string_view(countLabels_[column]->text())) + 1;
    countLabels_[column]->setText(std::to_string(count));
    dDic_[key] = count;
    shiying();
}

bool QXCommentsViewController::textFieldShouldChangeCharactersInRange(platform::TextField&, platform::Range, const std::string& replacement)
{
    // Return arrives as a replacement of exactly one line break. It sends the comment, and false
    // keeps the break out of the field; other input passes unchanged.
    if (replacement == "\n") {
        plTop();
        return false;
    }
    return true;
}
