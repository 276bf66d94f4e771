#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A group conversation row built as the conversation row is ("教练群", a digest, a time, a new
// dot); no screen shows one.
class QXQunMsgCell : public platform::TableViewCell {
public:
    QXQunMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::ImageView>& isNew() const { return isNew_; }

    std::string typeName() const override { return "QXQunMsgCell"; }

private:
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::ImageView> isNew_;
};
