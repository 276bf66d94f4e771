#pragma once

#include "media/TCCloudPlayerControlView.h"
#include "media/TCPlayItem.h"
#include "media/TCPlayResItem.h"
#include "media/TCPlayerBottomView.h"
#include "media/TCPlayerVideoTypeView.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

#include <memory>
#include <string>
#include <vector>

// A player view with the app's control layer plugged in, as the app does at launch, on a window
// of its own: the control view, the bottom bar, and real movies to play.
class PlayerFixture : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto& core = platform::PlayerCore::shared();
        core.setBottomBarClass("TCPlayerBottomView", [] { return TCPlayerBottomView::init(); });
        core.setControlViewClass("TCCloudPlayerControlView",
                                 [] { return TCCloudPlayerControlView::initWithFrame<TCCloudPlayerControlView>(); });
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        window->makeKeyAndVisible();
    }
    // The player at the frame; the screen's player by default.
    void makePlayer(platform::Rect frame = platform::Rect(0, 64, 375, 603))
    {
        player = platform::PlayerCoreView::create(frame);
        window->addSubview(player);
        player->layoutIfNeeded();
    }
    std::string movie(double seconds, int fps = 4)
    {
        return makeTestMovie(home() + "/movies", std::to_string(int(seconds)) + "-" + std::to_string(fps) + ".mp4", seconds, 64,
                             36, fps);
    }
    static std::shared_ptr<TCPlayItem> item(const std::string& type, const std::string& url)
    {
        auto made = TCPlayItem::create();
        made->setType(type);
        made->setUrl(url);
        return made;
    }
    // Plays the items as one resource from the first and waits until it plays.
    std::shared_ptr<TCPlayResItem> play(std::vector<std::shared_ptr<TCPlayItem>> items)
    {
        auto resource = TCPlayResItem::create();
        resource->setItems(std::move(items));
        player->playResource(resource, 0, 0);
        EXPECT_TRUE(runUntil([&] { return player->state() != platform::PlayerCoreView::Preparing; }));
        return resource;
    }
    // One item of a movie of that length.
    void playMovie(double seconds, int fps = 4) { play({item("标清", movie(seconds, fps))}); }

    TCCloudPlayerControlView& control() { return static_cast<TCCloudPlayerControlView&>(*player->controlView()); }
    TCPlayerBottomView& bar() { return static_cast<TCPlayerBottomView&>(*player->bottomBar()); }
    std::shared_ptr<TCPlayerVideoTypeView> chooser() const
    {
        for (const auto& view : player->playerSubviews()) {
            if (auto found = std::dynamic_pointer_cast<TCPlayerVideoTypeView>(view))
                return found;
        }
        return nullptr;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::PlayerCoreView> player;
};
