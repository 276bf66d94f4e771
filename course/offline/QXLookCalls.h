#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The lesson preview: a sheet over the window listing the lessons a schedule gives, one 40-point
// row each, closed by its "确定". Rows take no taps; nor does the dimmed area around the panel.
// The class keeps the newest sheet; closing acts on that one.
class QXLookCalls : public platform::View, public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    static constexpr double kHeight = 370;

    explicit QXLookCalls(platform::Rect frame);

    // A new shade on the application delegate's window, kept in the class-wide slot.
    static std::shared_ptr<QXLookCalls> share();
    // The sheet in the class-wide slot, if any.
    static std::shared_ptr<QXLookCalls> current();

    // Keeps a copy of the lesson texts and builds the panel around their list.
    void addVtoArr(const std::vector<std::string>& arr);
    // "确定": closes the sheet.
    void cancel();

    const std::vector<std::string>& arr() const { return arr_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::View>& sheet() const { return sheet_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tableView,
                                                                         const platform::IndexPath& indexPath) override;

    std::string typeName() const override { return "QXLookCalls"; }

private:
    std::vector<std::string> arr_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> sheet_;
};
