/*
 * Keeps the results and the callbacks that an owning screen sets, and implements the table
 * interfaces on top of them. The owner fills the results and supplies the callbacks; the table
 * then asks this object, which passes the questions on.
 */
#pragma once

#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

// The sample lists' search results: one row per element of resultsSource, the owning screen
// supplying cells, heights, editability and what a tap does through callbacks. Without them a
// row is an empty "ContactListCell" 50 points high that cannot be edited.
class IMSearchDisplayController : public platform::SearchDisplayController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    using SearchDisplayController::SearchDisplayController;

    using CellCallback = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView&, const platform::IndexPath&)>;
    using CanEditCallback = std::function<bool(platform::TableView&, const platform::IndexPath&)>;
    using HeightCallback = std::function<double(platform::TableView&, const platform::IndexPath&)>;
    using RowCallback = std::function<void(platform::TableView&, const platform::IndexPath&)>;

    // A reference to the live list. Neither changing it nor calling setResultsSource tells the
    // table to reload, so the owner has to see to that, or the table may ask about rows that no
    // longer exist.
    std::vector<std::any>& resultsSource() { return resultsSource_; }
    void setResultsSource(std::vector<std::any> results) { resultsSource_ = std::move(results); }
    platform::TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    // One style for all the results; the index path plays no part in it.
    void setEditingStyle(platform::TableViewCellEditingStyle style) { editingStyle_ = style; }

    // The controller owns these callbacks. If the owning screen holds this controller, a callback
    // that captures the screen by shared pointer keeps both alive, so capture it weakly.
    CellCallback cellForRowAtIndexPathCompletion;
    // Decides whether a row can be edited at all, whereas editingStyle_ says what kind of editing
    // it offers.
    CanEditCallback canEditRowAtIndexPath;
    HeightCallback heightForRowAtIndexPathCompletion;
    RowCallback didSelectRowAtIndexPathCompletion;
    RowCallback didDeselectRowAtIndexPathCompletion;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                             const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

protected:
    // Extends the base class's connection step, which has to stay part of it: the override calls
    // the base first and then installs itself for the results table.
    void connect() override;

private:
    std::vector<std::any> resultsSource_;
    // Deletion is the default style, yet no row is editable until canEditRowAtIndexPath is set and
    // answers true.
    platform::TableViewCellEditingStyle editingStyle_ = platform::TableViewCellEditingStyle::Delete;
};
