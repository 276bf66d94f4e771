#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A venue with one of its courses, in sample texts only (no list fills it yet): the venue's name,
// a picture, the course title with its free-trial and offline badges, the praise figures, the
// start date and daily time, the level, the places left, the duration, the lessons and the
// address, on a 130-point white panel 10 points below the row's top. A user fills the views and
// then calls setXs.
class QXPopVenuesCell : public platform::TableViewCell {
public:
    QXPopVenuesCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // The title as wide as its text (within its cap), the offline badge 5 points behind it, the
    // praise icon just before the right-aligned rate.
    void setXs();
    // A text's width in the 14-point system font, at most the title's cap.
    static double labelW(const std::string& text);

    const std::shared_ptr<platform::Label>& venuesLab() const { return venuesLab_; }
    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& ma1Img() const { return ma1Img_; }
    const std::shared_ptr<platform::ImageView>& ma2Img() const { return ma2Img_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& stateLab() const { return stateLab_; }
    const std::shared_ptr<platform::ImageView>& stateImg() const { return stateImg_; }
    const std::shared_ptr<platform::Label>& mingeLab() const { return mingeLab_; }
    const std::shared_ptr<platform::Label>& timeNumLab() const { return timeNumLab_; }
    const std::shared_ptr<platform::Label>& keshiNumLab() const { return keshiNumLab_; }
    const std::shared_ptr<platform::Label>& weizhiLab() const { return weizhiLab_; }
    const std::shared_ptr<platform::ImageView>& zanImgV() const { return zanImgV_; }
    const std::shared_ptr<platform::Label>& baifLab() const { return baifLab_; }
    const std::shared_ptr<platform::Label>& numPeoLab() const { return numPeoLab_; }

    std::string typeName() const override { return "QXPopVenuesCell"; }

private:
    std::shared_ptr<platform::Label> venuesLab_;
    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> ma1Img_;
    std::shared_ptr<platform::ImageView> ma2Img_;
    std::shared_ptr<platform::Label> dayLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> stateLab_;
    std::shared_ptr<platform::ImageView> stateImg_;
    std::shared_ptr<platform::Label> mingeLab_;
    std::shared_ptr<platform::Label> timeNumLab_;
    std::shared_ptr<platform::Label> keshiNumLab_;
    std::shared_ptr<platform::Label> weizhiLab_;
    std::shared_ptr<platform::ImageView> zanImgV_;
    std::shared_ptr<platform::Label> baifLab_;
    std::shared_ptr<platform::Label> numPeoLab_;
};
