#pragma once

#include "course/video/QXMostPopCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The 110-point row of a video course in every course list: cover with price or free badge,
// name with the online badge, level, duration, lesson count, praise rate and votes. Lists send
// setDic then setXs for each row; a list that offers the row menu also sets the delegate and
// index path and calls showDetView.
class QXMostPopCell : public platform::TableViewCell {
public:
    QXMostPopCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setDic(const platform::Json& row);
    // Fits the name, the badge after it and the praise icon to the texts setDic put in.
    void setXs();
    void showDetView();
    void showDet();

    // One-line width in the 15-point (labelW) or 14-point (labelW1) system font, at most 100.
    static double labelW(const std::string& text);
    static double labelW1(const std::string& text);

    std::shared_ptr<QXMostPopCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXMostPopCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }

    const std::shared_ptr<platform::ImageView>& img() const { return img_; }
    const std::shared_ptr<platform::ImageView>& spImg() const { return spImg_; }
    const std::shared_ptr<platform::Button>& showDetBut() const { return showDetBut_; }
    const std::shared_ptr<platform::Label>& priceLab() const { return priceLab_; }
    const std::shared_ptr<platform::Label>& mianFLab() const { return mianFLab_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& categoryLab() const { return categoryLab_; }
    const std::shared_ptr<platform::Label>& stateLab() const { return stateLab_; }
    const std::shared_ptr<platform::ImageView>& stateImg() const { return stateImg_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }
    const std::shared_ptr<platform::ImageView>& zanImgV() const { return zanImgV_; }
    const std::shared_ptr<platform::Label>& baifLab() const { return baifLab_; }
    const std::shared_ptr<platform::Label>& numPeoLab() const { return numPeoLab_; }

    std::string typeName() const override { return "QXMostPopCell"; }

private:
    void tieCover(platform::View& panel, double W);
    void tieTexts(platform::View& panel, double W);

    std::weak_ptr<QXMostPopCellDelegate> delegate_;
    platform::IndexPath indexPath_{0, 0};
    std::shared_ptr<platform::ImageView> img_;
    std::shared_ptr<platform::ImageView> spImg_;
    std::shared_ptr<platform::Button> showDetBut_;
    std::shared_ptr<platform::Label> priceLab_;
    std::shared_ptr<platform::Label> mianFLab_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> categoryLab_;
    std::shared_ptr<platform::Label> stateLab_;
    std::shared_ptr<platform::ImageView> stateImg_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> numLab_;
    std::shared_ptr<platform::ImageView> zanImgV_;
    std::shared_ptr<platform::Label> baifLab_;
    std::shared_ptr<platform::Label> numPeoLab_;
};
