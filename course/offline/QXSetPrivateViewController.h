#pragma once

#include "app/QXLogViewController.h"
#include "common/QXScrollOnEdit.h"
#include "net/QXReply.h"
#include "course/offline/QXPrivateTimeViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
class ScrollView;
class TextField;
class TextView;
} // namespace platform

// "私人预约设置": a coach's terms for private appointments. The form shows once the terms have
// loaded (a failed load says so and closes the screen): the one-to-one and one-to-two prices,
// the note and up to five free times, added on their own screen and deleted here; "保存" sends
// them all in one request. Prices go out rounded to cents, at least one above 0 and none below.
class QXSetPrivateViewController : public QXLogViewController,
                                   public platform::TextViewDelegate,
                                   public QXPrivateTimeViewControllerDelegate {
public:
    static constexpr int kSaveTag = 4;
    static constexpr int kOneToOneTag = 200;
    static constexpr int kTwoToTwoTag = 201;
    static constexpr int kAddTag = 300;
    // Item row i: its text kFirstItemTag + i, its line kFirstLineTag + i, its "删除" kFirstDeleteTag + i.
    static constexpr int kFirstItemTag = 400;
    static constexpr int kFirstLineTag = 410;
    static constexpr int kFirstDeleteTag = 420;
    static constexpr size_t kMaxItems = 5;

    const platform::Json& dataDic() const { return dataDic_; }
    const std::vector<std::string>& kongXian() const { return kongXian_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextView>& noteView() const { return noteView_; }
    bool isSaving() const { return saving_; }

    void viewDidLoad() override;
    // 1 back, 4 save.
    void onClick(platform::Button& sender) override;

    void textViewDidBeginEditing(platform::TextView& textView) override;
    void getTimeStr(const std::string& item) override;

    // Shows the first five items, sizes the form for them.
    void layoutItems();

private:
    void downData();
    void termsDidArrive(const QXReply& reply);
    void tieForm();
    void tiePrice(double y, const std::string& name, int tag, const platform::Json& value);
    void tieItems();
    void addTime();
    void deleteItem(size_t index);
    void save();
    void toast(const std::string& text);

    platform::Json dataDic_ = platform::Json::object();
    std::vector<std::string> kongXian_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::TextField> oneField_;
    std::shared_ptr<platform::TextField> twoField_;
    std::shared_ptr<platform::TextView> noteView_;
    QXScrollOnEdit scrollOnEdit_;
    bool saving_ = false;
};
