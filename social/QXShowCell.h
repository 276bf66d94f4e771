#pragma once

#include "social/QXShowCellDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One show in a list of shows: the author's head, name, badges and how long ago, the text, the
// picture (with a play mark for a video), the place, and the counts bar of forwards, comments and
// praise. Only the more button and the counts bar act; the delegate, the list, decides what they
// open. Lists set the delegate, the index path and setData for every row they hand out.
class QXShowCell : public platform::TableViewCell {
public:
    static constexpr int kMoreAreaTag = 9901;
    static constexpr int kMoreButtonTag = 9902;
    static constexpr int kFirstCountIconTag = 500;
    static constexpr int kFirstCountLabelTag = 600;

    QXShowCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setData(const platform::Json& show);
    void moreBut();
    void plBut();
    // Takes the two more buttons away; no list does.
    void remMore();

    // How long ago a time in seconds since 1970 (given as text) was: "刚刚" ... "1天内", then the
    // date as "MM-dd HH:mm" in the device's time zone.
    static std::string time(const std::string& seconds);
    // The width of the text in the 14-point system font, at most a third of the screen less 25.
    static double labelW(const std::string& text);
    // The height a show's text takes at the screen width less 20 (see textHeight).
    static double labelH(const std::string& text);
    // A show's text measured in the 14-point system font at the width: 0 when empty, the measured
    // height plus 5, but never more than 70, where the label cuts the text off.
    static double textHeight(const std::string& text, double width);
    // The row a show takes in a list whose text is measured at the width: 10 points more than
    // the card, for the gap before the next row.
    static double rowHeight(const platform::Json& show, double textWidth);

    std::shared_ptr<QXShowCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXShowCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }

    const std::shared_ptr<platform::View>& bView() const { return bView_; }
    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::ImageView>& ma1Img() const { return ma1Img_; }
    const std::shared_ptr<platform::ImageView>& ma2Img() const { return ma2Img_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::ImageView>& bjImg() const { return bjImg_; }
    const std::shared_ptr<platform::ImageView>& spImg() const { return spImg_; }
    const std::shared_ptr<platform::ImageView>& wzImg() const { return wzImg_; }
    const std::shared_ptr<platform::Label>& wzLab() const { return wzLab_; }
    const std::shared_ptr<platform::View>& dView() const { return dView_; }

    std::string typeName() const override { return "QXShowCell"; }

private:
    void tieAuthor(double W);
    void tieShow(double W);
    void tieCounts(double W);
    void layOutCounts(const platform::Json& show);
    void layOutName();

    std::weak_ptr<QXShowCellDelegate> delegate_;
    platform::IndexPath indexPath_{0, 0};
    std::shared_ptr<platform::View> bView_;
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::ImageView> ma1Img_;
    std::shared_ptr<platform::ImageView> ma2Img_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::ImageView> bjImg_;
    std::shared_ptr<platform::ImageView> spImg_;
    std::shared_ptr<platform::ImageView> wzImg_;
    std::shared_ptr<platform::Label> wzLab_;
    std::shared_ptr<platform::View> dView_;
};
