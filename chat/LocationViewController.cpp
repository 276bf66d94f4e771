/*
 * Makes a controller and puts it in show mode at the coordinate before returning it.
 */
#include "chat/LocationViewController.h"

std::shared_ptr<LocationViewController> LocationViewController::initWithLocation(platform::LocationCoordinate2D coordinate)
{
    auto controller = std::make_shared<LocationViewController>();
    controller->showOnly(coordinate);
    return controller;
}
