#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 60-point row of one lesson, in lesson management and in my videos: the cover with the play
// mark, the lesson's name and its publishing time.
class QXClassCell : public platform::TableViewCell {
public:
    QXClassCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // "time" as a date, "name", and the cover from "imgUrl" (black until it has loaded).
    void setDic(const platform::Json& lesson);
    // Whole seconds since 1970 as "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static std::string time(const std::string& seconds);

    const std::shared_ptr<platform::ImageView>& img() const { return img_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }

    std::string typeName() const override { return "QXClassCell"; }

private:
    std::shared_ptr<platform::ImageView> img_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> timeLab_;
};
