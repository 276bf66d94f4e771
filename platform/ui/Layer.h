#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class GraphicsContext;

// The look of a view that the app sets on its layer. Nothing animates here: animations that
// the app adds are recorded by key so that tests can see them.
class Layer {
public:
    enum Corner : unsigned {
        MinXMinY = 1, // top left
        MaxXMinY = 2, // top right
        MinXMaxY = 4, // bottom left
        MaxXMaxY = 8, // bottom right
        AllCorners = 15,
    };

    virtual ~Layer() = default;

    double cornerRadius = 0;
    unsigned maskedCorners = AllCorners;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    bool masksToBounds = false;
    double opacity = 1;

    // Keys of the animations added to the layer (a fade transition under "layerAnimation").
    std::vector<std::string> animationKeys;
    void addAnimation(const std::string& key) { animationKeys.push_back(key); }
    void removeAnimation(const std::string& key) { std::erase(animationKeys, key); }

    std::vector<std::shared_ptr<Layer>> sublayers;
    void addSublayer(std::shared_ptr<Layer> layer) { sublayers.push_back(std::move(layer)); }
    void removeSublayer(const Layer& layer);

    // A layer kind that paints (a shape layer's path) draws here when the renderer reaches it
    // among its view's sublayers, in that view's bounds coordinates.
    virtual void drawInContext(GraphicsContext& context) const {}
};

} // namespace platform
