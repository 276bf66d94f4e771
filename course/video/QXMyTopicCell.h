#pragma once

#include "common/CircleProgressView.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 330-point card of a joined course in my courses, video or offline alike: the cover across
// the width with the price or free badge and the trial badge, the new ribbon, the name with a
// dustbin picture after it, level, duration, lesson count, and a ring of the lessons watched with
// "watched/lessons" under "完成度". The list sends setDic then setXs for each row.
class QXMyTopicCell : public platform::TableViewCell {
public:
    QXMyTopicCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Colours the progress text, fills the ring and fits the name with its dustbin after it.
    void setXs();
    // One-line width in the 15-point system font, at most the screen width less 110.
    static double labelW(const std::string& text);

    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::ImageView>& xinImg() const { return xinImg_; }
    const std::shared_ptr<platform::Label>& priceLab() const { return priceLab_; }
    const std::shared_ptr<platform::Label>& mianFLab() const { return mianFLab_; }
    const std::shared_ptr<platform::ImageView>& ma1Img() const { return ma1Img_; }
    const std::shared_ptr<CircleProgressView>& cir() const { return cir_; }
    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& naImg() const { return naImg_; }
    const std::shared_ptr<platform::Label>& stateLab() const { return stateLab_; }
    const std::shared_ptr<platform::ImageView>& stateImg() const { return stateImg_; }
    const std::shared_ptr<platform::Label>& leiLab() const { return leiLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& num1Lab() const { return num1Lab_; }

    std::string typeName() const override { return "QXMyTopicCell"; }

private:
    void tieCover(platform::View& panel, double W);
    void tieTexts(platform::View& panel, double W);
    void tieRing(platform::View& panel, double W);

    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::ImageView> xinImg_;
    std::shared_ptr<platform::Label> priceLab_;
    std::shared_ptr<platform::Label> mianFLab_;
    std::shared_ptr<platform::ImageView> ma1Img_;
    std::shared_ptr<CircleProgressView> cir_;
    std::shared_ptr<platform::Label> numLab_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> naImg_;
    std::shared_ptr<platform::Label> stateLab_;
    std::shared_ptr<platform::ImageView> stateImg_;
    std::shared_ptr<platform::Label> leiLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> num1Lab_;
};
