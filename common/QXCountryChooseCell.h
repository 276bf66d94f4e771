#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the country list: the name on the left, the calling code beside it, the check
// mark at the right end and its own bottom line (the table draws none).
class QXCountryChooseCell : public platform::TableViewCell {
public:
    QXCountryChooseCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::Label>& countryName() const { return countryName_; }
    const std::shared_ptr<platform::Label>& countryNumber() const { return countryNumber_; }
    const std::shared_ptr<platform::ImageView>& img() const { return img_; }

private:
    std::shared_ptr<platform::Label> countryName_;
    std::shared_ptr<platform::Label> countryNumber_;
    std::shared_ptr<platform::ImageView> img_;
};
