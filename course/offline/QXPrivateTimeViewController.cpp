/*
 * Collects a weekday text, a start and an end time in three tappable rows and hands them on as one
 * line of text. The labels of the rows are the only store: the choosers' answers are written into
 * them by getWeek and getTimeAnd, and week, start and end read them back. A tap reaches row, which
 * opens the matching chooser with this controller as the receiver. Confirming runs the checks,
 * tells the delegate and only then pops the page.
 */
#include "course/offline/QXPrivateTimeViewController.h"

#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "course/offline/QXTimeChoose.h"
#include "course/offline/QXWeekChoose.h"
#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Both times go through the same chooser; this index is passed in and comes back in getTimeAnd to
// tell which label the answer belongs to.
constexpr std::int32_t kStartIndex = 1001;
constexpr std::int32_t kEndIndex = 1002;

} // namespace

void QXPrivateTimeViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("添加空闲时间");
    addNavRightButton("确定", kConfirmTag);
    tieRows();
}

void QXPrivateTimeViewController::tieRows()
{
    const double W = platform::Screen::main().bounds().width();
    const char* names[] = {"选取星期", "空闲开始时间", "空闲结束时间"};
    // The order here must match names and the cases in row, because the loop index links all
    // three.
    std::shared_ptr<platform::Label>* values[] = {&weekLab_, &startLab_, &endLab_};
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int i = 0; i < 3; ++i) {
        *values[i] = QXFormParts::valueRow(*view(), platform::Rect(10, 80 + 50.0 * i, W - 20, 40), names[i], kFirstRowTag + i,
                                           [weakSelf, i] {
                                               if (auto self = std::static_pointer_cast<QXPrivateTimeViewController>(weakSelf.lock()))
                                                   self->row(i);
                                           },
                                           {10, 40});
    }
}

// Before viewDidLoad has built the rows the labels are null, and these three read as empty text.
std::string QXPrivateTimeViewController::week() const { return weekLab_ ? weekLab_->text() : std::string(); }
std::string QXPrivateTimeViewController::start() const { return startLab_ ? startLab_->text() : std::string(); }
std::string QXPrivateTimeViewController::end() const { return endLab_ ? endLab_->text() : std::string(); }

void QXPrivateTimeViewController::row(int position)
{
    auto self = std::dynamic_pointer_cast<QXPrivateTimeViewController>(shared_from_this());
    switch (position) {
    case 0: QXWeekChoose::share()->addVtoTominWeek(self, week()); break;
    case 1: QXTimeChoose::share()->addVtoIndexTominDay(self, kStartIndex, "00:01"); break;
    case 2:
        // The end chooser is opened with the start as its last argument, so a start has to be
        // there first.
        if (start().empty())
            toast("请先选择空闲开始时间！");
        else
            QXTimeChoose::share()->addVtoIndexTominDay(self, kEndIndex, start());
        break;
    default: break;
    }
}

void QXPrivateTimeViewController::getWeek(const std::string& week) { weekLab_->setText(week); }

void QXPrivateTimeViewController::getTimeAnd(const std::string& time, std::int32_t index)
{
    if (index == kStartIndex) {
        // With an end of 09:30, a new start of 10:00 clears the end below, while 09:30 or 08:00
        // keeps it.
        startLab_->setText(time);
        // "HH:mm" sorts as it reads: an end before the new start is asked for again.
        if (!end().empty() && end() < time)
            endLab_->setText("");
    } else if (index == kEndIndex) {
        endLab_->setText(time);
    }
}

void QXPrivateTimeViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kConfirmTag: confirm(); break;
    default: break;
    }
}

void QXPrivateTimeViewController::confirm()
{
    const std::string failure = QXFormChecks::firstFailure({
        {!week().empty(), "请选择空闲星期"},
        {!start().empty(), "请选择空闲开始时间！"},
        {!end().empty(), "请选择空闲结束时间！"},
    });
    if (!failure.empty()) {
        toast(failure);
        return;
    }
    // The delegate is held weakly; if it has gone, the text is dropped and the page still pops.
    if (auto delegate = delegate_.lock())
        delegate->getTimeStr(platform::format("星期%@     %@至%@", week(), start(), end()));
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXPrivateTimeViewController::toast(const std::string& text) { platform::Toast::show(text, view().get()); }
