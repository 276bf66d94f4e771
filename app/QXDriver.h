#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include <string>

namespace platform {
class View;
class ViewController;
} // namespace platform

// qxapp's driver: commands typed (or piped) on standard input act on the running app as a
// finger would, and each one prints the visible screen as an indented view tree. The next
// command waits until the requests a command started (and those their replies start) are over;
// the screen they leave is then printed as a "dump". A URL the app opens (a phone number to
// dial) is printed as "opened <url>". A line holding a NUL byte is refused whole: no key types one.
//   tap <text> | tap #<tag> | tap <x>,<y>   a tap on a view found by its text, its tag, or a point; a
//                                            view covered by another, or in a tab not shown, is
//                                            out of reach: the tap is refused and says so
//   type <text> | type #<tag> <text>         typing on the keyboard into the focused field, or a tap on
//                                            the field with the tag (which must be within reach), then typing
//   scroll <points> [x,y]                    a drag on the scroll view under the finger (the screen's
//                                            centre by default); positive shows what lies below; on a
//                                            picker it turns the wheel under the finger a row per 32 points
//   drag <x>,<y> <x>,<y> [seconds]           a finger moving from one point to the other (0.3 s by
//                                            default): a wheel, pan recognisers or a scroll view take it
//   pinch <x>,<y> <scale>                    two fingers about the point spread to the scale (below 1:
//                                            closer): pinch recognisers or a zooming scroll view take it
//   swipe <text>                             swipes the table row showing the text to show its delete button
//   pick [name]                              chooses the album's picture or movie of that name (else a
//                                            bundle picture) in the open photo picker or camera
//   back                                     the back button of the pushed or presented screen in front,
//                                            when nothing covers it
//   post <name> [json]                       posts an in-app notification with that user info, as a
//                                            screen not built yet would (post fabiaozhanshi {"tag":0})
//   open <name>[:<id>]                       a sample chat screen no screen opens, by its class name (an
//                                            unknown one lists the known), in a navigation stack whose bar
//                                            shows, presented over the front screen; back closes it
//   locate <lat>,<lon> <name>                the device finds itself there, for maps and screens that
//                                            locate alike, and the place is named so, in its city
//   screen                                   names the class of the screen in front ("screen QXMeViewController")
//   dump                                     the visible screen
//   wait [seconds]                           lets the app run (replies arrive), 1 second by default
//   shot <file.png>                          saves a picture of the screen
//   quit                                     ends the app
class QXDriver : public std::enable_shared_from_this<QXDriver> {
public:
    // Every command with its arguments, one a line, for --help.
    static const char* commandHelp();

    // Reads the lines of the input (on a thread of its own: it blocks) into the queue, then
    // its end.
    void readInput(std::istream& input);
    // Queues a line, from any thread. Commands run on the main loop strictly in the order
    // queued, each (with its wait) finished before the next starts.
    void enqueue(std::string line);
    // The input has ended (from any thread): finish the queue, then end the app, unless the
    // app stays up without it (a window a person goes on using); `quit` always ends it.
    void finishInput();
    void setStaysAfterInput(bool stays) { staysAfterInput_ = stays; }
    // As the command `quit`, from any thread: the commands still queued are dropped and the app
    // ends once the one under way has finished.
    void quit();
    bool isFinished() const { return finished_; }
    // Where the printed screens go: standard output unless set.
    void setOutput(std::function<void(const std::string&)> output) { output_ = std::move(output); }

    // Runs one command now and returns what it printed.
    std::string run(const std::string& line);
    // Saves a picture of the screen after every command into this folder (001-tap.png, ...).
    void setShotDirectory(std::string directory) { shotDirectory_ = std::move(directory); }

private:
    // A command: its lines of the help, and what runs it (none for `wait`, which the pump runs:
    // it lets time pass before the next line).
    struct Command {
        const char* name;
        const char* help;
        std::string (*action)(QXDriver& driver, const std::string& argument);
    };
    // Every command once, in the order the help lists them.
    static const std::vector<Command>& commands();
    static const Command* command(const std::string& name);

    void schedulePump();
    void pump();
    std::optional<std::string> nextLine();
    void print(const std::string& text);
    // The wait is over: the screen is shown and the next command may act.
    void resume();
    std::string tap(const std::string& target);
    std::string type(const std::string& argument);
    std::string erase(const std::string& argument);
    std::string scroll(const std::string& argument);
    std::string drag(const std::string& argument);
    std::string pinch(const std::string& argument);
    std::string pick(const std::string& name);
    std::string swipe(const std::string& target);
    std::string longpress(const std::string& target);
    std::string hold(const std::string& argument);
    // A text's view, or the root with the point for "x,y".
    static std::shared_ptr<platform::View> reachableTarget(platform::View& root, const std::string& target, std::string& why,
                                                           std::optional<platform::Point>& at);
    // The view a finger taps for the text or the tag: the first one within its reach. Null, with
    // the line that says why, when none shows it or each one that does is covered.
    static std::shared_ptr<platform::View> reachableWithText(platform::View& root, const std::string& text, std::string& why);
    static std::shared_ptr<platform::View> reachableWithTag(platform::View& root, int tag, std::string& why);
    std::string back();
    std::string post(const std::string& argument);
    // A sample screen by name (and id), in a navigation stack presented over the front screen.
    std::string open(const std::string& argument);
    std::string locate(const std::string& argument);
    std::string screen() const;
    std::string shot(const std::string& path);
    void autoShot(const std::string& command);
    std::shared_ptr<platform::ViewController> frontController() const;

    // The reading thread fills the queue; only the main loop takes from it.
    std::mutex queueMutex_;
    std::deque<std::string> queue_;
    bool inputEnded_ = false;
    bool busy_ = false;
    bool pumping_ = false;
    bool finished_ = false;
    bool staysAfterInput_ = false;
    bool quitAsked_ = false;
    std::string shotDirectory_;
    int shotCount_ = 0;
    std::function<void(const std::string&)> output_;
};
