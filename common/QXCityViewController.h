/*
 * Declares a screen whose search state is the country id, the text field and the last accepted
 * rows. The opener sets the id and the delegate before the view loads, because loading already
 * sends the first search. From then on the table, text field and location callbacks drive it, and
 * the private helpers build the views and repeat the search.
 */
#pragma once

#include "app/QXLogViewController.h"
#include "common/QXCityViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

// The pushed city search of one country: a keyword band, the device's current city as a
// one-tap search, and the server's cities below. The tapped city goes back whole to the
// delegate before the screen pops.
class QXCityViewController : public QXLogViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate,
                             public platform::LocationManagerDelegate {
public:
    QXCityViewController();

    // Held weakly, so this screen never keeps its opener alive; an opener that has gone is simply
    // not told.
    void setDelegate(std::weak_ptr<QXCityViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The id of the country whose cities are searched.
    void setIdStr(std::string countryId) { idStr_ = std::move(countryId); }
    const std::string& idStr() const { return idStr_; }
    // The rows of the last successful reply, empty before the first one.
    const platform::Json& dataArr() const { return dataArr_; }
    // Null until viewDidLoad has built it, like the text field and the label below.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    // "定位中..." until the device's city is known.
    const std::shared_ptr<platform::Label>& dqLabel() const { return dqLabel_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    bool textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range range,
                                                const std::string& replacement) override;
    void locationManagerDidUpdateToLocationFromLocation(platform::LocationManager& manager,
                                                        const platform::Location& newLocation,
                                                        const std::optional<platform::Location>& oldLocation) override;

private:
    // Builds both bands above the table; must run before downData, which needs the text field.
    void addDq();
    void addSearchBand(double W);
    void addCurrentCityRow(double W);
    void addTapGestureRecognizer();
    void startLocation();
    // Asks for the cities matching the keyword field's text.
    void downData();
    // Clears the keyword and searches again with an empty one.
    void delBut();
    // Searches for the text of the current-city label.
    void butDq();
    // Takes the rows over and reloads the table, so the table must exist by then.
    void setDataArr(platform::Json rows);

    std::weak_ptr<QXCityViewControllerDelegate> delegate_;
    std::string idStr_;
    // Kept an array at all times; setDataArr turns any other value into an empty one.
    platform::Json dataArr_ = platform::Json::array();
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::Label> dqLabel_;
    // Held for the screen's lifetime, since locating goes on after startLocation returns; may be
    // null.
    std::shared_ptr<platform::LocationManager> locationManager_;
};
