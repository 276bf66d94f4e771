#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A 40-point row of the lesson preview: "课时N" at the left, the lesson's two lines of date and
// time at the right.
class QXLookCell : public platform::TableViewCell {
public:
    QXLookCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // number counts from 1.
    void setLesson(long number, const std::string& lesson);

    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }

    std::string typeName() const override { return "QXLookCell"; }

private:
    std::shared_ptr<platform::Label> numLab_;
    std::shared_ptr<platform::Label> dayLab_;
};
