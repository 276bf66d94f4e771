#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class ButtonType { Custom, System, ContactAdd };

// A button keeps its title, title colour, image and background image per state (a
// ControlState combination, such as ControlStateSelected | ControlStateHighlighted). A state
// without its own value shows the Normal one, as the platform does.
class Button : public Control {
public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = ControlStateNormal);
    std::string titleForState(unsigned state) const;
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    // What the button shows in its present state.
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label that shows the current title (system 15 unless the app sets a font; set its
    // number of lines to 0 for titles such as "6元\nVellin券") and the current image's view.
    // Both are subviews, made when first needed and hidden while they have nothing to show.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    // Image beside title, plus the content insets.
    Size sizeThatFits(Size size) const override;

    std::string typeName() const override { return "Button"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void stateChanged() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    Color defaultTitleColor() const;
    Size titleSize() const;
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
};

} // namespace platform
