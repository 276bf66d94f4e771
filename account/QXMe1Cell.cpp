/*
 * Builds the me page's header once from fixed frames, then refills the same views from the stored
 * user info. The constructor lays down a white panel and adds the top block, the separators, the
 * counts row and the balances row with sample texts; setTypeNum later replaces those texts and
 * moves or hides views by user type. The views of the two rows are found again by tag, so a tag
 * given while building must match the one looked up later. A tap goes from its button through
 * onClick to the delegate as a number from 1 to 7.
 */
#include "account/QXMe1Cell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <array>

using platform::Json;
using platform::Rect;

namespace {

// The label is returned unattached: callers set alignment, tag or text and add it to the panel
// themselves.
std::shared_ptr<platform::Label> makeLabel(Rect frame, double fontSize, const std::string& colour)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextColor(QXData::readStr(colour));
    return label;
}

// Must equal, byte for byte, the start of the coupon format in setTypeNum, because the amount is
// cut out by skipping this many bytes.
const char* const kCouponPrefix = "Vellin券:";

} // namespace

// Wiring waits until make_shared has returned, because weak_from_this yields an empty pointer
// inside the constructor and every tap would then be dropped.
std::shared_ptr<QXMe1Cell> QXMe1Cell::initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<QXMe1Cell>(style, reuseIdentifier);
    cell->connectButtons();
    return cell;
}

// The panel has to exist before the add methods run, since they all attach their views to it. Its
// height of 200 is the row height the me page gives section 0.
QXMe1Cell::QXMe1Cell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(platform::Color::clear());
    panel_ = std::make_shared<platform::View>(Rect(0, 0, QXMakeView::screenWidth(), 200));
    panel_->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(panel_);

    addTopBlock();
    addSeparators();
    addCountsRow();
    addBalancesRow();
}

// Positions here suit no single user type: the address line and the profile text overlap until
// setTypeNum hides one or moves the other.
void QXMe1Cell::addTopBlock()
{
    const double W = QXMakeView::screenWidth();
    auto ring = std::make_shared<platform::View>(Rect(15, 15, 62, 62));
    ring->setBackgroundColor(platform::Color::clear());
    ring->layer().cornerRadius = 31;
    ring->layer().borderWidth = 1;
    ring->layer().borderColor = QXData::readStr("24C3BE");
    ring->layer().masksToBounds = true;
    panel_->addSubview(ring);

    // Concentric with the ring: 16 + 30 and 15 + 31 both put the centre at 46. The image's own
    // white border therefore lies directly inside the coloured one.
    headImg_ = std::make_shared<platform::ImageView>(Rect(16, 16, 60, 60));
    headImg_->layer().cornerRadius = 30;
    headImg_->layer().borderWidth = 1;
    headImg_->layer().borderColor = platform::Color::whiteColor();
    headImg_->layer().masksToBounds = true;
    panel_->addSubview(headImg_);

    nameLab_ = makeLabel(Rect(88, 10, W - 130, 15), 14, "24C3BE");
    nameLab_->setText("姓名");
    panel_->addSubview(nameLab_);

    // addButton has already given it the see-through backgrounds, so both the normal and the
    // highlighted image are replaced here.
    auto preview = addButton(kPreviewTag, Rect(88, 27, 80, 20));
    preview->setTitle("预览主页");
    preview->titleLabel()->setFont(platform::Font::systemFont(13));
    preview->setTitleColor(platform::Color::whiteColor());
    preview->setTitleColor(platform::Color::blackColor().withAlpha(0.5), platform::ControlStateHighlighted);
    preview->setBackgroundImage(QXData::colorImage(QXData::readStr("24C3BE")));
    preview->setBackgroundImage(QXData::colorImage(QXData::readStr("198985")), platform::ControlStateHighlighted);
    preview->layer().cornerRadius = 3;
    preview->layer().masksToBounds = true;

    addressImg_ = std::make_shared<platform::ImageView>(Rect(88, 52, 6.4, 8.8));
    addressImg_->setImage(platform::Image::named("location_icon_small"));
    panel_->addSubview(addressImg_);
    addressLab_ = makeLabel(Rect(98, 52, W - 98, 10), 10, "888888");
    panel_->addSubview(addressLab_);

    // Zero lines means no limit, which the text needs because setTypeNum puts a line break before
    // the signature for persons and coaches.
    contLab_ = makeLabel(Rect(88, 50, W - 103, 30), 10, "888888");
    contLab_->setNumberOfLines(0);
    panel_->addSubview(contLab_);

    baifLab_ = makeLabel(Rect(W - 90, 5, 80, 22), 22, "FF0000");
    baifLab_->setTextAlignment(platform::TextAlignment::Right);
    baifLab_->setText("100%");
    panel_->addSubview(baifLab_);

    // Its centre is at 10.2 + 5.8 = 16, level with the percentage label at 5 + 11. setTypeNum
    // recomputes x but keeps this y.
    zanImgV_ = std::make_shared<platform::ImageView>(Rect(W - 60, 10.2, 11.6, 11.6));
    zanImgV_->setImage(platform::Image::named("vote_like_icon"));
    panel_->addSubview(zanImgV_);

    numPeoLab_ = makeLabel(Rect(W - 95, 30, 80, 15), 11, "555555");
    numPeoLab_->setTextAlignment(platform::TextAlignment::Right);
    numPeoLab_->setText("130人投票");
    panel_->addSubview(numPeoLab_);
}

// The horizontal lines at 100 and 150 open the counts and balances rows, and each gets two
// vertical lines at the thirds of the width.
void QXMe1Cell::addSeparators()
{
    const double W = QXMakeView::screenWidth();
    auto line = [this](Rect frame, int tag) {
        auto view = std::make_shared<platform::View>(frame);
        view->setBackgroundColor(QXData::readStr("CCCCCC"));
        view->setTag(tag);
        panel_->addSubview(view);
    };
    for (double y : {100.0, 150.0}) {
        line(Rect(0, y, W, 0.5), 0);
        // Just the lower pair of vertical lines is tagged, as layOutBalances has to find and move
        // them; the others stay put and share tag 0.
        const bool balances = y == 150;
        line(Rect(W / 3, y, 0.5, 50), balances ? kBalanceLineTag : 0);
        line(Rect(2 * W / 3, y, 0.5, 50), balances ? kBalanceLineTag + 1 : 0);
    }
}

// Builds three equal columns. The count's sample "123" and the first caption are overwritten by
// setTypeNum.
void QXMe1Cell::addCountsRow()
{
    static const std::array<const char*, 3> captions = {"展示", "粉丝", "关注"};
    static const std::array<const char*, 3> icons = {"video", "fans", "follow"};
    const float third = static_cast<float>(QXMakeView::screenWidth()) / 3;
    // Left margin inside a column for icon and caption. On a 375-point screen a column is 125 wide
    // and c is 45, so the icon covers 42 to 60 and the 30-point caption starts exactly at 60.
    const float c = (third - 35) / 2;
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i) * third;
        auto count = makeLabel(Rect(x, 105, third, 20), 15, "555555");
        count->setTag(kCountTag + i);
        count->setTextAlignment(platform::TextAlignment::Center);
        count->setText("123");
        panel_->addSubview(count);

        auto caption = makeLabel(Rect(x + c + 15, 125, 30, 20), 12, "555555");
        caption->setTag(kCaptionTag + i);
        caption->setBackgroundColor(platform::Color::clear());
        caption->setText(captions[i]);
        panel_->addSubview(caption);

        auto icon = std::make_shared<platform::ImageView>(Rect(x + c - 3, 126, 18, 18));
        icon->setTag(kIconTag + i);
        icon->setImage(platform::Image::named(std::string(icons[i]) + "_off"));
        // Shown while the image view is highlighted; setTypeNum does that for the first icon of a
        // venue.
        icon->setHighlightedImage(platform::Image::named(std::string(icons[i]) + "_on"));
        panel_->addSubview(icon);

        // Added after the column's texts and icon so that it covers the whole column, takes the
        // tap and lays its pressed tint over them.
        addButton(kCountButtonTag + i, Rect(x, 100, third, 50));
    }
}

// Starts with three cells, the layout of a person; layOutBalances turns it into two for the other
// types. Label and button share one frame and have to be moved together.
void QXMe1Cell::addBalancesRow()
{
    static const std::array<const char*, 3> texts = {"每日签到", "Vellin券：¥100.00", "学分：0"};
    const float third = static_cast<float>(QXMakeView::screenWidth()) / 3;
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i) * third;
        auto label = makeLabel(Rect(x, 150, third, 50), 13, "555555");
        label->setTag(kBalanceTag + i);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(texts[i]);
        panel_->addSubview(label);
        addButton(kBalanceButtonTag + i, Rect(x, 150, third, 50));
    }
}

// Creates a button without an action: connectButtons attaches that by tag, so a new tag must fall
// inside the range it walks.
std::shared_ptr<platform::Button> QXMe1Cell::addButton(int tag, Rect frame)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTag(tag);
    // The counts and balances buttons are see-through and only darken while pressed.
    button->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                               platform::ControlStateHighlighted);
    panel_->addSubview(button);
    return button;
}

// Walks the seven consecutive tags 33111 to 33117: preview, three counts, three balances. A gap in
// the numbering would make the lookup return null and the call on it fail.
void QXMe1Cell::connectButtons()
{
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    for (int tag = kPreviewTag; tag <= kBalanceButtonTag + 2; ++tag) {
        // The handler holds the cell weakly. The cell owns the panel and, through it, the buttons,
        // so a strong pointer stored in them would form a cycle and keep the cell alive.
        tagged<platform::Button>(tag)->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::static_pointer_cast<QXMe1Cell>(weakSelf.lock()))
                self->onClick(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
    }
}

// Subtracting 33110 maps the tags to the delegate's numbers: 33111 becomes 1, 33114 becomes 4 and
// 33117 becomes 7. Without a living delegate the tap is ignored.
void QXMe1Cell::onClick(platform::Button& sender)
{
    if (auto target = delegate())
        target->onClickTag(sender.tag() - 33110);
}

// The font size has to match baifLab's, as the result places the praise icon. With a 320-point
// screen and a text 50 wide, the icon runs from 240 to 251.6 and the right-aligned text starts at
// 260. The cap keeps a very long text from pushing the icon further left.
double QXMe1Cell::labelW1(const std::string& text)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(22)), 100.0);
}

template <class T>
std::shared_ptr<T> QXMe1Cell::tagged(int tag) const
{
    // Null when no view has the tag or it is of another class. Callers use the result unchecked,
    // so they depend on the builders having run with the same tags.
    return std::dynamic_pointer_cast<T>(panel_->viewWithTag(tag));
}

// Works in two stages: texts common to all types first, then the layout and texts that depend on
// the type. The cell may have shown another type before, so the second stage sets both the hidden
// and the visible case explicitly.
void QXMe1Cell::setTypeNum(int typeNum)
{
    const Json info = platform::UserDefaults::standardUserDefaults().dictionaryForKey("QX_userinfo");
    // Captures info by reference and returns a reference, so both are for use within this call
    // alone.
    auto value = [&info](const char* key) -> const Json& { return platform::valueForKey(info, key); };

    nameLab_->setText(platform::stringValue(value(typeNum == 2 ? "name" : "nickname")));
    platform::ImageCache::setImageWithURL(*headImg_, platform::stringValue(value("headUrl")),
                                          platform::Image::named("qx_head"));
    contLab_->setText(platform::stringValue(value("sign")));
    // Rounds to a whole number and adds the sign without scaling: 97.6 reads "98%".
    baifLab_->setText(platform::format("%.0f%%", platform::floatValue(value("praiseNum"))));
    numPeoLab_->setText(platform::format("%@人投票", value("numberOf")));
    addressLab_->setText(platform::stringValue(value("address")));
    auto coupon = tagged<platform::Label>(kBalanceTag + 1);
    // Set as plain text here and split into two colours at the end. The text before the amount has
    // to stay identical to kCouponPrefix.
    coupon->setText(QXMoney::fromJson(value("coin")).format("Vellin券:￥%.1f"));
    // An unknown type stops here, before any frame, visibility or colour is touched, and leaves
    // the coupon text without its two colours.
    if (typeNum < 0 || typeNum > 2)
        return;

    const bool person = typeNum == 0;
    const bool venue = typeNum == 2;
    layOutBalances(typeNum);

    auto firstIcon = tagged<platform::ImageView>(kIconTag);
    // A venue gets the "_on" icon and the accent colour on its first column; persons and coaches
    // get the grey look back.
    firstIcon->setHighlighted(venue);
    auto firstCaption = tagged<platform::Label>(kCaptionTag);
    firstCaption->setText(person ? "展示" : "视频");
    const platform::Color firstColour = QXData::readStr(venue ? "24C3BE" : "555555");
    firstCaption->setTextColor(firstColour);
    auto firstCount = tagged<platform::Label>(kCountTag);
    firstCount->setTextColor(firstColour);

    const double W = QXMakeView::screenWidth();
    // Only 2 reads as 女; any other number gives 男.
    const std::string sex = platform::intValue(value("sex")) == 2 ? "女" : "男";
    if (venue) {
        // The venue's signature moves below the address line, which ends at 62, and keeps the text
        // already set above.
        contLab_->setFrame(Rect(88, 65, W - 103, 15));
    } else {
        contLab_->setFrame(Rect(88, 50, W - 103, 30));
        // Replaces the bare signature. A person aged 25 with sex 1 reads "年龄25     男" and the
        // signature on the next line; a coach has the years of teaching after the sex instead of
        // the label in front.
        contLab_->setText(person ? platform::format("年龄%@     %@\n%@", value("age"), sex, value("sign"))
                                 : platform::format("%@     %@    执教%@年\n%@", value("age"), sex, value("years"),
                                                    value("sign")));
    }
    addressImg_->setHidden(!venue);
    addressLab_->setHidden(!venue);
    baifLab_->setHidden(person);
    zanImgV_->setHidden(person);
    numPeoLab_->setHidden(person);

    // Follows the caption chosen above, and agrees with the screen the me page opens for button 2:
    // shows for a person, videos otherwise.
    firstCount->setText(platform::format("%@", value(person ? "showNum" : "videoNum")));
    tagged<platform::Label>(kCountTag + 1)->setText(platform::format("%@", value("fans")));
    tagged<platform::Label>(kCountTag + 2)->setText(platform::format("%@", value("focus")));
    const std::string third =
        person ? platform::format("学分：%@", value("credits")) : platform::format("学员：%@", value("peopleNum"));
    tagged<platform::Label>(kBalanceTag + 2)->setText(third);

    // The amount stands out from its prefix.
    const std::string couponText = coupon->text();
    const std::string prefix = kCouponPrefix;
    platform::AttributedText styled;
    styled.runs.resize(2);
    styled.runs[0].text = prefix;
    styled.runs[0].color = QXData::readStr("555555");
    // The offset counts bytes, not characters, which works because the text begins with the very
    // same bytes. A text shorter than the prefix would make substr throw.
    styled.runs[1].text = couponText.substr(prefix.size());
    styled.runs[1].color = QXData::readStr("24C3BE");
    coupon->setAttributedText(styled);

    // The praise icon sits just left of the percentage, however wide it reads.
    zanImgV_->setFrame(Rect(W - labelW1(baifLab_->text()) - 30, zanImgV_->frame().y(), 11.6, 11.6));
}

// On a 360-point screen a person's coupon and credits cells start at 120 and 240, each 120 wide;
// for the other types they start at 0 and 180, each 180 wide.
void QXMe1Cell::layOutBalances(int typeNum)
{
    const double W = QXMakeView::screenWidth();
    const bool person = typeNum == 0;
    // A person has three balances cells; coaches and venues have two of half width, without the
    // daily sign-in.
    const Rect coupon = person ? Rect(W / 3, 150, W / 3, 50) : Rect(0, 150, W / 2, 50);
    const Rect third = person ? Rect(2 * W / 3, 150, W / 3, 50) : Rect(W / 2, 150, W / 2, 50);
    // Hiding the label alone would leave an invisible button reacting to taps beneath the coupon
    // cell, so its button is hidden with it.
    panel_->viewWithTag(kBalanceTag)->setHidden(!person);
    panel_->viewWithTag(kBalanceButtonTag)->setHidden(!person);
    panel_->viewWithTag(kBalanceTag + 1)->setFrame(coupon);
    panel_->viewWithTag(kBalanceButtonTag + 1)->setFrame(coupon);
    panel_->viewWithTag(kBalanceTag + 2)->setFrame(third);
    panel_->viewWithTag(kBalanceButtonTag + 2)->setFrame(third);
    // The first line always marks the left edge of a cell: the coupon's for a person, the last
    // one's for the others.
    panel_->viewWithTag(kBalanceLineTag)->setFrame(Rect(person ? W / 3 : W / 2, 150, 0.5, 50));
    auto secondLine = panel_->viewWithTag(kBalanceLineTag + 1);
    secondLine->setHidden(!person);
    if (person)
        secondLine->setFrame(Rect(2 * W / 3, 150, 0.5, 50));
}
