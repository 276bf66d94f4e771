#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {

class Button;
class MediaPlayer;
class MediaPlayerItem;
class PlayerLayer;

enum class MovieSourceType { Unknown, File, Streaming };

// The system's full-screen movie player: a black screen with the movie fitted in it and a "完成"
// key at the top left. It starts playing as it appears and closes itself when the movie has
// played to its end or the key is tapped; a movie that cannot be played shows black until then.
class MoviePlayerViewController : public ViewController {
public:
    // A file path, a file URL or an http(s) URL.
    static std::shared_ptr<MoviePlayerViewController> initWithContentURL(std::string url);
    ~MoviePlayerViewController() override;

    const std::string& contentURL() const { return url_; }
    // Opens the movie ahead of its showing, so the first frame is ready sooner.
    void prepareToPlay();
    MovieSourceType movieSourceType() const { return sourceType_; }
    void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }

    // Null before the view loads or the player is prepared.
    const std::shared_ptr<MediaPlayer>& player() const { return player_; }
    const std::shared_ptr<PlayerLayer>& playerLayer() const { return playerLayer_; }
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void close();

    std::string url_;
    MovieSourceType sourceType_ = MovieSourceType::Unknown;
    std::shared_ptr<MediaPlayerItem> item_;
    std::shared_ptr<MediaPlayer> player_;
    std::shared_ptr<PlayerLayer> playerLayer_;
    std::shared_ptr<Button> doneButton_;
};

} // namespace platform
