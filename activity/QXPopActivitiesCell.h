#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of an activity in the activity lists: the cover with the price or the free
// tag, the name with the activity badge, the date, the places left, the time and the place.
// Lists send setDic then setXs for each row.
class QXPopActivitiesCell : public platform::TableViewCell {
public:
    QXPopActivitiesCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Fits the name to its text and puts the badge 5 points after it.
    void setXs();
    // One-line width in the 14-point system font, at most what the name may take.
    static double labelW(const std::string& text);

    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::Label>& priceLab() const { return priceLab_; }
    const std::shared_ptr<platform::Label>& mianFLab() const { return mianFLab_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& hdImg() const { return hdImg_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }
    const std::shared_ptr<platform::Label>& mingeLab() const { return mingeLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }

    std::string typeName() const override { return "QXPopActivitiesCell"; }

private:
    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::Label> priceLab_;
    std::shared_ptr<platform::Label> mianFLab_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> hdImg_;
    std::shared_ptr<platform::Label> dayLab_;
    std::shared_ptr<platform::Label> mingeLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> addressLab_;
};
