#pragma once

#include "social/QXFoundHotCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// A hot category of the discover list: its icon and title, a more button, and up to four item
// pictures in a row; coaches and venues show as ringed circles, the other items as squares.
// Lists send setParity then setIndex for every row the cell shows.
class QXFoundHotCell : public platform::TableViewCell {
public:
    static constexpr int kItems = 4;
    static constexpr int kFirstButtonTag = 1000;
    static constexpr int kFirstPictureTag = 1100;
    static constexpr int kFirstRingTag = 2000;

    QXFoundHotCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Title and icon of the category (other categories keep the ones shown), and the items' pictures.
    void setIndexToArr(int hostId, const platform::Json& items);
    // Odd rows are white, even ones the list's grey; people are circles in rings.
    void setParityToPeople(bool odd, bool people);
    void onClick(platform::Button& sender);
    void onBu();

    std::shared_ptr<QXFoundHotCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXFoundHotCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }

    const std::shared_ptr<platform::ImageView>& img() const { return img_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::View>& bView() const { return bView_; }
    std::shared_ptr<platform::View> ring(int index);
    std::shared_ptr<platform::ImageView> picture(int index);
    std::shared_ptr<platform::Button> button(int index);

    std::string typeName() const override { return "QXFoundHotCell"; }

private:
    void tieItem(int index, double W);

    std::weak_ptr<QXFoundHotCellDelegate> delegate_;
    platform::IndexPath indexPath_{0, 0};
    std::shared_ptr<platform::ImageView> img_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::View> bView_;
};
