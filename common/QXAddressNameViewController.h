#pragma once

#include "app/QXLogViewController.h"
#include "platform/services/Geocoder.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewDelegate.h"

#include <memory>
#include <string>

// Shows where an address lies: the address is geocoded once and pinned as "位置" with the
// address under it. An address that cannot be placed leaves the map as it is.
class QXAddressNameViewController : public QXLogViewController, public platform::MapViewDelegate {
public:
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }
    const std::string& addressName() const { return addressName_; }
    void setAddressName(std::string address) { addressName_ = std::move(address); }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

private:
    void getCoordinateByAddress(const std::string& address);

    std::string titStr_;
    std::string addressName_;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::Geocoder> geocoder_;
};
