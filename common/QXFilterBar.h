#pragma once

#include "common/QXCategoryViewControllerDelegate.h"
#include "common/QXClassificationViewControllerDelegate.h"
#include "common/QXScreeningViewControllerDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

// The three-column filter strip under the header of the popular lists (courses, coaches, venues,
// activities, events) and of my courses: "筛选", "类别" and the list's own classification. A tap
// on a column presents that column's chooser with the list's type code; the chooser closes, the
// column shows the pick, takes the text of its "id" as its value (empty text means all) and the
// list hears onPick, on which it reloads page 1 with all three values. The value labels carry the
// tags 10 to 12, the arrows 20 to 22 and the column buttons 30 to 32, so no other view of the
// screen may carry them.
class QXPagedList;
class QXScreen;

class QXFilterBar : public platform::View,
                    public QXScreeningViewControllerDelegate,
                    public QXCategoryViewControllerDelegate,
                    public QXClassificationViewControllerDelegate {
public:
    static constexpr double kHeight = 44;
    // Where the list's table starts: under the 64-point header and the strip.
    static constexpr double kBottom = 108;

    // What differs from list to list; columns in order screening, category, classification.
    struct Kind {
        std::string title;                       // the list screen's title
        std::string path;                        // the list request
        std::string column3Title;                // "课程分类", "教练分类", ...
        std::array<std::string, 3> defaults;     // the value labels before any pick
        std::array<std::string, 3> chooserTitles;
        std::array<std::string, 3> typeCodes;    // the choosers' "type"
        std::array<std::string, 3> values;       // the values before any pick
    };
    // leibie 0 all courses, 1 online ("1", 线上), any other offline ("2", 线下).
    static Kind hotCourses(int leibie);
    static Kind myCourses();
    static Kind popularCoaches();
    static Kind popularVenues();
    static Kind popularActivities();
    static Kind popularEvents();

    // Builds the strip at y 64 across the screen's view (after the table, so it lies above it) and
    // lays out its labels. The screen keeps the bar; the bar presents the choosers over the screen.
    static std::shared_ptr<QXFilterBar> chooseV(platform::ViewController& screen, Kind kind);

    // The list and its bar as every filtered list has them: the paged table from y 108 to the
    // bottom, then the bar over it. The table asks the kind's path with
    // "accessToken=%@&page=%d&pageSize=20&type=%@&category=%@&screening=%@", and every pick sends
    // it back to page 1. Nothing is asked until the screen calls the list's downData.
    struct Listing {
        std::shared_ptr<QXFilterBar> bar;
        std::shared_ptr<QXPagedList> list;
    };
    static Listing tieList(QXScreen& screen, Kind kind);

    // An empty strip; chooseV fills it.
    QXFilterBar(platform::Rect frame, Kind kind);

    const std::string& screeningStr() const { return values_[0]; }
    const std::string& categoryStr() const { return values_[1]; }
    const std::string& typeStr() const { return values_[2]; }
    // "type=%@&category=%@&screening=%@", the order every list sends them, values escaped.
    std::string query() const;
    const Kind& kind() const { return kind_; }

    // A pick has changed a column (the same item picked again too): the list goes back to page 1.
    std::function<void(int column, const platform::Json& row)> onPick;

    // Fits each value label to its text and puts its arrow 5 points after it.
    void setImgF();
    // Tags 30, 31, 32 present the column's chooser; other tags do nothing.
    void chooseBu(platform::Button& sender);
    // A value text's width in the 14-point system font, at most a column less 35 points.
    static double labelW(const std::string& text);

    void getScreening(const platform::Json& row) override;
    void getCategory(const platform::Json& row) override;
    void getClassification(const platform::Json& row) override;

    const std::shared_ptr<platform::Label>& valueLabel(int column) const { return valueLabels_.at(column); }
    const std::shared_ptr<platform::ImageView>& arrow(int column) const { return arrows_.at(column); }

    std::string typeName() const override { return "QXFilterBar"; }

private:
    void tieColumns();
    void tieColumn(int column);
    std::shared_ptr<platform::ViewController> chooser(int column);
    template <class List, class Delegate>
    std::shared_ptr<platform::ViewController> makeChooser(int column);
    void pick(int column, const platform::Json& row);

    Kind kind_;
    std::weak_ptr<platform::ViewController> screen_;
    std::array<std::string, 3> values_;
    std::array<std::shared_ptr<platform::Label>, 3> valueLabels_;
    std::array<std::shared_ptr<platform::ImageView>, 3> arrows_;
};
