/*
 * Lets a text script work the app as a person would: it reads commands as lines, acts on the key
 * window and prints the outcome with a dump of the screen. Lines wait in a queue under
 * queueMutex_, and adding one posts a pump to the main loop. The pump takes a line at a time, and
 * run looks its command up in the table, calls the action, drains the loop and collects the text.
 * A wait or a pending network reply suspends the pump until resume prints the new screen and goes
 * on. The app ends once the input has ended and the queue is empty, unless it was told to stay, or
 * when quit is asked for.
 */
#include "app/QXDriver.h"

#include "app/QXSampleNavigationController.h"
#include "app/QXSampleScreens.h"
#include "chat/contacts/RealtimeSearchUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationManagerControl.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/Album.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>

namespace {

// Splits at the first space of the trimmed line and trims the remainder too: "  tap  Send now "
// gives "tap" and leaves "Send now" in rest. Without a space the whole line is the word and rest
// is emptied, so a value left from an earlier call does not survive.
std::string firstWord(const std::string& line, std::string& rest)
{
    const auto trimmed = platform::trimWhitespaceAndNewlines(line);
    const auto space = trimmed.find(' ');
    rest = space == std::string::npos ? std::string() : platform::trimWhitespaceAndNewlines(trimmed.substr(space + 1));
    return trimmed.substr(0, space);
}

// A std::string may carry a NUL, and getline passes one through. The search covers the string's
// full length, where a C string function would stop at that byte.
bool holdsNul(const std::string& line) { return line.find('\0') != std::string::npos; }

// The window that the gesture commands search and hit-test from. It is null while the app has no
// key window, so callers check it before they use it.
std::shared_ptr<platform::View> keyRoot() { return platform::Application::shared().keyWindow(); }

// "x,y" in window points; nothing when the text does not read so.
std::optional<platform::Point> pointOf(const std::string& text)
{
    double x = 0;
    double y = 0;
    char tail = 0;
    // The extra %c catches trailing text: "10,20" converts two items and is accepted, "10,20px"
    // converts three and "10" just one, and both of those are refused.
    if (std::sscanf(text.c_str(), "%lf,%lf%c", &x, &y, &tail) != 2)
        return std::nullopt;
    return platform::Point{x, y};
}

} // namespace

// One table holds name, help and action together, so a new entry is at once found by command(),
// printed by commandHelp() and listed for an unknown command, in the order written here. It is
// built on the first call and lives until the program ends, which keeps pointers into it valid.
// The lambdas stand inside a member function and so may touch the driver's private members.
const std::vector<QXDriver::Command>& QXDriver::commands()
{
    using Driver = QXDriver;
    static const std::vector<Command> table = {
        {"tap", "  tap <text> | tap #<tag> | tap <x>,<y>  a tap on what shows the text, the view with the tag, or a point\n",
         [](Driver& d, const std::string& rest) { return d.tap(rest); }},
        {"type",
         "  type <text>                          typing into the input being edited (tap it first)\n"
         "  type #<tag> <text>                   a tap on the input with the tag, then typing\n",
         [](Driver& d, const std::string& rest) { return d.type(rest); }},
        {"erase",
         "  erase [count]                        the keyboard's delete key for the input being edited, pressed\n"
         "                                       count times, or held until nothing is left before the caret\n",
         [](Driver& d, const std::string& rest) { return d.erase(rest); }},
        {"return", "  return                               the keyboard's return key for the input being edited\n",
         [](Driver&, const std::string&) {
             return platform::finger::pressReturnKey()
                        ? std::string()
                        : std::string("no return key to press (tap an input first; an empty one may keep it off)\n");
         }},
        {"scroll",
         "  scroll <points> [<x>,<y>]            a drag on the scroll view (or picker) under the finger, the\n"
         "                                       screen's centre by default; positive shows what lies below\n",
         [](Driver& d, const std::string& rest) { return d.scroll(rest); }},
        {"drag",
         "  drag <x>,<y> <x>,<y> [seconds]       a finger dragged from one point to the other (a pan,\n"
         "                                       a page turned, a sideways list), in 0.3 s by default\n",
         [](Driver& d, const std::string& rest) { return d.drag(rest); }},
        {"pinch", "  pinch <x>,<y> <scale>                two fingers there pinching to the scale (2: twice apart)\n",
         [](Driver& d, const std::string& rest) { return d.pinch(rest); }},
        {"swipe", "  swipe <text>                         the table row showing the text, swiped to show its delete button\n",
         [](Driver& d, const std::string& rest) { return d.swipe(rest); }},
        {"pick",
         "  pick [name]                          the sample album's picture or movie of that name (else a bundle\n"
         "                                       picture) in the open photo picker or camera\n",
         [](Driver& d, const std::string& rest) { return d.pick(rest); }},
        {"longpress", "  longpress <text|x,y>                 a finger held there a second (a row's menu)\n",
         [](Driver& d, const std::string& rest) { return d.longpress(rest); }},
        {"hold",
         "  hold <text|x,y> <seconds>            a finger down on the control there, the seconds passing, then\n"
         "                                       lifted where it went down (the chat's talk button)\n",
         [](Driver& d, const std::string& rest) { return d.hold(rest); }},
        {"back", "  back                                 the back button of the screen in front (or closes a presented one)\n",
         [](Driver& d, const std::string&) { return d.back(); }},
        {"post", "  post <name> [json]                   an in-app notification, the JSON its object (and user info)\n",
         [](Driver& d, const std::string& rest) { return d.post(rest); }},
        {"open",
         "  open <name>[:<id>]                   a sample chat screen no screen opens (ChatListViewController,\n"
         "                                       ...), in a stack whose bar shows its title and, on the root, 关闭\n"
         "                                       (as back does), over the front screen; `open x`\n"
         "                                       lists them. MainViewController deletes the one-to-one chats with\n"
         "                                       anyone but buddies and robots when the buddy list grows\n",
         [](Driver& d, const std::string& rest) { return d.open(rest); }},
        {"keyboard", "  keyboard <height>                    the height of the on-screen keyboard (216 at first)\n",
         [](Driver&, const std::string& rest) {
             platform::Keyboard::shared().setHeight(std::atof(rest.c_str()));
             return std::string();
         }},
        {"locate",
         "  locate <lat>,<lon> <name>            the device finds itself there, for maps and screens that locate\n"
         "                                       alike, and the place is named so, in the city it lies in\n",
         [](Driver& d, const std::string& rest) { return d.locate(rest); }},
        {"screen", "  screen                               names the class of the screen in front\n",
         [](Driver& d, const std::string&) { return d.screen(); }},
        {"dump", "  dump                                 prints the visible screen\n",
         [](Driver&, const std::string&) { return std::string(); }},
        {"wait", "  wait [seconds]                       lets the app run, 1 second by default\n", nullptr},
        {"shot", "  shot <file.png>                      saves a picture of the screen\n",
         [](Driver& d, const std::string& rest) { return d.shot(rest); }},
        {"quit", "  quit                                 ends the app\n",
         [](Driver& d, const std::string&) {
             // The same changes as in quit(), but with no pump posted: the pump that runs this
             // command is still on the stack and will find the queue empty and the end flags set.
             // The lock goes when the lambda returns, before run drains the main loop.
             std::lock_guard lock(d.queueMutex_);
             d.queue_.clear();
             d.inputEnded_ = true;
             d.quitAsked_ = true;
             return std::string();
         }},
    };
    return table;
}

// The match is exact, case included. The result is null for an unknown name and otherwise points
// into the static table, so the caller neither frees it nor has to copy it.
const QXDriver::Command* QXDriver::command(const std::string& name)
{
    for (const auto& each : commands()) {
        if (name == each.name)
            return &each;
    }
    return nullptr;
}

const char* QXDriver::commandHelp()
{
    // Joined once and kept static, because the caller gets a bare pointer into this string.
    static const std::string help = [] {
        std::string text;
        for (const auto& each : commands())
            text += each.help;
        return text;
    }();
    return help.c_str();
}

// Blocks the calling thread until the stream ends. Lines read after a quit are dropped by enqueue,
// though the reading itself goes on to the end of the stream.
void QXDriver::readInput(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
        enqueue(line);
    finishInput();
}

void QXDriver::print(const std::string& text)
{
    // A sink that has been set replaces standard output entirely.
    if (output_) {
        output_(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed each time, so that a program reading through a pipe sees this result before it sends
    // its next command.
    std::fflush(stdout);
}

void QXDriver::enqueue(std::string line)
{
    {
        // The inner braces release the lock before the pump is posted, as pump takes the same
        // mutex on the main loop.
        std::lock_guard lock(queueMutex_);
        // After quit (or the end of the input) nothing more runs.
        if (inputEnded_)
            return;
        // Several lines may post several pumps. The first to run can empty the queue, and the
        // later ones then find nothing to do.
        queue_.push_back(std::move(line));
    }
    schedulePump();
}

// Lines already queued still run, since pump ends the app only on an empty queue. The pump is
// posted even so, because with nothing queued no other call would notice that the input is over.
void QXDriver::finishInput()
{
    {
        std::lock_guard lock(queueMutex_);
        inputEnded_ = true;
    }
    schedulePump();
}

// Unlike finishInput, this drops the waiting lines and ends the app even when staysAfterInput_ is
// set. A command already running is completed first, because the flags are read after it.
void QXDriver::quit()
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
        inputEnded_ = true;
        quitAsked_ = true;
    }
    schedulePump();
}

void QXDriver::schedulePump()
{
    // The posted block may outlive the driver, so it holds a weak reference and does nothing once
    // the driver is gone. The driver must be owned by a shared_ptr: otherwise this reference is
    // empty and no line would ever be pumped.
    std::weak_ptr<QXDriver> weakSelf = weak_from_this();
    platform::RunLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock())
            self->pump();
    });
}

// Holds the lock just for the removal, so the command runs without it and may itself enqueue or
// quit. An empty optional means no line is waiting, which differs from a blank line.
std::optional<std::string> QXDriver::nextLine()
{
    std::lock_guard lock(queueMutex_);
    if (queue_.empty())
        return std::nullopt;
    std::string line = std::move(queue_.front());
    queue_.pop_front();
    return line;
}

// Three flags turn a call away: pumping_ while another pump is further up the stack, busy_ while a
// wait or network replies are pending, and finished_ once the app has been told to end. A call
// turned away loses nothing, as its line stays queued for the running pump or for the one resume
// starts.
void QXDriver::pump()
{
    // A command drains the main loop, which may call this again: the lines wait in the queue
    // until the command has finished.
    if (pumping_ || busy_ || finished_)
        return;
    pumping_ = true;
    while (!busy_) {
        auto next = nextLine();
        if (!next)
            break;
        const std::string line = std::move(*next);
        std::string rest;
        const std::string command = firstWord(line, rest);
        // The wait is handled here and not in run, because it has to return to the main loop for
        // its time to pass. A wait line with a NUL falls through to run, which refuses it.
        if (command == "wait" && !holdsNul(line)) {
            // Real time passes on the app's clock, so replies and timers arrive meanwhile.
            busy_ = true;
            const double seconds = rest.empty() ? 1.0 : platform::doubleValue(std::string_view(rest));
            std::weak_ptr<QXDriver> weakSelf = weak_from_this();
            platform::RunLoop::main().performAfterDelay(seconds, [weakSelf] {
                if (auto self = weakSelf.lock())
                    self->resume();
            });
            // This path bypasses run, so the echo is printed here. The screen follows from resume
            // when the time is up.
            print("== " + line + "\n");
            break;
        }
        print(run(line));
        // As a person waits for the screen to settle: the replies to what the command asked
        // for arrive (and whatever they ask for next) before the next command acts, and the
        // screen they leave is shown too (a toast from a reply is gone after a wait).
        if (platform::URLConnection::runningCount() > 0) {
            // Set before notifyWhenIdle on purpose: should the callback come at once, resume
            // clears the flag, its own pump returns because pumping_ is set, and this loop carries
            // on with the next line. Set afterwards, the flag would stay up with nobody left to
            // clear it.
            busy_ = true;
            std::weak_ptr<QXDriver> weakSelf = weak_from_this();
            platform::URLConnection::notifyWhenIdle([weakSelf] {
                if (auto self = weakSelf.lock())
                    self->resume();
            });
        }
    }
    pumping_ = false;
    bool ended = false;
    {
        std::lock_guard lock(queueMutex_);
        // With the input ended and the queue empty, a driver with staysAfterInput_ set keeps the
        // app open until quitAsked_ is set as well. The flags are read under the lock, but the app
        // is ended outside it.
        ended = inputEnded_ && queue_.empty() && (quitAsked_ || !staysAfterInput_);
    }
    // While busy, the end is put off: the last command's replies still have to arrive and be
    // shown, and resume then calls pump again, which comes back to this test.
    if (!busy_ && ended) {
        // Set before the app is told to end, so that a pump run during terminate returns at once
        // and does not end it twice.
        finished_ = true;
        platform::Application::shared().terminate();
        platform::RunLoop::main().stop();
    }
}

// Continues after a wait or after the network has gone idle. The screen is printed by running a
// dump command, so the output holds a "== dump" line that nobody typed, and an automatic picture
// is taken under that name.
void QXDriver::resume()
{
    // Still busy while the screen is printed: the next line waits for it.
    print(run("dump"));
    busy_ = false;
    pump();
}

// Builds the full output for one line: the echo, the action's text, the links it opened and the
// screen. A blank line, or one whose first word starts with #, gives nothing at all, so scripts
// can hold comments. An unknown command still prints the screen after its message.
std::string QXDriver::run(const std::string& line)
{
    std::string rest;
    const std::string command = firstWord(line, rest);
    std::ostringstream out;
    if (command.empty() || command[0] == '#')
        return {};
    // The count from before the action tells its links from earlier ones: with 3 before and 5
    // after, entries 3 and 4 are printed.
    const size_t openedBefore = platform::Application::shared().openedURLs().size();
    if (holdsNul(line)) {
        // No key types a NUL, and printed it would cut off all that follows it: the line is
        // refused whole, echoed with the byte written out.
        out << "== " << platform::replaceAll(line, std::string_view("\0", 1), "\\x00") << "\n"
            << "the line holds a NUL byte, which no key types: nothing is done\n";
    } else {
        out << "== " << line << "\n";
        if (const Command* known = QXDriver::command(command)) {
            // The wait entry has no action to call, since pump does its work.
            if (known->action)
                out << known->action(*this, rest);
        } else {
            std::string names;
            for (const auto& each : commands())
                names += (names.empty() ? "" : ", ") + std::string(each.name);
            out << "unknown command: " << command << " (" << names << ")\n";
        }
    }
    // What the action posted runs before the screen is shown, with the results of a search the
    // typing started (they are matched off the main loop, and come back to it).
    platform::RunLoop::main().drain();
    // The order matters: the first drain may start a search, this lets it finish, and the second
    // drain runs what it sent back to the main loop.
    RealtimeSearchUtil::currentUtil().waitUntilIdle();
    platform::RunLoop::main().drain();
    const auto& opened = platform::Application::shared().openedURLs();
    for (size_t i = openedBefore; i < opened.size(); ++i)
        out << "opened " << opened[i] << "\n";
    if (command != "quit")
        out << platform::dumpScreen(platform::DumpOptions{true});
    // Taken after the drains and the dump, so the picture shows the settled screen.
    autoShot(command);
    return out.str();
}

// Everything after the name is taken as JSON, spaces included. An object such as {"a":1} goes out
// as both object and user info, a value such as "42" as the object alone, and with no JSON both
// stay empty. Text that does not parse posts nothing.
std::string QXDriver::post(const std::string& argument)
{
    std::string userInfoText;
    const std::string name = firstWord(argument, userInfoText);
    if (name.empty())
        return "post what? (a notification name, then its object as JSON)\n";
    // The JSON goes as the notification's object, which some handlers read ("callOutWithChatter"'s
    // dictionary, "RemoveAllMessages"' group id), and, when it is an object, as its user info too.
    std::any object;
    platform::Json userInfo = nullptr;
    if (!userInfoText.empty()) {
        auto parsed = platform::parseJson(userInfoText);
        if (!parsed)
            return "the object is no JSON: " + userInfoText + "\n";
        // The copy has to come before the move below, which empties the parsed value.
        if (parsed->is_object())
            userInfo = *parsed;
        object = std::move(*parsed);
    }
    platform::NotificationCenter::defaultCenter().post(name, std::move(object), userInfo);
    return {};
}

std::string QXDriver::open(const std::string& argument)
{
    // Split at the first colon, so an id may hold further colons. Without one, substr takes the
    // whole argument as the name and the id stays empty.
    const size_t colon = argument.find(':');
    const std::string name = platform::trimWhitespaceAndNewlines(argument.substr(0, colon));
    const std::string id = colon == std::string::npos ? std::string() : platform::trimWhitespaceAndNewlines(argument.substr(colon + 1));
    auto screen = QXSampleScreens::make(name, id);
    if (!screen) {
        std::string known;
        for (const auto& each : QXSampleScreens::names())
            known += (known.empty() ? "" : ", ") + each;
        return "no sample screen " + (name.empty() ? std::string("named") : name) + " (known: " + known + ")\n";
    }
    auto front = frontController();
    if (!front)
        return "no screen to open it over\n";
    // The screen becomes the root of its own stack and is presented, not pushed. That is why back,
    // finding a single controller in the stack, treats it as a presented screen.
    front->presentViewController(platform::NavigationController::initWithRootViewController<QXSampleNavigationController>(screen), true);
    return {};
}

std::string QXDriver::locate(const std::string& argument)
{
    std::string name;
    const std::string where = firstWord(argument, name);
    double latitude = 0;
    double longitude = 0;
    // The coordinates must be written without a space: "31.2, 121.5 Park" leaves "31.2," as the
    // first word, which converts one number and brings the usage text. The name may hold spaces.
    if (std::sscanf(where.c_str(), "%lf,%lf", &latitude, &longitude) != 2 || name.empty())
        return "locate where? (latitude,longitude, then the place's name)\n";
    // The device is there for whoever asks, a map showing the user or a screen's own manager.
    platform::LocationManager::control().deliverLocation(latitude, longitude);
    platform::MapView::control().deliverUserLocation(latitude, longitude);
    // Handlers of the new position get to run here and ask the geocoder for its name. Answered any
    // earlier, those requests might not have been made yet.
    platform::RunLoop::main().drain();
    // Every place asked for since is named so, in the city it lies in.
    platform::Geocoder::control().answerAllAt(name, {latitude, longitude});
    return {};
}

std::string QXDriver::screen() const
{
    auto front = frontController();
    return front ? "screen " + front->className() + "\n" : "no screen\n";
}

std::string QXDriver::shot(const std::string& path)
{
    auto window = platform::Application::shared().keyWindow();
    if (path.empty())
        return "shot where? (a .png path)\n";
    if (!window)
        return "no window\n";
    // Applies pending layout first, since the picture could otherwise show frames from before the
    // last change.
    window->layoutIfNeeded();
    return platform::Renderer::renderWindowToPNG(*window, path) ? "saved " + path + "\n" : "could not save " + path + "\n";
}

// Does nothing until a shot directory is set. The counter moves on only when a picture is due, so
// the seventh, after a tap, is named 007-tap.png, and names sort in the order of the commands up
// to 999.
void QXDriver::autoShot(const std::string& command)
{
    auto window = platform::Application::shared().keyWindow();
    if (shotDirectory_.empty() || !window || command == "quit")
        return;
    platform::FileManager::createDirectory(shotDirectory_);
    const std::string name = platform::format("%03d-%@.png", ++shotCount_, command);
    window->layoutIfNeeded();
    platform::Renderer::renderWindowToPNG(*window, platform::FileManager::stringByAppendingPathComponent(shotDirectory_, name));
}

// The first character decides how the target is read. "#12" is a tag, "10,20" is a point because
// it starts with a digit and has a comma, and "Hello, Bob" is text. Tags and texts are searched
// for within reach first, while a point goes straight to the window's hit-testing.
std::string QXDriver::tap(const std::string& target)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    if (target.empty())
        return "tap what? (text, #tag or x,y)\n";
    std::shared_ptr<platform::View> hit;
    std::string why;
    const auto comma = target.find(',');
    if (target[0] == '#') {
        auto view = reachableWithTag(*root, platform::intValue(std::string_view(target).substr(1)), why);
        if (!view)
            return why;
        hit = platform::finger::tap(*view);
    } else if (comma != std::string::npos && std::isdigit(static_cast<unsigned char>(target[0]))) {
        const platform::Point point{platform::doubleValue(std::string_view(target).substr(0, comma)),
                                    platform::doubleValue(std::string_view(target).substr(comma + 1))};
        hit = platform::finger::tapAt(*root, point);
    } else {
        auto view = reachableWithText(*root, target, why);
        if (!view)
            return why;
        hit = platform::finger::tap(*view);
    }
    return hit ? std::string() : "the tap hit nothing\n";
}

std::shared_ptr<platform::View> QXDriver::reachableWithText(platform::View& root, const std::string& text, std::string& why)
{
    // A text shown twice (the screen's "确定" under a sheet's, a caption of a tab behind) is
    // taken where a finger reaches it.
    using platform::finger::Search;
    if (auto view = platform::finger::findViewWithText(root, text, Search::Reachable))
        return view;
    // This second, looser search does no more than word the failure: the text is shown but a
    // finger cannot get to it, or it is not shown at all. On success why is left untouched.
    why = platform::finger::findViewWithText(root, text, Search::VisibleOnly) ? "\"" + text + "\" is not within reach\n"
                                                                              : "nothing shows \"" + text + "\"\n";
    return nullptr;
}

std::shared_ptr<platform::View> QXDriver::reachableWithTag(platform::View& root, int tag, std::string& why)
{
    using platform::finger::Search;
    if (auto view = platform::finger::findViewWithTag(root, tag, Search::Reachable))
        return view;
    // As for text, a second search without the reach condition picks the message.
    why = platform::finger::findViewWithTag(root, tag) ? "#" + std::to_string(tag) + " is not within reach\n"
                                                       : "no view with tag " + std::to_string(tag) + "\n";
    return nullptr;
}

// An argument that does not start with # goes unchanged to the input being edited. With #, the
// view is looked up by tag and handed to the typing call for its type.
std::string QXDriver::type(const std::string& argument)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    if (argument.empty() || argument[0] != '#')
        return platform::finger::typeOnKeyboard(argument) ? std::string()
                                                          : "no text field to type into (tap one, or name it with #tag)\n";
    // A named field is tapped first, as a finger does: of the inputs with the tag, the one within
    // its reach.
    const auto space = argument.find(' ');
    const std::string text = space == std::string::npos ? std::string() : argument.substr(space + 1);
    // For "#12 hello" the space is at 3, so two characters from position 1 give "12" and the text
    // is "hello". With no space the text is empty.
    const std::string tag = argument.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const auto isInput = [](const std::shared_ptr<platform::View>& view) {
        return std::dynamic_pointer_cast<platform::TextField>(view) || std::dynamic_pointer_cast<platform::TextView>(view);
    };
    std::shared_ptr<platform::View> target;
    // Tells the two failures apart: no input has the tag, or some do but none is within reach.
    // Labels or buttons sharing the tag are passed over and do not count.
    bool anyInput = false;
    for (auto& view : platform::finger::findViewsWithTag(*root, platform::intValue(std::string_view(tag)))) {
        if (!isInput(view))
            continue;
        anyInput = true;
        if (platform::finger::isWithinReach(*view)) {
            target = view;
            break;
        }
    }
    if (!anyInput)
        return "no text field with tag " + tag + "\n";
    if (!target)
        return "the finger cannot reach that field: #" + tag + " is not within reach\n";
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(target))
        return platform::finger::type(*field, text) ? std::string() : "the finger cannot reach that field, or it takes no typing\n";
    // The static cast holds because isInput let through just these two types, and a text field has
    // already returned.
    auto textView = std::static_pointer_cast<platform::TextView>(target);
    return platform::finger::type(*textView, text) ? std::string() : "the finger cannot reach that text view, or it takes no typing\n";
}

std::string QXDriver::erase(const std::string& argument)
{
    const std::string count = platform::trimWhitespaceAndNewlines(argument);
    int presses = 0;
    if (!count.empty()) {
        presses = platform::intValue(std::string_view(count));
        // Writing the number back and comparing it refuses what merely starts like a count: "3"
        // passes, while "03", "+3" and "3x" do not. A typed 0 is refused too, because 0 presses is
        // what stands for holding the key below.
        if (presses < 1 || std::to_string(presses) != count)
            return "erase how many characters? (a count above 0, or none to hold the key)\n";
    }
    return platform::finger::deleteOnKeyboard(presses) ? std::string() : "no text field to erase in (tap one first)\n";
}

std::string QXDriver::scroll(const std::string& argument)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    std::string place;
    const std::string amount = firstWord(argument, place);
    if (amount.empty())
        return "scroll how far? (points, and optionally x,y of where the finger is)\n";
    const double dy = platform::doubleValue(std::string_view(amount));
    // The centre of the window is kept unless the second argument holds a comma.
    platform::Point at{root->bounds().midX(), root->bounds().midY()};
    if (const auto comma = place.find(','); comma != std::string::npos)
        at = {platform::doubleValue(std::string_view(place).substr(0, comma)),
              platform::doubleValue(std::string_view(place).substr(comma + 1))};
    // The scroll view or picker under the finger, innermost first, as a drag would move it: the
    // picker's wheel under the finger turns a row per 32 points, a view that scrolls only
    // sideways takes the drag sideways.
    for (auto view = root->hitTest(at); view; view = view->superview()) {
        if (std::dynamic_pointer_cast<platform::PickerView>(view) || std::dynamic_pointer_cast<platform::DatePicker>(view)) {
            // The point is in the root's coordinates, while turnWheel takes one in the wheel's
            // own, so it is converted by way of window coordinates.
            const platform::Point local = view->convertPointFromView(root->convertPointToView(at, nullptr), nullptr);
            return platform::finger::turnWheel(*view, dy, local) ? std::string() : "that does not turn\n";
        }
        if (auto scrollView = std::dynamic_pointer_cast<platform::ScrollView>(view)) {
            const platform::Size content = scrollView->contentSize();
            const platform::Size shown = scrollView->bounds().size;
            // Content of 960 by 200 in a view of 320 by 200 counts as sideways, and an amount of
            // 100 becomes (100, 0). Content of 960 by 900 in 320 by 480 overflows both ways and is
            // dragged vertically.
            const bool sideways = content.width > shown.width && content.height <= shown.height;
            const platform::Point delta = sideways ? platform::Point{dy, 0} : platform::Point{0, dy};
            // The nearest scroll view settles the result: if it does not move, those further out
            // are not tried.
            return platform::finger::drag(*scrollView, delta) ? std::string() : "that does not scroll\n";
        }
    }
    return "nothing scrolls there\n";
}

std::string QXDriver::drag(const std::string& argument)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    std::string rest;
    std::string seconds;
    // Each call peels off one word: "10,20 200,20 0.5" gives the start, then the end, and leaves
    // "0.5" as the seconds.
    const auto from = pointOf(firstWord(argument, rest));
    const auto to = pointOf(firstWord(rest, seconds));
    if (!from || !to)
        return "drag from where to where? (x,y x,y, and optionally the seconds it takes)\n";
    const double duration = seconds.empty() ? 0.3 : platform::doubleValue(std::string_view(seconds));
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(duration > 0))
        return "a drag takes some time (seconds above 0)\n";
    return platform::finger::dragAt(*root, *from, *to, duration) ? std::string() : "nothing there follows a drag\n";
}

std::string QXDriver::pinch(const std::string& argument)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    std::string rest;
    const auto at = pointOf(firstWord(argument, rest));
    // The scale has no default, unlike the duration of a drag. Zero, a negative value or NaN is
    // refused below: 0.5 brings the fingers to half their distance, 2 to twice.
    const double scale = platform::doubleValue(std::string_view(rest));
    if (!at || !(scale > 0))
        return "pinch where, and how far? (x,y, then the scale: 2 spreads the fingers to twice their distance)\n";
    return platform::finger::pinchAt(*root, *at, scale) ? std::string() : "nothing there takes a pinch\n";
}

std::string QXDriver::swipe(const std::string& target)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    if (target.empty())
        return "swipe what? (a text shown in a table's row)\n";
    std::string why;
    auto view = reachableWithText(*root, target, why);
    if (!view)
        return why;
    // The row under the text, swiped to the left to show its delete button.
    std::shared_ptr<platform::TableViewCell> cell;
    // Climbs from the view with the text to the nearest enclosing cell, and from there to the
    // nearest table. Without a cell the second climb starts at null and ends at once, so both
    // misses end in the same message.
    for (auto up = view; up && !cell; up = up->superview())
        cell = std::dynamic_pointer_cast<platform::TableViewCell>(up);
    std::shared_ptr<platform::TableView> table;
    for (auto up = cell ? cell->superview() : nullptr; up && !table; up = up->superview())
        table = std::dynamic_pointer_cast<platform::TableView>(up);
    // The table may have no index path for the cell, which is reported like a text outside a
    // table.
    const auto indexPath = table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath)
        return "\"" + target + "\" is in no table row\n";
    return platform::finger::swipeToDelete(*table, *indexPath) ? std::string() : "that row cannot be deleted\n";
}

// Gives longpress and hold a view and, for a point, a place in it. A point returns the root
// itself, so window points are already in that view's coordinates, and its reach is not checked
// here. A text returns the view found with at cleared, and null with why filled when there is
// none.
std::shared_ptr<platform::View> QXDriver::reachableTarget(platform::View& root, const std::string& target, std::string& why,
                                                           std::optional<platform::Point>& at)
{
    const auto comma = target.find(',');
    if (comma != std::string::npos && !target.empty() && std::isdigit(static_cast<unsigned char>(target[0]))) {
        at = platform::Point{platform::doubleValue(std::string_view(target).substr(0, comma)),
                             platform::doubleValue(std::string_view(target).substr(comma + 1))};
        return root.shared_from_this();
    }
    at.reset();
    return reachableWithText(root, target, why);
}

std::string QXDriver::longpress(const std::string& target)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    if (target.empty())
        return "long press what? (text or x,y)\n";
    std::string why;
    std::optional<platform::Point> at;
    auto view = reachableTarget(*root, target, why, at);
    if (!view)
        return why;
    // For a text, at is empty and the view alone says where to press.
    return platform::finger::longPress(*view, 1.0, at) ? std::string() : "nothing there takes a long press\n";
}

std::string QXDriver::hold(const std::string& argument)
{
    auto root = keyRoot();
    if (!root)
        return "no window\n";
    // The last space separates the seconds, so the target may hold spaces: "Hold to talk 2" is the
    // text "Hold to talk" for 2 seconds.
    const auto space = argument.rfind(' ');
    const double seconds = space == std::string::npos ? 0 : platform::doubleValue(std::string_view(argument).substr(space + 1));
    if (space == std::string::npos || seconds <= 0)
        return "hold what, and for how long? (text or x,y, then the seconds)\n";
    std::string why;
    std::optional<platform::Point> at;
    auto view = reachableTarget(*root, argument.substr(0, space), why, at);
    if (!view)
        return why;
    // The point is in the coordinates of the returned view: as given when that is the root,
    // otherwise the middle of its bounds.
    const platform::Point point = at ? *at : platform::Point{view->bounds().midX(), view->bounds().midY()};
    // The finger rests while the app runs on: real time on the app's clock, test time in tests.
    auto rest = [seconds] {
        auto& loop = platform::RunLoop::main();
        if (loop.usesManualClock()) {
            loop.advance(seconds);
            return;
        }
        const double end = loop.uptime() + seconds;
        // The condition ends the loop when the time is up, and the limit of one second more is a
        // backstop: a hold of 2 seconds stops at 2 and at the latest around 3.
        loop.runUntil([&loop, end] { return loop.uptime() >= end; }, seconds + 1);
    };
    // The path holds just the starting point, so the finger does not move. The rest callback is
    // what makes time pass between touching down and lifting.
    return platform::finger::track(*view, point, {point}, rest) ? std::string() : "no control there to hold\n";
}

std::string QXDriver::pick(const std::string& name)
{
    using Picker = platform::ImagePickerController::Testing;
    if (!Picker::current())
        return "no photo picker is open\n";
    // The album's item by that name, else a bundle picture (as a camera would shoot it); with no
    // name, the album's first picture.
    std::string chosen = name;
    // Movies are skipped when choosing the default, so a bare pick takes the first photo even if a
    // movie comes before it.
    if (chosen.empty()) {
        for (auto& asset : platform::Album::assets()) {
            if (asset->type() == platform::AssetType::Photo) {
                chosen = asset->defaultRepresentation().filename();
                break;
            }
        }
    }
    // The album is asked first, so its item wins over a bundle picture of the same name. An item
    // the picker does not offer is reported, and no bundle picture is tried in its place.
    if (platform::Album::assetNamed(chosen))
        return Picker::pickAlbumItem(chosen) ? std::string() : "the picker does not offer \"" + chosen + "\"\n";
    auto image = platform::Image::named(chosen);
    if (!image)
        return "no album item or picture named \"" + chosen + "\"\n";
    return Picker::pick(image) ? std::string() : "the picker does not offer pictures\n";
}

// Looked up anew at each call, because the screen in front changes with every push, presentation
// or dismissal. Null without a key window.
std::shared_ptr<platform::ViewController> QXDriver::frontController() const
{
    auto window = platform::Application::shared().keyWindow();
    return window ? platform::ViewController::frontIn(*window) : nullptr;
}

std::string QXDriver::back()
{
    auto front = frontController();
    auto navigation = front ? front->navigationController() : nullptr;
    // The root of a stack has nothing beneath it, so two controllers are needed for a pop.
    const bool pushed = navigation && navigation->viewControllers().size() >= 2;
    // A pushed screen comes before a presented one: in a presented stack of two, the first back
    // pops to the root and the next closes the stack.
    const bool presented = front && !pushed && front->presentingViewController();
    if (!pushed && !presented)
        return "nothing to go back from\n";
    // The user goes back with the header's back button (tag 1), as the screens allow no swipe.
    if (auto button = std::dynamic_pointer_cast<platform::Button>(front->view()->viewWithTag(1))) {
        // A button out of reach ends the command without falling back to the calls below, as a
        // user could not go back there either.
        if (!platform::finger::isWithinReach(*button))
            return "the back button is not within reach\n";
        // Tapping, rather than popping directly, lets the button's own action run along with
        // whatever the screen does on leaving.
        platform::finger::tap(*button);
        return {};
    }
    // Reached when the view tagged 1 is missing or is no button: the controller is then popped or
    // dismissed directly.
    if (pushed)
        navigation->popViewControllerAnimated(true);
    else
        front->dismissViewControllerAnimated(true);
    return {};
}
