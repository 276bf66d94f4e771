#include "common/QXChoose.h"

#include "common/QXData.h"
#include "common/QXSheetSlot.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

QXSheetSlot slot;

constexpr double kRowHeight = 44;

} // namespace

QXChoose::QXChoose(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXChoose> QXChoose::share()
{
    auto choose = std::make_shared<QXChoose>(platform::Screen::main().bounds());
    slot.open(choose);
    return choose;
}

std::shared_ptr<QXChoose> QXChoose::current() { return slot.current<QXChoose>(); }

void QXChoose::addTitleAndToIndex(const std::vector<std::string>& titles, std::weak_ptr<QXChooseDelegate> delegate,
                                  std::int64_t index)
{
    delegate_ = std::move(delegate);
    setTag(static_cast<int>(index));

    const platform::Rect screen = platform::Screen::main().bounds();
    const double height = titles.size() * kRowHeight + 80;
    sheet_ = std::make_shared<platform::View>(platform::Rect(0, screen.height() - height, screen.width(), height));
    sheet_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(sheet_);
    addLine(0);
    for (size_t i = 0; i < titles.size(); ++i)
        addOption(static_cast<int>(i), titles[i]);
    addCancel(titles.size() * kRowHeight + 17.5);
}

void QXChoose::addLine(double y)
{
    auto line = std::make_shared<platform::View>(platform::Rect(0, y, sheet_->frame().width(), 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    sheet_->addSubview(line);
}

void QXChoose::addOption(int index, const std::string& title)
{
    const double W = sheet_->frame().width();
    auto option = std::make_shared<platform::Button>(platform::Rect(0, index * kRowHeight, W, kRowHeight));
    option->setTag(index + 1);
    option->setTitle(title);
    option->setTitleColor(QXData::readStr("737373"), platform::ControlStateNormal);
    option->setTitleColor(QXData::readStr("737373").withAlpha(0.5), platform::ControlStateHighlighted);
    option->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    option->addTarget(this, [weakSelf](platform::Control& sender) {
        if (auto self = std::static_pointer_cast<QXChoose>(weakSelf.lock()))
            self->onClick(static_cast<platform::Button&>(sender));
    }, platform::TouchUpInside);
    sheet_->addSubview(option);
    addLine(index * kRowHeight + 43.5);
}

void QXChoose::addCancel(double y)
{
    const double W = sheet_->frame().width();
    auto cancelButton = std::make_shared<platform::Button>(platform::Rect(20, y, W - 40, 45));
    cancelButton->setTag(kCancelTag);
    cancelButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    cancelButton->setTitle("取消");
    cancelButton->titleLabel()->setFont(platform::Font::systemFont(18));
    cancelButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    cancelButton->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    cancelButton->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXChoose>(weakSelf.lock()))
            self->cancel();
    }, platform::TouchUpInside);
    sheet_->addSubview(cancelButton);
}

void QXChoose::onClick(platform::Button& sender)
{
    // The screen underneath may have gone while the sheet was up; then no one is told.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToOnClickTagOnChoose())
        delegate->onClickTagOnChoose(sender.tag(), *this);
    cancel();
}

void QXChoose::cancel() { slot.close(); }
