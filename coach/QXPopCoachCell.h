#pragma once

#include "coach/QXPopCoachCellDelegate.h"
#include "coach/QXUserRowParts.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of a coach or venue in the popular lists: a white card 10 points below the
// row before it, with the shared user parts, and either the info text (age, sex, teaching years
// and the self-introduction on two lines) or, for a venue, its "name", one line of its
// introduction and its address. The follow button tells the delegate the row's index path.
class QXPopCoachCell : public platform::TableViewCell {
public:
    QXPopCoachCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<QXPopCoachCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }
    const platform::IndexPath& indexPath() const { return indexPath_; }

    void setDic(const platform::Json& row);
    void setXs() { parts_.setXs(); }
    // The follow button as a "绑定" button.
    void setBd();
    static double labelW(const std::string& text) { return QXUserRowParts::labelW(text); }

    const QXUserRowParts& parts() const { return parts_; }
    const std::shared_ptr<platform::Label>& infoLab() const { return infoLab_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    const std::shared_ptr<platform::ImageView>& addressImg() const { return addressImg_; }

    std::string typeName() const override { return "QXPopCoachCell"; }

private:
    void gzBut();

    std::weak_ptr<QXPopCoachCellDelegate> delegate_;
    platform::IndexPath indexPath_;
    QXUserRowParts parts_;
    std::shared_ptr<platform::Label> infoLab_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<platform::ImageView> addressImg_;
};
