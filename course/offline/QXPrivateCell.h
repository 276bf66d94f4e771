#pragma once

#include "course/offline/QXPrivateCellDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 85-point row of an appointment a coach has received: the booker's round head picture,
// the name they gave and the time they booked, and the buttons "打电话" and "发消息", which
// tell the delegate the row's index path.
class QXPrivateCell : public platform::TableViewCell {
public:
    QXPrivateCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<QXPrivateCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    void setDic(const platform::Json& row);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::Button>& phoneBut() const { return phoneBut_; }
    const std::shared_ptr<platform::Button>& msgBut() const { return msgBut_; }

private:
    std::shared_ptr<platform::Button> button(double x, const std::string& title, void (QXPrivateCellDelegate::*tell)(const platform::IndexPath&));

    std::weak_ptr<QXPrivateCellDelegate> delegate_;
    platform::IndexPath indexPath_;
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::Button> phoneBut_;
    std::shared_ptr<platform::Button> msgBut_;
};
