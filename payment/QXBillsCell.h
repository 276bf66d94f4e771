#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One record of the running record, 70 points high: what it was and when at the left, the
// signed amount and the balance after it at the right. The bills screen fills the labels.
class QXBillsCell : public platform::TableViewCell {
public:
    QXBillsCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& numLabel() const { return numLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& yeLabel() const { return yeLabel_; }

    std::string typeName() const override { return "QXBillsCell"; }

private:
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::Label> numLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> yeLabel_;
};
