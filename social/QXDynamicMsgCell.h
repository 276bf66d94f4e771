#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One personal news on the messages tab: its title with a red dot after it while unread, its
// text over up to two lines, and how long ago at the right. 70 points high.
class QXDynamicMsgCell : public platform::TableViewCell {
public:
    QXDynamicMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Puts the dot 5 points after the title's text, the title counted at most the width less 160.
    void setXs();

    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::ImageView>& isNew() const { return isNew_; }

    std::string typeName() const override { return "QXDynamicMsgCell"; }

private:
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::ImageView> isNew_;
};
