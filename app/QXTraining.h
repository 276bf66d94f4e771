#pragma once

#include "app/QXTrainingDelegate.h"
#include "app/QXTrainingKind.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// One card of the training hub: a header with the kind's icon, title and "more" button, the
// item's picture, a few detail rows by kind and a progress badge. The whole card is one button.
// An event card counts down to the event's end once a second. The hub fills the properties and
// sends show() once.
class QXTraining : public platform::View {
public:
    // The card takes the screen's width and its kind's height at the given origin; a kind it
    // does not know gives an empty card of no height.
    static std::shared_ptr<QXTraining> initWithFrameAndIndex(platform::Rect frame, int index);
    QXTraining(platform::Rect frame, int index);
    ~QXTraining() override;

    // Stops a running count-down, then builds the content for the card's kind.
    void show();
    void onclick(platform::Button& sender);
    void onMore(platform::Button& sender);
    // One count-down step of an event card.
    void timeS();

    int type() const { return type_; }
    double viewH() const { return viewH_; }
    const std::shared_ptr<platform::View>& bView() const { return bView_; }
    // The event card's count-down while it runs; none otherwise.
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }

    std::shared_ptr<QXTrainingDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXTrainingDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::string& nameStr() const { return nameStr_; }
    void setNameStr(std::string value) { nameStr_ = std::move(value); }
    const std::string& kNameStr() const { return kNameStr_; }
    void setKNameStr(std::string value) { kNameStr_ = std::move(value); }
    int jibie() const { return jibie_; }
    void setJibie(int value) { jibie_ = value; }
    const std::string& qixie() const { return qixie_; }
    void setQixie(std::string value) { qixie_ = std::move(value); }
    const std::string& timeStr() const { return timeStr_; }
    void setTimeStr(std::string value) { timeStr_ = std::move(value); }
    const std::string& numVideo() const { return numVideo_; }
    void setNumVideo(std::string value) { numVideo_ = std::move(value); }
    int minNum() const { return minNum_; }
    void setMinNum(int value) { minNum_ = value; }
    int maxNum() const { return maxNum_; }
    void setMaxNum(int value) { maxNum_ = value; }
    const std::string& dayStr() const { return dayStr_; }
    void setDayStr(std::string value) { dayStr_ = std::move(value); }
    const std::string& timesStr() const { return timesStr_; }
    void setTimesStr(std::string value) { timesStr_ = std::move(value); }
    const std::string& bjImgUrl() const { return bjImgUrl_; }
    void setBjImgUrl(std::string value) { bjImgUrl_ = std::move(value); }
    const std::string& addresStr() const { return addresStr_; }
    void setAddresStr(std::string value) { addresStr_ = std::move(value); }
    const std::string& keshiStr() const { return keshiStr_; }
    void setKeshiStr(std::string value) { keshiStr_ = std::move(value); }
    const std::string& idStr() const { return idStr_; }
    void setIdStr(std::string value) { idStr_ = std::move(value); }

    std::string typeName() const override { return "QXTraining"; }

private:
    void stopTimer();
    void startTimer();
    void addHeader();
    void addPicture();
    void addCourseRows();
    void addOfflineRows();
    void addActivityRows();
    void addEventRows();
    void addButtons();
    // The 50-point ring with a caption and a value over it; the ring fills to the fraction.
    std::shared_ptr<platform::Label> addBadge(platform::Point origin, double fraction, const std::string& caption);
    std::shared_ptr<platform::Label> addLabel(platform::Rect frame, const std::string& color, double size,
                                              const std::string& text, bool clear = false);
    void addImage(platform::Rect frame, const std::string& name);
    void addLevel(platform::Rect textFrame, const std::string& color, platform::Rect imageFrame);

    int type_ = 0;
    double viewH_ = 0;
    std::shared_ptr<platform::View> bView_;
    std::shared_ptr<platform::Timer> timer_;
    std::string timess_;
    std::weak_ptr<QXTrainingDelegate> delegate_;

    std::string nameStr_;
    std::string kNameStr_;
    int jibie_ = 0;
    std::string qixie_;
    std::string timeStr_;
    std::string numVideo_;
    int minNum_ = 0;
    int maxNum_ = 0;
    std::string dayStr_;
    std::string timesStr_;
    std::string bjImgUrl_;
    std::string addresStr_;
    std::string keshiStr_;
    std::string idStr_;
};
