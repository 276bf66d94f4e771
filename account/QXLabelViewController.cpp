/*
 * Moves label names between two lists, the chosen ones and the pool, and redraws both from scratch
 * after each move. The server's pool is fetched once on load, stripped of the names already
 * chosen, and then drawn. From then on a tap changes the two lists and calls tieUI(). A button's
 * tag holds its position in its list, so buttons built before a change no longer match and must be
 * rebuilt. Saving posts the chosen names, and an accepted reply passes them to the delegate before
 * the screen is popped.
 */
#include "account/QXLabelViewController.h"

#include "common/QXData.h"
#include "common/QXFormPost.h"
#include "net/HttpRequestClass.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Four labels to a row, 20 points apart, inset 10 from the left.
double labelWidth(double screenWidth) { return (screenWidth - 80) / 4; }
// The 80 points that labelWidth() takes off are three gaps of 20 and a margin of 10 on each side.
// On a 320-point screen a label is 60 wide, so index 5 falls in column 1 at x = 1 * 80 + 10 = 90.
double labelX(int index, double screenWidth) { return (index % 4) * (labelWidth(screenWidth) + 20) + 10; }

std::shared_ptr<platform::Label> caption(platform::Rect frame, const std::string& text)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setTextColor(QXData::readStr("777777"));
    label->setFont(platform::Font::systemFont(14));
    return label;
}

} // namespace

std::shared_ptr<QXLabelViewController> QXLabelViewController::create() { return std::make_shared<QXLabelViewController>(); }

void QXLabelViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("编辑标签");
    // Taps edit this copy, so selectedArr_ stays as the opener set it.
    xzLabels_ = selectedArr_;
    allLabels_ = platform::Json::array();
    addSaveButton();
    downData();
}

void QXLabelViewController::addSaveButton()
{
    const double width = platform::Screen::main().bounds().width();
    auto save = std::make_shared<platform::Button>(platform::Rect(width - 60, 20, 60, 44));
    save->setTag(kSaveTag);
    save->setTitle("保存");
    save->titleLabel()->setFont(platform::Font::systemFont(15));
    save->setTitleColor(QXData::readStr("198985"));
    save->setTitleColor(QXData::readBStr("198985"), platform::ControlStateHighlighted);
    save->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(save);
}

void QXLabelViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kSaveTag:
        baocun();
        break;
    default:
        break;
    }
}

void QXLabelViewController::downData()
{
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/videoCourse/label"), std::nullopt);
    // The strong reference keeps the controller alive while the request holds the block, so the
    // members used below still exist if the user has gone back meanwhile.
    auto self = std::static_pointer_cast<QXLabelViewController>(shared_from_this());
    request->setBlock([self](const std::string& data, float) {
        const QXReply reply = QXReply::decode(data);
        if (!reply.ok()) {
            platform::Toast::show(reply.message, self->view().get());
            return;
        }
        // Any other kind of data becomes an empty array, because the array_t reference taken next
        // needs a real array.
        platform::Json pool = reply.data.is_array() ? reply.data : platform::Json::array();
        auto& entries = pool.get_ref<platform::Json::array_t&>();
        // Entries are matched by name: a pool of A, B, C with B already chosen becomes A, C. No
        // label button exists before the tieUI() call below, so no tap can have changed xzLabels_
        // since viewDidLoad() filled it.
        std::erase_if(entries, [&](const platform::Json& entry) {
            const std::string name = platform::stringValue(platform::valueForKey(entry, "name"));
            return std::find(self->selectedArr_.begin(), self->selectedArr_.end(), name) != self->selectedArr_.end();
        });
        self->allLabels_ = std::move(pool);
        self->tieUI();
    });
}

void QXLabelViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // The old views go first, or each redraw would stack another panel and pool on top of the
    // last. Both pointers are still null on the first call.
    if (b1V_)
        b1V_->removeFromSuperview();
    if (_scrollView)
        _scrollView->removeFromSuperview();
    tieChosen(screen.width());
    // No member keeps this caption, so it is found again by its tag. The tag must stay clear of
    // the label tags: eight chosen labels use 20 to 27, and the pool starts at 1000.
    if (auto old = view()->viewWithTag(kPoolCaptionTag))
        old->removeFromSuperview();
    auto poolCaption = caption(platform::Rect(10, 164, 120, 20), "点击选择");
    poolCaption->setTag(kPoolCaptionTag);
    view()->addSubview(poolCaption);
    tiePool(screen.width(), screen.height());
}

// The index sets just the column. The caller works out y for the row, as the two lists have
// different row heights, and sets the tag that the action later reads.
std::shared_ptr<platform::Button> QXLabelViewController::labelButton(int index, double y, const std::string& title,
                                                                     const std::string& colour, const std::string& border,
                                                                     void (QXLabelViewController::*action)(platform::Button&))
{
    const double width = platform::Screen::main().bounds().width();
    auto button = std::make_shared<platform::Button>(platform::Rect(labelX(index, width), y, labelWidth(width), 25));
    button->setTitle(title);
    button->setTitleColor(QXData::readStr(colour));
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->layer().cornerRadius = 3;
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = QXData::readStr(border);
    // The controller owns the view, which owns the button and its closure. A strong pointer in the
    // closure would close that ring and keep the controller alive for good.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf, action](platform::Control& sender) {
        if (auto self = std::dynamic_pointer_cast<QXLabelViewController>(weakSelf.lock()))
            ((*self).*action)(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    return button;
}

void QXLabelViewController::tieChosen(double width)
{
    // The panel covers y 64 to 164, the pool's caption 164 to 184, and the scroll view starts at
    // 184. Changing one of these heights means moving what lies below it.
    b1V_ = std::make_shared<platform::View>(platform::Rect(0, 64, width, 100));
    b1V_->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(b1V_);
    auto line = std::make_shared<platform::View>(platform::Rect(0, 99.5, width, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    b1V_->addSubview(line);
    b1V_->addSubview(caption(platform::Rect(10, 5, 120, 20), "点击取消"));
    for (size_t i = 0; i < xzLabels_.size(); ++i) {
        const int index = static_cast<int>(i);
        // Index 4 opens the second row at y = 1 * 35 + 30 = 65, which ends at 90. A third row
        // would start at 100, the panel's bottom edge, so the panel has room for the eight labels
        // of kMaxLabels and no more.
        auto button = labelButton(index, (index / 4) * 35 + 30, xzLabels_[i], "24C3BE", "24C3BE", &QXLabelViewController::onNOChoose);
        button->setTag(kChosenTagBase + index);
        b1V_->addSubview(button);
    }
}

void QXLabelViewController::tiePool(double width, double height)
{
    _scrollView = std::make_shared<platform::ScrollView>(platform::Rect(0, 184, width, height - 184));
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setDelegate(std::dynamic_pointer_cast<QXLabelViewController>(shared_from_this()));
    view()->addSubview(_scrollView);
    const int count = static_cast<int>(allLabels_.size());
    for (int i = 0; i < count; ++i) {
        const std::string name = platform::stringValue(platform::valueForKey(allLabels_[i], "name"));
        auto button = labelButton(i, (i / 4) * 40 + 10, name, "555555", "CCCCCC", &QXLabelViewController::onChoose);
        button->setTag(kPoolTagBase + i);
        _scrollView->addSubview(button);
    }
    // The height leaves space below the last row. Nine names give 2 * 40 + 80 = 160 with the last
    // row ending at 115; eight names also give 160, with the last row ending at 75.
    _scrollView->setContentSize({width, static_cast<double>((count / 4) * 40 + 80)});
}

void QXLabelViewController::onChoose(platform::Button& sender)
{
    // The tag is read before tieUI() discards the view that holds the button. A tag below the base
    // would wrap round to a huge size_t and be stopped by the range check.
    const size_t index = static_cast<size_t>(sender.tag() - kPoolTagBase);
    if (xzLabels_.size() >= kMaxLabels) {
        platform::Toast::show("最多只能添加八个标签", view().get());
        return;
    }
    if (index >= allLabels_.size())
        return;
    // The name is copied out before the entry is erased. The erase shifts later entries down by
    // one, which leaves the old tags wrong until tieUI() has run.
    xzLabels_.push_back(platform::stringValue(platform::valueForKey(allLabels_[index], "name")));
    allLabels_.erase(allLabels_.begin() + static_cast<std::ptrdiff_t>(index));
    tieUI();
}

void QXLabelViewController::onNOChoose(platform::Button& sender)
{
    const size_t index = static_cast<size_t>(sender.tag() - kChosenTagBase);
    if (index >= xzLabels_.size())
        return;
    // A copy, since std::erase moves the vector's elements while it compares them with this name.
    const std::string name = xzLabels_[index];
    // The label returns at the end of the pool, not at its former place, and with just the name,
    // the one field this class reads from an entry.
    allLabels_.push_back(platform::Json{{"name", name}});
    // Erasing by value removes repeated names together, while the pool gets a single entry back.
    std::erase(xzLabels_, name);
    tieUI();
}

// The list is sent as it stands, even when empty. The progress display stays up until
// requestFinished() or requestFailed() takes it down.
void QXLabelViewController::baocun()
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = platform::FormDataRequest::requestWithURL(QXServer::url("/wapi/user/updateUserInfo"));
    request->addPostValue("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"));
    request->addPostValue("labels", QXFormPost::jsonList(platform::Json(xzLabels_)));
    request->setDelegate(std::dynamic_pointer_cast<QXLabelViewController>(shared_from_this()));
    request->startAsynchronous();
}

void QXLabelViewController::requestFailed(platform::FormDataRequest& request)
{
    // Both lists and the screen are left alone, so the user can press save again.
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    platform::Toast::show("保存失败！", view().get());
}

void QXLabelViewController::requestFinished(platform::FormDataRequest& request)
{
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(request.responseData());
    // The server's message is shown for a refusal too, but a refusal stops there and leaves the
    // screen open with its lists unchanged.
    toastOnWindow(reply.message);
    if (reply.ok()) {
        QXData::getUserInfo();
        if (delegate_)
            delegate_->setLabel(xzLabels_);
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    }
}
