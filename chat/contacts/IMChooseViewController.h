/*
 * Feeds a table from records kept as one list per section, acting as the table's data source and
 * delegate itself. Ticks are kept apart from the records, as index paths into those lists, so the
 * two have to change together. A chooser is set up through its flags and callbacks, and a subclass
 * can replace how records are loaded and what finishing does.
 */
#pragma once

#include "chat/contacts/IMChooseViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexedCollation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A pushed list of records in the collation's alphabetic sections, with an index, whose rows the
// user ticks; the ticked records go to the delegate, which decides whether the chooser closes.
// It knows nothing of the records: the delegate or a subclass supplies them, and callbacks say
// how to file, order, draw and measure them. Without defaultEditing its navigation button starts
// ticking and, pressed again, finishes.
class IMChooseViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    using Record = std::any;

    static std::shared_ptr<IMChooseViewController> initWithNibNameBundle();

    // Held weakly, so the chooser does not keep its opener alive. This gives null once the opener
    // is gone, and callers have to test for that.
    std::shared_ptr<IMChooseViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMChooseViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool defaultEditing() const { return defaultEditing_; }
    void setDefaultEditing(bool editing) { defaultEditing_ = editing; }
    bool showAllIndex() const { return showAllIndex_; }
    void setShowAllIndex(bool show) { showAllIndex_ = show; }

    // These callbacks are owned by the chooser. One that captures a shared pointer to this same
    // chooser makes a cycle, and neither is ever freed; capture it weakly.
    std::function<std::string(const Record&)> objectComparisonStringBlock;
    // True when the first record goes before the second.
    std::function<bool(const Record&, const Record&)> comparisonObjectSelector;
    // Receives the chooser as its argument, so the block has no need to capture it.
    std::function<void(IMChooseViewController&)> viewDidLoadBlock;
    // Unlike the height and selection callbacks, this one gets a position and not the record, so
    // it has to look the record up, for instance as dataSource()[section][row].
    std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView&, const platform::IndexPath&)> cellForRowAtIndexPath;
    std::function<double(const Record&)> heightForRowAtIndexPathCompletion;
    std::function<void(const Record&)> didSelectRowAtIndexPathCompletion;

    const std::shared_ptr<platform::TableView>& tableView();
    // A reference to the live lists, not a copy. Reordering or removing records here leaves
    // selectedIndexPaths_ as it was: a tick on section 0, row 2 then stands for whatever record
    // has moved to that place.
    std::vector<std::vector<Record>>& dataSource() { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::vector<platform::IndexPath>& selectedIndexPaths() const { return selectedIndexPaths_; }
    const std::shared_ptr<platform::Button>& chooseButton() const { return chooseButton_; }

    void viewDidLoad() override;
    virtual void loadDataSource();
    // Takes a flat list and returns nested ones: the outer index is the section and the inner one
    // the row, the same shape as dataSource_.
    std::vector<std::vector<Record>> sortRecords(const std::vector<Record>& records);
    // −1 for an empty string, else the collation's section of its upper-case form.
    int sectionForString(const std::string& string) const;
    void chooseAction();
    virtual void doneAction();

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::TableView& tableView, const std::string& title, int index) override;
    // Every row can be edited, and the style below is the same for every row, so no record can be
    // left out of ticking through these two answers.
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override { return true; }
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return platform::TableViewCellEditingStyle::MultipleSelection;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

protected:
    const Record* recordAt(const platform::IndexPath& indexPath) const;
    void setChooseButton(std::shared_ptr<platform::Button> button) { chooseButton_ = std::move(button); }

private:
    std::weak_ptr<IMChooseViewDelegate> delegate_;
    bool defaultEditing_ = false;
    bool showAllIndex_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::vector<Record>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::vector<platform::IndexPath> selectedIndexPaths_;
    // A plain pointer: the chooser does not own the collation and must not delete it. It is null
    // until it is set.
    const platform::IndexedCollation* indexCollation_ = nullptr;
    std::shared_ptr<platform::Button> chooseButton_;
};
