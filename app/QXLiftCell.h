#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of the drawer: icon, title, and the highlight that marks the row tapped last.
class QXLiftCell : public platform::TableViewCell {
public:
    QXLiftCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& imgV() const { return imgV_; }
    const std::shared_ptr<platform::View>& bView() const { return bView_; }

    std::string typeName() const override { return "QXLiftCell"; }

private:
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> imgV_;
    std::shared_ptr<platform::View> bView_;
};
