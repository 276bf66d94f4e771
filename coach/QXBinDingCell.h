#pragma once

#include "coach/QXBinDingCellDelegate.h"
#include "coach/QXUserRowParts.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of a user of any type (students, fans, follows, a home page's bound users):
// the shared user parts 5 points lower than the coach row's, the info text, the address with its
// icon, the bound mark and "解除绑定". The list chooses what shows: setremBut takes the unbind
// part away, setNum the parts a user type has. Both buttons tell the delegate the index path.
class QXBinDingCell : public platform::TableViewCell {
public:
    static constexpr int kUnbindTag = 3324;
    static constexpr int kLocationTag = 3325;
    static constexpr int kBoundMarkTag = 3326;
    static constexpr int kRingTag = 3327;

    QXBinDingCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<QXBinDingCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }
    const platform::IndexPath& indexPath() const { return indexPath_; }

    void setDic(const platform::Json& row);
    void setXs() { parts_.setXs(); }
    void setremBut();
    // 2 venue, 1 coach, 0 person; any other type shows what a new row shows.
    void setNum(int type);

    const QXUserRowParts& parts() const { return parts_; }
    const std::shared_ptr<platform::Label>& infoLab() const { return infoLab_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }

    std::string typeName() const override { return "QXBinDingCell"; }

private:
    void tell(void (QXBinDingCellDelegate::*method)(const platform::IndexPath&));
    void showParts(bool figures, bool badge, bool address, platform::Rect info);

    std::weak_ptr<QXBinDingCellDelegate> delegate_;
    platform::IndexPath indexPath_;
    std::shared_ptr<platform::View> panel_;
    QXUserRowParts parts_;
    std::shared_ptr<platform::Label> infoLab_;
    std::shared_ptr<platform::Label> addressLab_;
};
