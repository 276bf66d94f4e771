#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of an offline course in every course list: cover with price, free or trial
// badge, name with the offline badge, praise rate and votes, start date and daily time, level,
// places left, minutes per lesson, number of lessons and the address. Lists send setDic then
// setXs for each row.
class QXOfflineCell : public platform::TableViewCell {
public:
    QXOfflineCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Puts the offline badge after the name and the thumb before the praise rate, as measured.
    void setXs();

    // One-line width in the 14-point system font, at most what the name may take.
    static double labelW(const std::string& text);
    // Minutes between the two "HH:mm" times of "19:30至20:30"; 0 when the text is not two times.
    static int minutesOfTime(const std::string& teachingTime);

    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::ImageView>& ma1Img() const { return ma1Img_; }
    const std::shared_ptr<platform::Label>& priceLab() const { return priceLab_; }
    const std::shared_ptr<platform::Label>& mianFLab() const { return mianFLab_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& ma2Img() const { return ma2Img_; }
    const std::shared_ptr<platform::Label>& baifLab() const { return baifLab_; }
    const std::shared_ptr<platform::ImageView>& zanImgV() const { return zanImgV_; }
    const std::shared_ptr<platform::Label>& numPeoLab() const { return numPeoLab_; }
    const std::shared_ptr<platform::Label>& dayLab() const { return dayLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& stateLab() const { return stateLab_; }
    const std::shared_ptr<platform::ImageView>& stateImg() const { return stateImg_; }
    const std::shared_ptr<platform::Label>& mingeLab() const { return mingeLab_; }
    const std::shared_ptr<platform::Label>& timeNumLab() const { return timeNumLab_; }
    const std::shared_ptr<platform::Label>& keshiNumLab() const { return keshiNumLab_; }
    const std::shared_ptr<platform::Label>& weizhiLab() const { return weizhiLab_; }

    std::string typeName() const override { return "QXOfflineCell"; }

private:
    void tieCover(platform::View& card, double X);
    void tieHead(platform::View& card, double W, double X);
    void tieLines(platform::View& card, double W, double X);

    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::ImageView> ma1Img_;
    std::shared_ptr<platform::Label> priceLab_;
    std::shared_ptr<platform::Label> mianFLab_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> ma2Img_;
    std::shared_ptr<platform::Label> baifLab_;
    std::shared_ptr<platform::ImageView> zanImgV_;
    std::shared_ptr<platform::Label> numPeoLab_;
    std::shared_ptr<platform::Label> dayLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> stateLab_;
    std::shared_ptr<platform::ImageView> stateImg_;
    std::shared_ptr<platform::Label> mingeLab_;
    std::shared_ptr<platform::Label> timeNumLab_;
    std::shared_ptr<platform::Label> keshiNumLab_;
    std::shared_ptr<platform::Label> weizhiLab_;
};
