/*
 * Lays out the emoji keys, the delete key and the send key as buttons and turns their taps into
 * delegate calls. Emoji and delete keys share one tap handler, which tells them apart by tag; the
 * send key has its own. The delegate is held weakly and looked up at each tap, so it may be set
 * after the keys are built, and a tap without one does nothing.
 */
#include "chat/FacialView.h"

#include "chat/Emoji.h"
#include "common/QXData.h"

#include "platform/ui/Button.h"

namespace {

constexpr int kFaceColumns = 8;
constexpr int kFaceRows = 5;

} // namespace

FacialView::FacialView(platform::Rect frame) : View(frame), faces_(Emoji::allEmoji()) {}

// The bounds are read at this moment, so the view needs its size before the call. Earlier keys are
// not removed: a second call would lay another set over them.
void FacialView::loadFacialView(int, platform::Size)
{
    const double w = bounds().width(), h = bounds().height();
    const double cellWidth = w / kFaceColumns, cellHeight = h / kFaceRows;
    // The handlers live in this view's own subviews; a strong pointer there would keep the view
    // alive in a cycle. shared_from_this needs a shared_ptr owner, so the constructor cannot do
    // this work.
    std::weak_ptr<FacialView> weakSelf = std::static_pointer_cast<FacialView>(shared_from_this());
    auto onTap = [weakSelf](platform::Control& key) {
        if (auto self = weakSelf.lock())
            self->selected(static_cast<platform::Button&>(key));
    };

    auto deleteKey = std::make_shared<platform::Button>(
        platform::Rect((kFaceColumns - 1) * cellWidth, (kFaceRows - 1) * cellHeight, cellWidth, cellHeight));
    deleteKey->setBackgroundColor(platform::Color::clear());
    deleteKey->setImage(platform::Image::named("faceDelete"));
    deleteKey->setTag(kDeleteTag);
    deleteKey->addTarget(this, onTap, platform::TouchUpInside);
    addSubview(deleteKey);

    // In the empty end of the last row, 5 points short of the delete key: over the delete key's
    // cell it would take the finger that means to delete.
    constexpr double kSendWidth = 60, kSendHeight = 28, kSendGap = 5;
    auto sendKey = std::make_shared<platform::Button>(
        platform::Rect(deleteKey->frame().x() - kSendGap - kSendWidth, h - 32, kSendWidth, kSendHeight));
    sendKey->setTitle("发送");
    sendKey->layer().cornerRadius = 2;
    sendKey->setClipsToBounds(true);
    sendKey->titleLabel()->setFont(platform::Font::systemFont(14));
    sendKey->setBackgroundImage(QXData::colorImage(platform::Color::blueColor()));
    sendKey->setBackgroundImage(QXData::colorImage(QXData::readBStr("0000FF")), platform::ControlStateHighlighted);
    sendKey->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock())
            self->sendAction();
    }, platform::TouchUpInside);
    addSubview(sendKey);

    for (int row = 0; row < kFaceRows; ++row) {
        for (int column = 0; column < kFaceColumns; ++column) {
            // Reading order: the last emoji, 34, sits in row 4, column 2. At a width of 320 the
            // cells are 40 wide and the send key covers 215 to 275, so an emoji at index 37 or
            // later would meet it.
            const size_t index = static_cast<size_t>(row * kFaceColumns + column);
            if (index >= faces_.size())
                continue;
            auto key = std::make_shared<platform::Button>(platform::Rect(column * cellWidth, row * cellHeight, cellWidth, cellHeight));
            key->setBackgroundColor(platform::Color::clear());
            key->titleLabel()->setFont(platform::Font::named("AppleColorEmoji", 29));
            key->setTitle(faces_[index]);
            key->setTag(static_cast<int>(index));
            key->addTarget(this, onTap, platform::TouchUpInside);
            addSubview(key);
        }
    }
}

void FacialView::selected(const platform::Button& key)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // The delete tag, 10000, lies far above the emoji indexes, so the two meanings of a tag cannot
    // meet.
    if (key.tag() == kDeleteTag)
        delegate->deleteSelected({});
    else if (key.tag() >= 0 && static_cast<size_t>(key.tag()) < faces_.size())
        delegate->selectedFacialView(faces_[static_cast<size_t>(key.tag())]);
}

void FacialView::sendAction()
{
    if (auto delegate = delegate_.lock())
        delegate->sendFace();
}
