#pragma once

#include "account/QXMe1CellDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The me page's 200-point header: head image, name, profile line, praise and votes, the counts
// row (shows or videos, fans, follows) and the balances row (daily sign-in, coupon balance,
// credits or students), laid out per user type from the current user's QX_userinfo.
// The counts, captions, icons, balances, buttons and balance separators are reached by tag.
class QXMe1Cell : public platform::TableViewCell {
public:
    static constexpr int kPreviewTag = 33111;
    static constexpr int kCountTag = 20000;       // + column 0..2
    static constexpr int kCaptionTag = 20010;     // + column
    static constexpr int kIconTag = 20020;        // + column
    static constexpr int kCountButtonTag = 33112; // + column
    static constexpr int kBalanceTag = 20030;     // + cell 0..2
    static constexpr int kBalanceButtonTag = 33115;
    static constexpr int kBalanceLineTag = 12310; // + 0 (at W/3) or 1 (at 2W/3)

    // The cell with its buttons wired to onClick; the constructor alone builds the views only.
    static std::shared_ptr<QXMe1Cell> initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier);
    QXMe1Cell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<QXMe1CellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXMe1CellDelegate> delegate) { delegate_ = std::move(delegate); }

    // Fills and lays the cell out for the user type (0 person, 1 coach, 2 venue) from
    // QX_userinfo as stored now; another type fills the common texts and keeps the layout.
    void setTypeNum(int typeNum);
    void onClick(platform::Button& sender);
    // The width of the text in the 22-point system font, at most 100.
    static double labelW1(const std::string& text);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::ImageView>& addressImg() const { return addressImg_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    const std::shared_ptr<platform::ImageView>& zanImgV() const { return zanImgV_; }
    const std::shared_ptr<platform::Label>& baifLab() const { return baifLab_; }
    const std::shared_ptr<platform::Label>& numPeoLab() const { return numPeoLab_; }

    std::string typeName() const override { return "QXMe1Cell"; }

private:
    void addTopBlock();
    void addSeparators();
    void addCountsRow();
    void addBalancesRow();
    std::shared_ptr<platform::Button> addButton(int tag, platform::Rect frame);
    void connectButtons();
    void layOutBalances(int typeNum);
    template <class T>
    std::shared_ptr<T> tagged(int tag) const;

    std::weak_ptr<QXMe1CellDelegate> delegate_;
    std::shared_ptr<platform::View> panel_;
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::ImageView> addressImg_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<platform::ImageView> zanImgV_;
    std::shared_ptr<platform::Label> baifLab_;
    std::shared_ptr<platform::Label> numPeoLab_;
};
