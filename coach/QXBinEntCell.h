#pragma once

#include "coach/QXBinEntCellDelegate.h"
#include "coach/QXUserRowParts.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of a venue a coach is bound to, with its sample texts only: the bound mark,
// the venue's picture and name, the follow button, the address, one line of info, the praise
// figures and "解除绑定". Both buttons tell the delegate the index path.
class QXBinEntCell : public platform::TableViewCell {
public:
    static constexpr int kUnbindTag = 3334;

    QXBinEntCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<QXBinEntCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    // The praise icon just before the praise text.
    void setXs();

    const QXUserRowParts& parts() const { return parts_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    const std::shared_ptr<platform::Label>& infoLab() const { return infoLab_; }

    std::string typeName() const override { return "QXBinEntCell"; }

private:
    void tell(void (QXBinEntCellDelegate::*method)(const platform::IndexPath&));

    std::weak_ptr<QXBinEntCellDelegate> delegate_;
    platform::IndexPath indexPath_;
    QXUserRowParts parts_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<platform::Label> infoLab_;
};
