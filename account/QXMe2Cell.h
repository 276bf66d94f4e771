#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A 44-point menu row of the me page (and of the certification list): icon, title and a
// right-hand side that setType picks: 0 the arrow, 1 the arrow with the red "充值" badge, 2 a text
// (bbLab) without arrow. isRzL is the certified-state label only the certification list shows.
class QXMe2Cell : public platform::TableViewCell {
public:
    QXMe2Cell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Any other value leaves the right-hand side as it was.
    void setType(long type);

    const std::shared_ptr<platform::ImageView>& img() const { return img_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& rightImg() const { return rightImg_; }
    const std::shared_ptr<platform::Label>& czLab() const { return czLab_; }
    const std::shared_ptr<platform::Label>& bbLab() const { return bbLab_; }
    const std::shared_ptr<platform::Label>& isRzL() const { return isRzL_; }

    // "1.0 版" with the bundle's short version: the about row's text.
    static std::string versionText();

    std::string typeName() const override { return "QXMe2Cell"; }

private:
    std::shared_ptr<platform::ImageView> img_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> rightImg_;
    std::shared_ptr<platform::Label> czLab_;
    std::shared_ptr<platform::Label> bbLab_;
    std::shared_ptr<platform::Label> isRzL_;
};
