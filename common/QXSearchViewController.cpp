/*
 * Drives a search screen whose single table is fed from two lists, keysArr_ and the rows of page_;
 * isKc_ picks one, and row count, cells, heights and taps all follow it. Typing leads through a
 * short delay to huoQuGuanjianZi, while the search key, a chosen proposal or a pull leads to
 * reloadCourses and scrolling to downData, both ending in sendCourses. Replies come back later
 * through weak pointers, and each kind has its own guard against late ones: proposalRequest_ for
 * proposals, page_ for courses. The views must be tied before the first request, because the reply
 * handlers use tableView_ without a check.
 */
#include "common/QXSearchViewController.h"

#include "common/QXData.h"
#include "course/video/QXCourseRow.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The search strip starts at 64 and is 44 high, so the table begins at 64 + 44 = 108; a change to
// the strip's frame in tieSearch has to be matched here.
constexpr double kSearchBarBottom = 108;

// Handlers and timers hold the screen through this pointer, so one that fires after the screen is
// gone finds nothing and does no work. The screen must already be owned by a shared_ptr when this
// is called.
std::weak_ptr<QXSearchViewController> weakScreen(QXSearchViewController& screen)
{
    return std::dynamic_pointer_cast<QXSearchViewController>(screen.shared_from_this());
}

} // namespace

void QXSearchViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("搜索");
    keyword_.clear();
    keywordId_.clear();
    isKc_ = false;
    tieTable();
    tieSearch();
    // The box was only just made, so this first request carries an empty keyword and fills the
    // table before anything is typed.
    huoQuGuanjianZi();
}

void QXSearchViewController::tieTable()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    tableView_ = std::make_shared<platform::TableView>(
        platform::Rect(0, kSearchBarBottom, screen.width(), screen.height() - kSearchBarBottom));
    auto self = std::dynamic_pointer_cast<QXSearchViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setSeparatorColor(platform::Color::clear());
    tableView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(tableView_);

    if (!refreshView_) {
        const double height = tableView_->frame().height();
        // The header is as tall as the table and lies directly above its content, so it stays out
        // of sight until the table is pulled down. On a screen 568 high the table is 568 - 108 =
        // 460 high and the header runs from -460 to 0.
        refreshView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -height, screen.width(), height));
        refreshView_->setTextColor(platform::Color::whiteColor());
        refreshView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self));
        tableView_->addSubview(refreshView_);
    }
    refreshView_->refreshLastUpdatedDate();
}

void QXSearchViewController::tieSearch()
{
    const double W = platform::Screen::main().bounds().width();
    auto strip = std::make_shared<platform::View>(platform::Rect(0, 64, W, 44));
    strip->setBackgroundColor(QXData::readStr("198985"));
    view()->addSubview(strip);

    auto box = std::make_shared<platform::View>(platform::Rect(10, 7, W - 20, 30));
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    strip->addSubview(box);

    auto icon = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 30, 30));
    icon->setImage(platform::Image::named("search_bar_icon_on"));
    box->addSubview(icon);

    // Positions are relative to the box, which is W - 20 wide. With W = 320 the box is 300 wide:
    // the icon takes 0 to 30, the field 30 to 270 and this button 270 to 300.
    auto clear = std::make_shared<platform::Button>(platform::Rect(W - 50, 0, 30, 30));
    clear->setBackgroundImage(platform::Image::named("search_cancel_icon_on"));
    // The button sits inside the screen's own view, so a strong pointer in its handler would let
    // the screen keep itself alive.
    std::weak_ptr<QXSearchViewController> weakSelf = weakScreen(*this);
    clear->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock())
            self->delBut();
    }, platform::TouchUpInside);
    box->addSubview(clear);

    keyField_ = std::make_shared<platform::TextField>(platform::Rect(30, 0, W - 80, 30));
    keyField_->setPlaceholder("请输入搜索关键词");
    keyField_->setFont(platform::Font::systemFont(15));
    keyField_->setTextColor(QXData::readStr("555555"));
    keyField_->setReturnKeyType(platform::ReturnKeyType::Search);
    keyField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(weakSelf.lock()));
    box->addSubview(keyField_);
    keyField_->becomeFirstResponder();
}

void QXSearchViewController::onClick(platform::Button& sender)
{
    // Other tags are ignored, and so is tag 1 while the screen is in no navigation controller.
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXSearchViewController::setIsKc(bool results)
{
    // Without a switch nothing is reloaded here, so code that changes the rows of the list already
    // shown must reload the table itself, as both reply handlers do.
    if (isKc_ == results)
        return;
    isKc_ = results;
    // The table is missing until tieTable has run.
    if (tableView_)
        tableView_->reloadData();
}

void QXSearchViewController::huoQuGuanjianZi()
{
    // The switch comes before the request, so the proposals of the previous reply are shown until
    // the new ones arrive.
    setIsKc(false);
    // The handler keeps its own copy of the number. If requests 5 and 6 are both under way,
    // proposalRequest_ is 6, and reply 5 is dropped whether it arrives before or after reply 6.
    const uint64_t request = ++proposalRequest_;
    const std::string query = QXQuery().add("keyword", keyField_ ? keyField_->text() : std::string()).str();
    std::weak_ptr<QXSearchViewController> weakSelf = weakScreen(*this);
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/search/schKeyword"), query)
        ->setBlock([weakSelf, request](const std::string& data, float) {
            auto self = weakSelf.lock();
            // Replies may overtake each other; an older keystroke's proposals must not replace newer ones.
            if (!self || request != self->proposalRequest_)
                return;
            QXReply reply = QXReply::decode(data);
            // A failed reply leaves the earlier proposals in place.
            if (!reply.ok())
                return;
            // Data that is not an array becomes an empty one, because the row count is taken
            // straight from keysArr_.size().
            self->keysArr_ = reply.data.is_array() ? std::move(reply.data) : platform::Json::array();
            // Proposals show separators; courses shown meanwhile keep their own clear ones.
            if (!self->isKc_)
                self->tableView_->setSeparatorColor(platform::Color::grayColor());
            self->tableView_->reloadData();
        });
}

void QXSearchViewController::downData() { sendCourses(page_.load()); }

void QXSearchViewController::reloadCourses() { sendCourses(page_.reload()); }

void QXSearchViewController::sendCourses(QXPage::Request request)
{
    // The table turns to courses before the reply is in, so rows left in page_ from an earlier
    // load show in the meantime.
    setIsKc(true);
    // Both keys are sent, but at most one is filled: the search key clears keywordId_ and a chosen
    // proposal clears keyword_. Whoever sets one must clear the other, or two searches mix.
    const std::string query =
        QXQuery().add("keyword", keyword_).add("keywordId", keywordId_).str() + "&" + QXPage::pageQuery(request);
    std::weak_ptr<QXSearchViewController> weakSelf = weakScreen(*this);
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/search/schCourse"), query)
        ->setBlock([weakSelf, request](const std::string& data, float) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // page_ matches the reply to the request it was sent for and updates its rows itself;
            // the outcome only tells the screen what is left to do.
            const QXPage::Outcome outcome = self->page_.handleReply(request, QXReply::decode(data), self->isLiKai());
            if (outcome == QXPage::Outcome::Stale)
                return;
            // This comes before the check for new rows, so the pull header is also released when a
            // current reply brought none.
            self->doneLoadingTableViewData();
            if (outcome != QXPage::Outcome::Replaced && outcome != QXPage::Outcome::Appended)
                return;
            self->tableView_->setSeparatorColor(platform::Color::clear());
            self->tableView_->reloadData();
        });
}

// Empties the box and asks for nothing itself; keyword_ and keywordId_ still hold the last search.
void QXSearchViewController::delBut()
{
    if (keyField_)
        keyField_->setText("");
}

void QXSearchViewController::dotap()
{
    if (keyField_)
        keyField_->resignFirstResponder();
}

void QXSearchViewController::doneLoadingTableViewData()
{
    if (refreshView_ && tableView_)
        refreshView_->dataSourceDidFinishedLoading(*tableView_);
}

int QXSearchViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(isKc_ ? page_.rows().size() : keysArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXSearchViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // A negative row becomes the largest index, which lies beyond the end of either list, so it
    // can't pick a wrong row.
    const size_t index = indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row);
    if (!isKc_) {
        // A reused cell still carries its former text, so the text is set on every pass and only
        // the selection style is left to creation.
        auto cell = tableView.dequeueReusableCellWithIdentifier("NQX2");
        if (!cell) {
            cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX2");
            cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        }
        const platform::Json& row = platform::valueAtIndex(keysArr_, index);
        cell->textLabel()->setText(platform::stringValue(platform::valueForKey(row, "keywordName")));
        return cell;
    }

    return QXCourseRow::cell(tableView, platform::valueAtIndex(page_.rows(), index));
}

double QXSearchViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    // The heights differ by list, which is one more reason why a switch has to reload the table.
    return isKc_ ? 110 : 50;
}

void QXSearchViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const platform::Json& list = isKc_ ? page_.rows() : keysArr_;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size())
        return;
    // A copy: choosing a proposal starts a search that may replace the list.
    const platform::Json row = list[static_cast<size_t>(indexPath.row)];
    if (isKc_)
        chooseCourse(row);
    else
        chooseProposal(row);
}

void QXSearchViewController::chooseCourse(const platform::Json& row) { QXCourseRow::opener(*this)(row); }

void QXSearchViewController::chooseProposal(const platform::Json& row)
{
    dotap();
    // The search now goes by the proposal's id alone; the box keeps the text that was typed, not
    // the proposal's name.
    keyword_.clear();
    keywordId_ = platform::stringValue(platform::valueForKey(row, "keywordId"));
    reloadCourses();
}

void QXSearchViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (refreshView_)
        refreshView_->scrollViewDidScroll(scrollView);
    // Proposals never page: only a course list asks for its next page.
    if (!isKc_)
        return;
    if (page_.scrolledTo(scrollView.contentOffset().y, scrollView.contentSize().height, scrollView.frame().height()))
        downData();
}

void QXSearchViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (refreshView_)
        refreshView_->scrollViewDidEndDragging(scrollView);
}

bool QXSearchViewController::textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range,
                                                                    const std::string& replacement)
{
    // The search key arrives here as a line break. The text is read without it, and answering
    // false keeps it out of the field.
    if (replacement == "\n") {
        keyword_ = textField.text();
        keywordId_.clear();
        dotap();
        reloadCourses();
        return false;
    }
    // The field takes the change only after this answer, so the proposals are asked a moment later.
    std::weak_ptr<QXSearchViewController> weakSelf = weakScreen(*this);
    platform::RunLoop::main().performAfterDelay(0.01, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->huoQuGuanjianZi();
    });
    return true;
}

// A pull over the proposals also switches the table to courses, asked for with the last submitted
// keyword or chosen id, not with text merely typed.
void QXSearchViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { reloadCourses(); }

// The search never reports a load in progress: a second pull simply asks page 1 again, and the
// page's generation drops the older reply.
bool QXSearchViewController::egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) { return false; }

std::optional<double> QXSearchViewController::egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&)
{
    // The screen stores no time of its last load, so the header is given the present moment
    // whenever it asks.
    return platform::RunLoop::main().now();
}
