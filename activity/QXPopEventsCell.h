#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of a competition event: the picture, the name with the competition badge,
// the time left as the server words it, the number of entrants and the awards date. The row runs
// no count-down of its own. Lists send setDic then setXs for each row.
class QXPopEventsCell : public platform::TableViewCell {
public:
    QXPopEventsCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Fits the name to its text and puts the badge 5 points after it.
    void setXs();
    // One-line width in the 14-point system font, at most what the name may take.
    static double labelW(const std::string& text);

    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& badge() const { return badge_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }

    std::string typeName() const override { return "QXPopEventsCell"; }

private:
    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> badge_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> numLab_;
    std::shared_ptr<platform::Label> dayLab_;
};
