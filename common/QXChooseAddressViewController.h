#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseAddressViewControllerDelegate.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "common/QXCityViewControllerDelegate.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerDelegate.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewDelegate.h"
#include "platform/services/PointAnnotation.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

// "编辑地点": the place of a course or an activity, either composed as "country city detail"
// from the two pickers and a free text, or taken whole from the name of where the device is,
// which the map below follows. One string goes back to the delegate, then the screen pops.
class QXChooseAddressViewController : public QXLogViewController,
                                      public QXChooseCountryViewControllerDelegate,
                                      public QXCityViewControllerDelegate,
                                      public platform::TextViewDelegate,
                                      public platform::MapViewDelegate,
                                      public platform::LocationManagerDelegate {
public:
    void setDelegate(std::weak_ptr<QXChooseAddressViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The chosen country's id as text, "0" (中国) until another is chosen.
    const std::string& countryId() const { return CountryId_; }
    // The name of the last place the device was found at, none yet.
    const std::optional<std::string>& addressString() const { return addressString_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    void getCountry(const platform::Json& country) override;
    void getCityName(const platform::Json& city) override;
    void mapViewDidUpdateUserLocation(platform::MapView& mapView, const platform::Location& userLocation) override;
    void mapViewDidFailToLocateUserWithError(platform::MapView& mapView, const platform::LocationError& error) override;
    void locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                     platform::LocationAuthorizationStatus status) override;

private:
    void tieNav();
    void tieUI();
    // Row i (0 country, 1 city): its value label is tagged 10 + i and its button 20 + i.
    std::shared_ptr<platform::Label> addPickerRow(int i, const std::string& name, const std::string& value, double W);
    void addTapGestureRecognizer();
    void startLocation();
    // The two picker rows, by tag: 20 country, 21 city.
    void but(int tag);
    // "使用定位地址".
    void butt();
    void confirm();
    void handBack(const std::string& address);
    void removeToLocation(platform::LocationCoordinate2D coordinate);
    void createAnnotationWithCoords(platform::LocationCoordinate2D coordinate);

    std::weak_ptr<QXChooseAddressViewControllerDelegate> delegate_;
    std::string CountryId_ = "0";
    std::shared_ptr<platform::Label> countryLabel_;
    std::shared_ptr<platform::Label> cityLabel_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::PointAnnotation> annotation_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    platform::LocationCoordinate2D coordinate_;
    std::optional<std::string> addressString_;
    bool handedBack_ = false;
};
