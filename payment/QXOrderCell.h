#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One order a coach or venue received, 80 points high: the buyer's round head picture and
// name, when it was made, and what was bought.
class QXOrderCell : public platform::TableViewCell {
public:
    QXOrderCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& order);
    // Whole seconds since 1970 as "yyyy-MM-dd HH:mm" in the device's time zone.
    static std::string time(const std::string& seconds);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }

    std::string typeName() const override { return "QXOrderCell"; }

private:
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> contLab_;
};
