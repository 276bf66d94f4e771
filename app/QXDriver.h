#pragma once

#include <deque>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

// qxapp's driver: commands typed (or piped) on standard input act on the running app as a
// finger would, and each one prints the visible screen as an indented view tree. The next
// command waits until the requests a command started (and those their replies start) are over;
// the screen they leave is then printed as a "dump".
//   tap <text> | tap #<tag> | tap <x>,<y>   a tap on a view found by its text, its tag, or a point
//   type <text> | type #<tag> <text>         typing into the focused field, or into the one with the tag
//   scroll <points> [x,y]                    a drag on the scroll view under the finger (the screen's
//                                            centre by default); positive shows what lies below
//   pick [name]                              chooses the album's picture or movie of that name (else a
//                                            bundle picture) in the open photo picker or camera
//   back                                     the back button of the pushed screen in front
//   post <name> [json]                       posts an in-app notification with that user info, as a
//                                            screen not built yet would (post fabiaozhanshi {"tag":0})
//   dump                                     the visible screen
//   wait [seconds]                           lets the app run (replies arrive), 1 second by default
//   shot <file.png>                          saves a picture of the screen
//   quit                                     ends the app
class QXDriver : public std::enable_shared_from_this<QXDriver> {
public:
    // Queues a line; commands run one after another on the main loop.
    void enqueue(std::string line);
    // Standard input has ended: finish the queue, then end the app.
    void finishInput();
    bool isFinished() const { return finished_; }
    // Every queued line has run and nothing is being waited for.
    bool isIdle() const { return !busy_ && queue_.empty(); }

    // Runs one command now and returns what it printed.
    std::string run(const std::string& line);
    // Saves a picture of the screen after every command into this folder (001-tap.png, ...).
    void setShotDirectory(std::string directory) { shotDirectory_ = std::move(directory); }

private:
    void pump();
    // The wait is over: the screen is shown and the next command may act.
    void resume();
    std::string tap(const std::string& target);
    std::string type(const std::string& argument);
    std::string scroll(const std::string& argument);
    std::string pick(const std::string& name);
    std::string back();
    std::string post(const std::string& argument);
    std::string shot(const std::string& path);
    void autoShot(const std::string& command);
    std::shared_ptr<platform::ViewController> frontController() const;

    std::deque<std::string> queue_;
    bool busy_ = false;
    bool pumping_ = false;
    bool inputEnded_ = false;
    bool finished_ = false;
    std::string shotDirectory_;
    int shotCount_ = 0;
};
