#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 380-point card of a joined activity: the header "参与活动", the cover with the price tag,
// the place, then the name, date, places left and time beside a circle with the number of people
// who joined. Lists send setDic then setXs for each row.
class QXParInActCell : public platform::TableViewCell {
public:
    QXParInActCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Fits the price tag to its text, 10 points wider.
    void setXs();
    // One-line width in the 14-point system font, at most the screen width less 40.
    static double labelW(const std::string& text);

    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::Label>& picLab() const { return picLab_; }
    const std::shared_ptr<platform::Label>& addressLab() const { return addressLab_; }
    const std::shared_ptr<platform::Label>& actNameLab() const { return actNameLab_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }
    const std::shared_ptr<platform::Label>& mingeLab() const { return mingeLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }

    std::string typeName() const override { return "QXParInActCell"; }

private:
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::Label> picLab_;
    std::shared_ptr<platform::Label> addressLab_;
    std::shared_ptr<platform::Label> actNameLab_;
    std::shared_ptr<platform::Label> dayLab_;
    std::shared_ptr<platform::Label> mingeLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> numLab_;
};
