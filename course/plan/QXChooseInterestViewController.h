#pragma once

#include "course/plan/QXPlanScreen.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"

#include <memory>

// "兴趣": the server's interest catalogue in three groups ("武术", "搏击防身", "健身养生") of round
// buttons; exactly one interest is chosen at any time, the first one at first, and "下一步 >"
// hands it on to the questions. A failed catalogue leaves the screen empty.
class QXChooseInterestViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // An interest button (tag 10000 × group + 100 × item + 10).
    void onBut(platform::Button& sender);
    void downData();

    // The groups as shown: {"name", "info": the items}.
    const platform::Json& dataArr() const { return dataArr_; }
    int num1() const { return num1_; }
    int num2() const { return num2_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    // A group shows at most this many items: their tags must stay inside the group's ten thousand.
    static constexpr int kMaxItems = 100;

private:
    void catalogueDidArrive(const std::string& body);
    void tieUI();
    double tieGroup(int group, double top, double side);
    // The first item of the first group that has one, as a tag; none when no group has items.
    int firstItemTag() const;

    platform::Json dataArr_ = platform::Json::array();
    int num1_ = 0;
    int num2_ = 0;
    std::shared_ptr<platform::ScrollView> scrollView_;
};
