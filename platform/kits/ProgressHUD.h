#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ActivityIndicatorView;
class Label;
class Timer;

enum class ProgressHUDMode { Indeterminate, Determinate, AnnularDeterminate, CustomView, Text };

// The progress overlay: a dark rounded panel with a spinner and an optional text, centred over
// the view it is shown on. It covers that view and takes its touches while it shows, which is
// what stops a second tap on a button while a request runs; a hint that must let touches through
// turns user interaction off. Text mode shows the text alone.
//
// Hiding animated fades it at once and finishes (removal, onHidden) when the main loop's clock
// reaches the end of the fade. Tests see what shows through visibleHUDs() and every HUD shown
// through history().
class ProgressHUD : public View {
public:
    static constexpr double fadeDuration = 0.3;

    // Sized to cover the view; not added yet.
    static std::shared_ptr<ProgressHUD> initWithView(View& view);
    // Adds a HUD that removes itself on hide to the view (null: the key window) and shows it.
    // No view and no key window: nothing shows and null is returned.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(View* view, bool animated);
    // Hides the newest HUD showing on the view; whether there was one.
    static bool hideHUDForView(View* view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(View* view);

    static std::vector<std::shared_ptr<ProgressHUD>> visibleHUDs();
    static const std::vector<std::shared_ptr<ProgressHUD>>& history();
    static void resetForTesting();

    explicit ProgressHUD(Rect frame = {});

    void show(bool animated);
    void hide(bool animated);
    void hideAfterDelay(bool animated, double delay);
    bool isShowing() const { return showing_; }

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const { return detailsLabelText_; }
    void setDetailsLabelText(const std::string& text);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double xOffset() const { return xOffset_; }
    void setXOffset(double offset);
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    double progress() const { return progress_; }
    void setProgress(double progress) { progress_ = progress; }
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // The panel, for tests that check where it sits.
    std::shared_ptr<View> bezel() const { return bezel_; }

    // Runs once the HUD has finished hiding.
    std::function<void()> onHidden;

    std::string typeName() const override { return "ProgressHUD"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    void build();
    void relayout();
    void finishHiding();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::string labelText_;
    std::string detailsLabelText_;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    double progress_ = 0;
    bool dimBackground_ = false;
    bool removeFromSuperViewOnHide_ = false;
    bool showing_ = false;
    unsigned hideGeneration_ = 0;
    std::shared_ptr<View> bezel_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    std::shared_ptr<Timer> delayedHide_;
};

} // namespace platform
