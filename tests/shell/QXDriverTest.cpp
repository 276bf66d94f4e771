/*
 * Drives the launched app with one-line text commands and checks both sides of each: the text the
 * driver answers with, and the state the app's own screens, fields and scroll views are left in. A
 * line goes through `driver->run`, which returns its output at once, or a whole script goes
 * through `runPiped`, whose output gathers in `printed`, `screens()` and `commandsRun()`. Searches
 * compared with `npos` mean that a message is present or absent. The walks share one app state, so
 * their steps depend on order: log in where needed, tap 跳过 to leave the guide, then move between
 * the tabs by tag.
 */
#include "app/QXDriver.h"
#include "tests/shell/LaunchedAppTest.h"
#include "tests/shell/PipedDriver.h"
#include "tests/support/PixelBounds.h"

#include "account/QXLoginViewController.h"
#include "account/QXFeedbackViewController.h"
#include "account/QXGeRenInfoViewController.h"
#include "account/QXMeViewController.h"
#include "common/QXSearchViewController.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "course/offline/QXOfflineCourseViewController.h"
#include "course/offline/QXPrivateViewController.h"
#include "course/offline/QXTimeChoose.h"
#include "media/SeeImagesView.h"
#include "platform/av/MusicPlayer.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/PlayerCoreView.h"
#include "social/QXHomePageViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Album.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SampleTraining.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Holds a running app and its driver for one test. The app is launched anew in SetUp, so a test
// body starts on the guide, logged out, and has to bring about whatever else it needs itself.
class QXDriverTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        driver = piped.shared();
    }
    // Takes the whole script at once, where `driver->run` takes one line and returns its output.
    // `eachTurn` goes along for tests that must act while the script is under way; by default it
    // is an empty function. Callers assert the result before they read what was printed.
    bool runPiped(const std::vector<std::string>& lines, const std::function<void()>& eachTurn = {})
    {
        return piped.run(lines, eachTurn);
    }
    // Pairs of a heading and the text printed under it, in printed order. The heading is the
    // command line itself, or "dump" for a screen printed after it once replies have come in.
    std::vector<std::pair<std::string, std::string>> screens() const { return piped.screens(); }
    std::vector<std::string> commandsRun() const { return piped.commandsRun(); }
    // Logged in, the feedback form as a finger reaches it: the me tab, settings, its row.
    std::shared_ptr<QXFeedbackViewController> openFeedback()
    {
        // Logging in comes first: for a logged-out user the tap on #13 brings up the login screen
        // instead of the me tab.
        logIn();
        driver->run("tap 跳过");
        driver->run("tap #13");
        advance(1);
        // A tap by text acts on what a finger can reach, so the page is scrolled before the
        // settings row is tapped.
        driver->run("scroll 600");
        driver->run("tap 设置");
        driver->run("tap #103");
        // Null when anything else is on top of the me tab's stack, so a caller must assert the
        // result before using it.
        return std::dynamic_pointer_cast<QXFeedbackViewController>(top(3));
    }

    PipedDriver piped;
    std::shared_ptr<QXDriver> driver;
    // Bound to a member of `piped`, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    const std::string& printed = piped.printed();
};

TEST_F(QXDriverTest, CommandsActAsAFingerAndPrintTheScreen)
{
    const std::string first = driver->run("tap 跳过");
    EXPECT_NE(first.find("== tap 跳过"), std::string::npos);
    EXPECT_NE(first.find("title=\"发现\""), std::string::npos) << "the guide is gone, the home tab shows";
    EXPECT_EQ(first.find("跳过"), first.find("== tap 跳过") + 7) << "only the command line mentions the skip button";

    driver->run("tap #13");
    // The login screen lands on stack 0, the home tab's, and not on the me tab's own stack 3. That
    // is why one `back` leaves a single screen there and the second has nothing to pop.
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(0))) << "the me slot asks a logged-out user to log in";
    driver->run("back");
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_NE(driver->run("back").find("nothing to go back from"), std::string::npos);
}

TEST_F(QXDriverTest, APipedWalkRunsItsLinesStrictlyInOrder)
{
    // Each of the 52 letters becomes a command of its own, so one that is lost, doubled or run out
    // of turn shows up in the search field's text. With the five steps before and the shot after,
    // the script has 58 lines.
    const std::string typed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string> script = {"tap 跳过", "tap #11", "wait 1", "tap 353,42", "wait 1"};
    for (char c : typed)
        script.push_back(std::string("type ") + c);
    script.push_back("shot " + home() + "/walk.png");

    ASSERT_TRUE(runPiped(script));
    // The whole list is compared, so a command dropped, repeated or moved fails here even where
    // the screen at the end would look right.
    EXPECT_EQ(commandsRun(), script);
    auto search = std::dynamic_pointer_cast<QXSearchViewController>(top(1));
    ASSERT_TRUE(search) << "the training tab's search button opened the search";
    EXPECT_EQ(search->keyField()->text(), typed);
    EXPECT_NE(printed.find("saved " + home() + "/walk.png"), std::string::npos);
}

TEST_F(QXDriverTest, ATapOnTheFeedbackBoxBringsUpItsKeyboard)
{
    auto feedback = openFeedback();
    ASSERT_TRUE(feedback);
    // The screen's tap that ends editing sees the tap too; the box still takes the keyboard.
    driver->run("tap 75,150");
    EXPECT_TRUE(feedback->textView()->isFirstResponder());
    // `run` reports trouble in its text and not by a return code, so success is shown by the
    // complaint being absent, and by the text below.
    EXPECT_EQ(driver->run("type abc").find("no text field"), std::string::npos);
    EXPECT_EQ(feedback->textView()->text(), "abc");
}

TEST_F(QXDriverTest, ReturnPressesTheReturnKeyOfTheInputBeingEdited)
{
    EXPECT_NE(driver->run("return").find("no return key to press"), std::string::npos) << "nothing is being edited";
    auto feedback = openFeedback();
    ASSERT_TRUE(feedback);
    driver->run("tap 75,150");
    driver->run("type ab");
    EXPECT_EQ(driver->run("return").find("no return key"), std::string::npos);
    driver->run("type c");
    // The break stands between "ab" and "c", so the key acted at the caret at the moment it was
    // pressed and the view went on being edited.
    EXPECT_EQ(feedback->textView()->text(), "ab\nc") << "a text view takes the key as a line break";
    // An input that keeps its key off while empty takes nothing.
    feedback->textView()->setText("");
    // Two conditions meet here: the text is empty and the key is tied to there being text. The
    // same `return` worked above, while the view held "ab".
    feedback->textView()->setEnablesReturnKeyAutomatically(true);
    EXPECT_NE(driver->run("return").find("no return key to press"), std::string::npos);
    EXPECT_EQ(feedback->textView()->text(), "");
}

TEST_F(QXDriverTest, EraseHoldsTheDeleteKeyOfTheInputBeingEdited)
{
    EXPECT_NE(driver->run("erase").find("no text field to erase in"), std::string::npos) << "nothing is being edited";
    auto feedback = openFeedback();
    ASSERT_TRUE(feedback);
    driver->run("tap 75,150");
    // The cases start from five characters: two Chinese ones, an emoji of four bytes in UTF-8, and
    // two letters. Counting bytes would cut the emoji apart.
    driver->run("type 练拳😊ab");
    // The cases run one after another on the same text view, so `left` is what remains after the
    // earlier rows too, and their order matters. "erase 2" takes "ab", "erase 1" takes the emoji,
    // the two bad counts change nothing, and a bare "erase" empties the view; a second one on the
    // empty view passes without complaint.
    struct Case {
        const char* command;
        const char* left;
        const char* says; // part of what the driver answers, empty when it acts
    } cases[] = {
        {"erase 2", "练拳😊", ""},
        {"erase 1", "练拳", ""}, // an emoji goes with one press
        {"erase 0", "练拳", "erase how many characters?"},
        {"erase x", "练拳", "erase how many characters?"},
        {"erase", "", ""}, // held: all of it
        {"erase", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string said = driver->run(c.command);
        // The echoed command contains the word "erase" itself, so for a case that should act the
        // search starts at the first line end, behind the echo.
        if (*c.says)
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("erase", said.find('\n')), std::string::npos) << "no complaint after the echoed line: " << said;
        EXPECT_EQ(feedback->textView()->text(), c.left);
    }
    // A field replaced as a person does it: tapped, emptied, typed anew.
    driver->run("type 新的");
    // No second tap was made: the view stayed the one being edited while it was emptied, so the
    // new text lands in it.
    EXPECT_EQ(feedback->textView()->text(), "新的");
}

TEST_F(QXDriverTest, TypingIntoANamedFieldTapsItFirst)
{
    logIn();
    driver->run("tap 跳过");
    driver->run("tap #13");
    advance(1);
    driver->run("tap 个人资料");
    auto form = std::dynamic_pointer_cast<QXGeRenInfoViewController>(top(3));
    ASSERT_TRUE(form);
    // The fields are looked up once the form has its scroll view, which need not be there yet when
    // the screen comes on top.
    ASSERT_TRUE(runUntil([&] { return form->scrollView() != nullptr; }));
    // This is the field the commands below call #130. It is fetched through the form, so its text
    // can be read while it is still out of the finger's reach.
    auto* email = form->field(QXGeRenInfoViewController::kFirstFieldTag + 10);
    // The profile may already hold an address. The checks compare with this value: the refused
    // line must leave it as it is, and the accepted one adds "x" at its end.
    const std::string before = email->text();
    // Below the first screenful the finger does not reach it: nothing is typed.
    EXPECT_NE(driver->run("type #130 x").find("the finger cannot reach that field"), std::string::npos);
    EXPECT_EQ(email->text(), before);
    driver->run("scroll 400");
    EXPECT_EQ(driver->run("type #130 x").find("cannot reach"), std::string::npos);
    // Nothing tapped the field beforehand, so the keyboard came to it through the `type` command
    // itself.
    EXPECT_TRUE(email->isFirstResponder());
    EXPECT_EQ(email->text(), before + "x");
    // A tag that belongs to no field gets an answer of its own, apart from the one for a field out
    // of reach.
    EXPECT_NE(driver->run("type #99999 x").find("no text field with tag 99999"), std::string::npos);
}

TEST_F(QXDriverTest, UnknownTargetsAndCommandsSaySoWithoutActing)
{
    // The answers repeat the text, tag or word that was not understood, so a reader of a long walk
    // can tell which line failed.
    EXPECT_NE(driver->run("tap 不存在的按钮").find("nothing shows \"不存在的按钮\""), std::string::npos);
    EXPECT_NE(driver->run("tap #99999").find("no view with tag 99999"), std::string::npos);
    EXPECT_NE(driver->run("type hello").find("no text field to type into"), std::string::npos);
    EXPECT_NE(driver->run("fly").find("unknown command: fly"), std::string::npos);
    // A comment line gives an empty answer: neither the echo nor the screen is printed for it.
    EXPECT_EQ(driver->run("# a comment"), "");
}

// No key types a NUL byte: a line holding one does nothing, and neither its echo nor any dump
// after it holds the byte that would cut short what qxapp prints.
TEST_F(QXDriverTest, ALineHoldingANulByteIsRefusedWhole)
{
    using namespace std::string_literals;
    auto feedback = openFeedback();
    ASSERT_TRUE(feedback);
    driver->run("tap 75,150");
    ASSERT_TRUE(feedback->textView()->isFirstResponder());
    // The `s` suffix keeps the whole literal. Without it the string would be built from a C string
    // and end at the NUL, and the driver would get a harmless shorter line. The byte stands inside
    // a text, at the end of one, inside a tap's target and after a number.
    for (const std::string& line : {"type a\0b"s, "type \0"s, "tap 设\0置"s, "wait 1\0"s}) {
        // The trace is cut before the NUL so that the name of the failing line can be printed.
        SCOPED_TRACE(line.substr(0, line.find('\0')));
        const std::string said = driver->run(line);
        EXPECT_EQ(said.find('\0'), std::string::npos) << "the line echoed as it came";
        // The answer must name the reason, so the refusal cannot be mistaken for a tap that found
        // no target.
        EXPECT_NE(said.find("holds a NUL byte"), std::string::npos) << said;
        EXPECT_EQ(feedback->textView()->text(), "") << "nothing of the line is typed";
        EXPECT_TRUE(std::dynamic_pointer_cast<QXFeedbackViewController>(top(3))) << "nothing is tapped";
        EXPECT_NE(said.find("TextView"), std::string::npos) << "the screen is still printed";
    }
    // The same view still takes typing without a new tap, and the result is exactly "ab": nothing
    // of the refused lines was kept back and added later.
    driver->run("type ab");
    EXPECT_EQ(feedback->textView()->text(), "ab");
}

// The commands are one list: the help names each once, the unknown-command line names the same in
// the same order, and each one named runs as a command.
TEST_F(QXDriverTest, TheHelpAndTheUnknownCommandLineNameTheSameCommands)
{
    // Filled from the help text below, then compared in order with the names in the answer to an
    // unknown command.
    std::vector<std::string> helped;
    std::istringstream help(QXDriver::commandHelp());
    for (std::string line; std::getline(help, line);) {
        // A command's lines start two spaces in; their continuations further.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
            continue;
        // The name runs from the third character to the next blank. When there is no blank, the
        // count becomes huge and `substr` stops at the end of the line, so a bare name is taken
        // whole.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        // A command explained on several lines in a row is counted once. The same name coming back
        // further down would be added again and upset the comparison.
        if (helped.empty() || helped.back() != name)
            helped.push_back(name);
    }
    const std::string said = driver->run("fly");
    const std::string opening = "unknown command: fly (";
    const size_t from = said.find(opening);
    ASSERT_NE(from, std::string::npos) << said;
    std::vector<std::string> listed;
    // The list lies between the opening bracket and the ")" that ends the line. `opening` is 22
    // characters long, so when it starts at 7 the list starts at 29, and the length is the
    // distance from there to the bracket.
    std::istringstream names(said.substr(from + opening.size(), said.find(")\n", from) - from - opening.size()));
    // `std::ws` eats the blank after each comma, so "drag, pinch" gives "drag" and "pinch" and not
    // " pinch".
    for (std::string name; std::getline(names >> std::ws, name, ',');)
        listed.push_back(name);
    EXPECT_EQ(listed, helped);
    // The names are run bare. Some then ask for what is missing, as `scroll` and `swipe` do, which
    // is fine here: the one answer ruled out is that the command is unknown.
    for (const auto& name : helped)
        EXPECT_EQ(driver->run(name).find("unknown command"), std::string::npos) << name;
}

TEST_F(QXDriverTest, ScrollDragsTheScrollViewUnderTheFinger)
{
    logIn();
    driver->run("tap 跳过");
    driver->run("tap #13");
    auto me = QXMeViewController::share();
    ASSERT_TRUE(me);
    const double before = me->tableView()->contentOffset().y;
    const std::string out = driver->run("scroll 120");
    EXPECT_EQ(out.find("not scroll"), std::string::npos);
    EXPECT_EQ(out.find("nothing scrolls"), std::string::npos);
    // A positive distance moves the page on, so the offset grows. By how much is left open here.
    EXPECT_GT(me->tableView()->contentOffset().y, before);

    // The header bar holds no scroll view.
    EXPECT_NE(driver->run("scroll 50 10,40").find("nothing scrolls there"), std::string::npos);
    // Without a distance the command asks for one instead of assuming a default.
    EXPECT_NE(driver->run("scroll").find("scroll how far?"), std::string::npos);
}

TEST_F(QXDriverTest, PickChoosesAnAlbumItemByNameElseABundlePicture)
{
    EXPECT_NE(driver->run("pick").find("no photo picker is open"), std::string::npos);
    // Keeps what the picker hands over. The optional also tells whether the delegate was called at
    // all, which is how the refused picks are checked.
    struct Taker : platform::ImagePickerControllerDelegate {
        std::optional<platform::ImagePickerMediaInfo> info;
        void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController&,
                                                                const platform::ImagePickerMediaInfo& picked) override
        {
            info = picked;
        }
    };
    auto taker = std::make_shared<Taker>();
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setDelegate(taker);
    top(0)->presentViewController(picker, false);
    // Another name for the field in `taker`, so a later call of the delegate is seen through it
    // and `reset` clears the delegate's own value.
    auto& picked = taker->info;
    EXPECT_NE(driver->run("pick 没有这张图").find("no album item or picture named"), std::string::npos);
    // A known item of a kind this picker does not offer is answered differently from a name that
    // is not found. Neither reaches the delegate.
    EXPECT_NE(driver->run("pick 太极示范").find("does not offer"), std::string::npos);
    EXPECT_FALSE(picked);

    // The expected size stands for the picture: the named album item, the album's first when no
    // name is given, and a picture from the bundle when the album has none of that name.
    struct Case {
        const char* name;
        platform::Size size;
    };
    const Case cases[] = {
        {"武术馆", platform::Album::assetNamed("武术馆")->defaultRepresentation().dimensions()},
        {"", platform::Album::assetNamed("武术馆")->defaultRepresentation().dimensions()}, // the album's first
        {"qx_head", platform::Image::named("qx_head")->size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same picker and delegate serve all the cases. Without the reset, a pick that did
        // nothing would leave the previous picture here and get past the assertion.
        picked.reset();
        driver->run(std::string("pick ") + c.name);
        ASSERT_TRUE(picked && picked->originalImage);
        EXPECT_EQ(picked->originalImage->size(), c.size);
    }

    // A movie, where the picker offers movies: the album's real file.
    picker->setMediaTypes({platform::kUTTypeMovie});
    picked.reset();
    driver->run("pick 咏春木人桩");
    ASSERT_TRUE(picked);
    // A movie comes back as the URL of its file and not as an image, so the path is what is
    // compared.
    EXPECT_EQ(picked->mediaURL, "file://" + platform::Album::assetNamed("咏春木人桩")->defaultRepresentation().path());
}

TEST_F(QXDriverTest, TheScreenACommandsRepliesLeaveIsPrintedBeforeTheNextCommand)
{
    // The home tab asks for its lists as the guide goes, the training tab for its cards; each
    // reply is in before the next command acts. However fast the server is, each reply comes
    // only once the command that asked for it has been printed.
    struct Hold {
        // `path` is the request whose reply is held back, `printedFirst` the echo that must have
        // been printed before it is let go.
        std::string path;
        std::string printedFirst;
    };
    const std::vector<Hold> holds = {{"/wapi/homepage/ad", "== tap 跳过"},
                                     {"/wapi/homepage/found", "== tap 跳过"},
                                     {"/wapi/training/trainingList", "== tap #11"}};
    auto& sample = server().server();
    // Must come before the loop, which asks the server for its training list and keeps that answer
    // as the one to hold back.
    sampleserver::installSampleTraining(sample);
    for (const Hold& hold : holds) {
        // What the server answers, held back.
        auto reply = sampleserver::SampleReply::json(server().get(hold.path, {}));
        // The answer was fetched while the path still replied at once. Asked for after `setReply`
        // below, it would be the held reply itself.
        reply.holdUntilReleased = true;
        sample.setReply("GET", hold.path, reply);
    }
    // One flag per hold, so that the callback, which sees the same printed text again on later
    // turns, calls for a release once per entry. The first two entries wait for the same echo and
    // are let go in the same turn; the third waits for the tap on #11.
    std::vector<bool> released(holds.size(), false);
    ASSERT_TRUE(runPiped({"tap 跳过", "tap #11", "wait 1"}, [&] {
        for (size_t i = 0; i < holds.size(); ++i) {
            if (!released[i] && printed.find(holds[i].printedFirst) != std::string::npos) {
                released[i] = true;
                sample.releaseHeld();
            }
        }
    }));
    // Three commands give six screens, each command's own followed by a dump. The cards must be
    // missing at index 2, the tap on #11 as it acts, and present at index 3, the dump that is
    // printed before "wait 1" runs.
    const auto shown = screens();
    std::vector<std::string> headings;
    for (const auto& [heading, screen] : shown)
        headings.push_back(heading);
    ASSERT_EQ(headings, (std::vector<std::string>{"tap 跳过", "dump", "tap #11", "dump", "wait 1", "dump"}));
    EXPECT_EQ(shown[2].second.find("咏春小念头精讲"), std::string::npos) << "the tap is printed as it acts";
    EXPECT_NE(shown[3].second.find("咏春小念头精讲"), std::string::npos) << "then the cards the reply brought";
}

// Where a shot shows pixels of the phone's tint within an area of the window, in points; empty
// when none does. The shot's scale is read from its width.
platform::Rect tintIn(const platform::Image& shot, platform::Rect area)
{
    // A shot 750 pixels wide of the 375 point screen gives a scale of 2, so the result can be
    // compared directly with the frames of views.
    return pixelBoundsWhere(shot, isTint, area, shot.pixelWidth() / kScreenWidth);
}

TEST_F(QXDriverTest, AShotOfTheLoginScreenShowsTheCaretOfTheFieldBeingEdited)
{
    driver->run("tap 跳过");
    driver->run("tap #13");
    driver->run("tap 输入手机号码");
    // Typed before the lookups below, which find the phone field by the "138" it now shows and the
    // password field by the placeholder it shows while empty.
    driver->run("type 138");
    auto window = platform::Application::shared().keyWindow();
    ASSERT_TRUE(window);
    auto password = std::dynamic_pointer_cast<platform::TextField>(platform::finger::findViewWithText(*window, "输入密码"));
    auto phone = std::dynamic_pointer_cast<platform::TextField>(platform::finger::findViewWithText(*window, "138"));
    ASSERT_TRUE(password && phone);
    // In the window's coordinates, the ones in which the shots are measured.
    const platform::Rect field = password->convertRectToView(password->bounds(), nullptr);
    int shots = 0;
    std::shared_ptr<platform::Image> picture;
    // Takes a shot and returns where the caret's colour shows in `area`. A new file name each time
    // keeps an older picture from being read again. The picture stays in `picture` for more
    // measuring, and the result is also empty when the file cannot be read.
    const auto caretIn = [&](platform::Rect area) {
        const std::string path = home() + "/caret" + std::to_string(++shots) + ".png";
        driver->run("shot " + path);
        picture = platform::Image::imageWithContentsOfFile(path);
        return picture ? tintIn(*picture, area) : platform::Rect();
    };
    EXPECT_TRUE(caretIn(field).isEmpty()) << "no caret in a field not being edited";

    driver->run("tap 输入密码");
    const platform::Rect empty = caretIn(field);
    ASSERT_FALSE(empty.isEmpty()) << "the field tapped shows its caret";
    EXPECT_LE(empty.width(), 2.5) << "a thin line";
    EXPECT_GE(empty.height(), 15);
    EXPECT_NEAR(empty.midX(), field.midX(), 2) << "in the middle of the centred field, where typing starts";
    EXPECT_NEAR(empty.midY(), field.midY(), 2);

    driver->run("type abc");
    const platform::Rect typed = caretIn(field);
    ASSERT_FALSE(typed.isEmpty());
    // The three dots are the field's dark pixels, left of the caret.
    const auto isDark = [](platform::Color c) { return std::max({c.red, c.green, c.blue}) < 0.5; };
    // Measured in the picture the last `caretIn` left behind, so the dots and the caret come from
    // the same moment. Another shot taken in between would replace it.
    const double dotsEnd = pixelBoundsWhere(*picture, isDark, field, picture->pixelWidth() / kScreenWidth).maxX();
    ASSERT_GT(dotsEnd, field.minX()) << "the dots show";
    EXPECT_GT(typed.minX(), empty.maxX()) << "the caret moved on with the typing";
    // If the dots end at 200, the caret's middle may lie between 199.5 and 202.5.
    EXPECT_NEAR(typed.midX(), dotsEnd + 1, 1.5) << "to just after the last dot";

    // The caret shows right after the typing, so one interval later it is off and after the second
    // it is on again. The return is compared exactly, since a blink must not move it.
    advance(platform::TextEditing::kCaretBlinkInterval);
    EXPECT_TRUE(caretIn(field).isEmpty()) << "half a second on, it blinks off";
    advance(platform::TextEditing::kCaretBlinkInterval);
    EXPECT_EQ(caretIn(field), typed) << "and on again where it was";

    // The tap finds the phone field by its text and ends the password's editing. The caret must
    // then be in one field and gone from the other.
    driver->run("tap 138");
    EXPECT_TRUE(caretIn(field).isEmpty()) << "gone once the field's editing ends";
    EXPECT_FALSE(caretIn(phone->convertRectToView(phone->bounds(), nullptr)).isEmpty()) << "the field tapped has it now";
}

TEST_F(QXDriverTest, ShotSavesAPictureOfTheScreenAtTheScreensScale)
{
    // The screen measures 375 by 667 points: times 2 that is 750 by 1334 pixels, times 3 it is
    // 1125 by 2001.
    const struct {
        double scale;
        int width;
        int height;
    } cases[] = {{2, 750, 1334}, {3, 1125, 2001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        platform::Screen::main().setScale(c.scale);
        // Both cases write to the same path, so the second shot has to replace the first, or its
        // width would still read 750.
        const std::string path = home() + "/screen.png";
        EXPECT_NE(driver->run("shot " + path).find("saved " + path), std::string::npos);
        auto picture = platform::Image::imageWithContentsOfFile(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), c.width);
        EXPECT_EQ(picture->pixelHeight(), c.height);
    }
}

} // namespace

namespace {

// A finger finds a field by what it shows: its text, its placeholder while it is empty, and a
// password as the dots the dump shows, never as the secret the dots hide.
TEST_F(QXDriverTest, ATapFindsAFieldByWhatItShowsAndAPasswordNeverByItsSecret)
{
    driver->run("tap 跳过");
    driver->run("tap #13");
    auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
    ASSERT_TRUE(login);
    // Plain pointers to fields that belong to the login screen; `login` keeps that screen alive
    // while they are used.
    auto* phone = login->phoneField().get();
    auto* password = login->passWordField().get();
    EXPECT_EQ(driver->run("tap 输入密码").find("nothing shows"), std::string::npos);
    ASSERT_TRUE(password->isFirstResponder()) << "an empty field by its placeholder";
    driver->run("type person123");
    // One dot for each of the nine characters of "person123".
    const std::string dots = "•••••••••";
    EXPECT_NE(driver->run("dump").find("text=\"" + dots + "\""), std::string::npos);

    // The keyboard is moved to the phone field first. If the hidden text could be found, the next
    // tap would take it away again, and the check after it would show that.
    driver->run("tap 输入手机号码");
    ASSERT_TRUE(phone->isFirstResponder());
    const std::string secret = driver->run("tap person123");
    EXPECT_NE(secret.find("nothing shows \"person123\""), std::string::npos) << secret;
    EXPECT_TRUE(phone->isFirstResponder()) << "the hidden text finds nothing to tap";
    EXPECT_NE(driver->run("tap 输入密码").find("nothing shows"), std::string::npos) << "a filled field shows no placeholder";
    EXPECT_EQ(driver->run("tap " + dots).find("nothing shows"), std::string::npos);
    EXPECT_TRUE(password->isFirstResponder()) << "the password field by its dots";
    // Being tapped by its dots leaves the password itself as it was typed.
    EXPECT_EQ(password->text(), "person123");
}

TEST_F(QXDriverTest, ATextShownTwiceIsTappedWhereTheFingerReachesIt)
{
    driver->run("tap 跳过");
    auto editor = std::make_shared<QXChooseTimeViewController>();
    editor->setIsHd(true);
    stack(0)->pushViewController(editor, false);
    driver->run("tap 活动开始时间");
    // The sheet must be open before reach is tested: it is what covers the header's buttons.
    ASSERT_TRUE(QXTimeChoose::current());
    // The header's back button lies under the sheet too.
    EXPECT_NE(driver->run("back").find("the back button is not within reach"), std::string::npos);
    // The refused `back` changed nothing: the editor is still on top and its sheet still open.
    EXPECT_EQ(top(0), editor);
    ASSERT_TRUE(QXTimeChoose::current());
    // The header's "确定" lies under the sheet: the sheet's own is the one a finger reaches.
    driver->run("tap 确定");
    EXPECT_FALSE(QXTimeChoose::current());
    // No wheel was turned, so the sheet hands over the time it opened with. With `setIsHd(true)`
    // the start time is value 1; the wheel test below, which leaves that unset, reads it as value
    // 3.
    EXPECT_EQ(editor->valueAt(1), "00:30");
    EXPECT_EQ(top(0), editor);
}

// A header takes the touches in its frame: the navigation bar where it shows, and the app's own
// header over the platform's hidden bar. A button lying under one is out of reach, and a tap by
// its title says so and reaches nothing; the header's own buttons are reached.
TEST_F(QXDriverTest, WhatLiesUnderAShownBarOrTheAppsHeaderIsOutOfReach)
{
    driver->run("tap 跳过");
    int underTaps = 0;
    // Covers y 20 to 50, within the strip both headers take up. The same button is used with each
    // of them, so `underTaps` counts across the whole test.
    auto under = std::make_shared<platform::Button>(platform::Rect(100, 20, 175, 30));
    under->setTitle("栏下的钮");
    under->addTarget(this, [&](platform::Control&) { ++underTaps; }, platform::Control::TouchUpInside);

    // The platform's bar, over a screen that reaches under it.
    int saved = 0;
    auto plain = std::make_shared<platform::ViewController>();
    plain->navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithTitleStyleTargetAction(
        "保存", platform::BarButtonItem::Style::Plain, nullptr, [&](platform::BarButtonItem&) { ++saved; });
    stack(0)->pushViewController(plain, false);
    stack(0)->setNavigationBarHidden(false, false);
    plain->view()->addSubview(under);
    // Makes sure the screen really reaches up under the bar. If its view began below the bar, the
    // button would be reachable and the refusal would have nothing to show.
    ASSERT_EQ(under->convertRectToView(under->bounds(), nullptr).y(), 20) << "under the bar";
    EXPECT_NE(driver->run("tap 栏下的钮").find("\"栏下的钮\" is not within reach\n"), std::string::npos);
    EXPECT_EQ(underTaps, 0);
    driver->run("tap 保存");
    EXPECT_EQ(saved, 1) << "the bar's own button is reached";
    // Moved down to y 80, clear of the bar. The same title now gets through, so it was the
    // position that stopped the first tap.
    under->setFrame(platform::Rect(100, 80, 175, 30));
    driver->run("tap 栏下的钮");
    EXPECT_EQ(underTaps, 1) << "below the bar it is reached";

    // The app's own header, over the bar hidden again as the app keeps it.
    stack(0)->popViewControllerAnimated(false);
    stack(0)->setNavigationBarHidden(true, false);
    auto feedback = std::make_shared<QXFeedbackViewController>();
    stack(0)->pushViewController(feedback, false);
    // Back to y 20, then put behind the app's header in the same parent view. The order matters:
    // added on top of the header, the button would be the one touched.
    under->setFrame(platform::Rect(100, 20, 175, 30));
    feedback->view()->insertSubviewBelowSubview(under, *feedback->navView());
    EXPECT_NE(driver->run("tap 栏下的钮").find("\"栏下的钮\" is not within reach\n"), std::string::npos);
    // Still 1, from the tap made below the platform's bar.
    EXPECT_EQ(underTaps, 1);
    EXPECT_EQ(driver->run("tap 取消").find("not within reach"), std::string::npos);
    EXPECT_NE(top(0), feedback) << "the header's own button is reached";
}

TEST_F(QXDriverTest, SwipeShowsTheDeleteButtonOfTheRowShowingTheText)
{
    // The samples are installed before the login, so the coach's account and courses are there
    // when the app asks for them.
    sampleserver::installSampleAccounts(server().server());
    sampleserver::installSampleOfflinePublished(server().server());
    logInAs(SampleUser::Coach);
    driver->run("tap 跳过");
    auto list = std::make_shared<QXOfflineCourseViewController>();
    stack(0)->pushViewController(list, false);
    // The rows come with a reply, so the swipe has to wait until both are in the list.
    ASSERT_TRUE(runUntil([&] { return list->list()->rows().size() == 2; }));
    const std::string out = driver->run("swipe 周末散打提高班");
    // Section 0, row 1: the second course. The row follows from the text given and not from a
    // position on the screen.
    EXPECT_EQ(list->list()->tableView()->deleteConfirmationIndexPath(), (std::optional<platform::IndexPath>{{0, 1}}));
    EXPECT_NE(out.find("title=\"删除\""), std::string::npos);
    // The screen's heading is found but lies outside the table, which is told apart from a text
    // that is not shown at all.
    EXPECT_NE(driver->run("swipe 线下课程设置").find("is in no table row"), std::string::npos);
    EXPECT_NE(driver->run("swipe 没有的课").find("nothing shows"), std::string::npos);
    EXPECT_NE(driver->run("swipe").find("swipe what?"), std::string::npos);
}

TEST_F(QXDriverTest, AURLTheAppOpensIsPrinted)
{
    sampleserver::installSampleAccounts(server().server());
    sampleserver::installSampleAppointments(server().server());
    logInAs(SampleUser::Coach);
    driver->run("tap 跳过");
    auto bookings = std::make_shared<QXPrivateViewController>();
    stack(0)->pushViewController(bookings, false);
    ASSERT_TRUE(runUntil([&] { return bookings->list()->rows().size() == 2; }));
    // The line is printed with the output of the command that made the app open the URL. The dump
    // after it does not repeat it.
    EXPECT_NE(driver->run("tap 打电话").find("opened tel://+8613900000005\n"), std::string::npos);
    EXPECT_EQ(driver->run("dump").find("opened"), std::string::npos);
}

// The date and time sheets hold their wheels 200 points high at the foot of the screen: the
// middle row at y 562, the date wheels' columns at x 62, 187 and 312, the time wheels' at 94 and 281.
TEST_F(QXDriverTest, ScrollAndTapsTurnTheWheelsOfTheDateAndTimeSheets)
{
    driver->run("tap 跳过");
    auto editor = std::make_shared<QXChooseTimeViewController>();
    stack(0)->pushViewController(editor, false);
    // The steps build on each other, so their order is part of the test. A wheel row is 32 points
    // high: 64 turns two rows, and a tap at y 594 is one row below the middle at 562. `says` is
    // empty where a step must simply be accepted.
    struct Step {
        const char* line;
        const char* says;
    };
    // Today is 2023-11-15, the first day the course may start.
    const Step steps[] = {
        {"tap 课程开始日期", ""},
        {"scroll 64 312,562", ""},        // the day two rows on
        {"tap 187,594", ""},              // the month below
        {"tap 确定", ""},
        {"tap 课程结束日期", ""},          // from the start on
        {"scroll -64 312,562", ""},       // before the start: back to it
        {"scroll 32 62,562", ""},         // a year on
        {"tap 确定", ""},
        {"tap 课程开始时间", ""},          // 00:30, from 00:01 on
        {"scroll -32 281,562", ""},       // a minute back
        {"tap 94,530", ""},               // the hour above: 23, on the same day
        {"tap 确定", ""},
        {"tap 课程结束时间", ""},          // from the start on
        {"scroll -64 281,562", ""},       // before the start: back to it
        {"scroll 96 281,562", ""},
        {"tap 确定", ""},
        {"scroll 32 187,300", "nothing scrolls there"},
    };
    for (const Step& step : steps) {
        const std::string out = driver->run(step.line);
        if (*step.says)
            EXPECT_NE(out.find(step.says), std::string::npos) << step.line;
        else
            EXPECT_EQ(out.find("does not turn"), std::string::npos) << step.line;
    }
    // From 2023-11-15, two days on gives the 17th and the month below gives December.
    EXPECT_EQ(editor->valueAt(0), "2023-12-17");
    // Opens at the start date. Two days back would fall before it and is undone, then one row of
    // the year wheel gives 2024.
    EXPECT_EQ(editor->valueAt(1), "2024-12-17");
    // From 00:30, a minute back gives 00:29, and the hour above 0 wraps round to 23.
    EXPECT_EQ(editor->valueAt(3), "23:29");
    // Opens at 23:29. Two minutes back is undone, then 96 points are three rows on, which gives
    // 23:32.
    EXPECT_EQ(editor->valueAt(4), "23:32");
}

TEST_F(QXDriverTest, DragAndPinchReachThePicturePagerAndThePlayersGestures)
{
    driver->run("tap 跳过");
    // Builds an entry for the pager from a picture on the test server. The size is handed over as
    // text, here the whole screen.
    auto picture = [&](const std::string& path) {
        auto obj = std::make_shared<SeeImageObj>();
        obj->setUrl(server().url(path));
        obj->setWhidth("375.000000");
        obj->setHeight("667.000000");
        return obj;
    };
    const std::vector<std::shared_ptr<SeeImageObj>> pictures = {picture("/images/course.png"), picture("/images/activity.png")};
    auto pager = SeeImagesView::openOver(*top(0)->view(), pictures[0], pictures);
    advance(0.1);
    // The pager is left alone until no progress display is showing, so the gestures meet the
    // pictures and not a page still loading.
    ASSERT_TRUE(runUntil([&] { return platform::ProgressHUD::visibleHUDs().empty(); }));
    auto pages = pager->img_Scroll();
    ASSERT_TRUE(pages);
    EXPECT_EQ(driver->run("drag 300,333 60,333").find("nothing there"), std::string::npos);
    // The finger travels 240 points, but the pager settles on a full page, 375 points wide.
    EXPECT_EQ(pages->contentOffset(), platform::Point(375, 0)) << "a page on";
    EXPECT_EQ(driver->run("pinch 187,333 2").find("nothing there"), std::string::npos);
    // The pinch reaches the page in front, the second after the drag. The first keeps its scale of
    // 1.
    EXPECT_EQ(pager->arr_scro()[1]->zoomScale(), 2);
    EXPECT_EQ(pager->arr_scro()[0]->zoomScale(), 1);
    driver->run("tap 187,333");
    EXPECT_FALSE(pager->windowView()) << "a tap closes the pager";

    // The player's right half takes an upright drag as the volume.
    auto player = platform::PlayerCoreView::create(platform::Rect(0, 64, 375, 603));
    delegate->window()->addSubview(player);
    player->layoutIfNeeded();
    auto& music = platform::MusicPlayer::applicationMusicPlayer();
    // A known start for the check: the upward drag of 50 points must bring 0.5 to 0.7.
    music.setVolume(0.5f);
    driver->run("drag 300,364 300,314 0.5");
    EXPECT_NEAR(music.volume(), 0.7, 1e-6);
    // Taken away before the faulty lines below, so that they meet the home screen without the
    // player or the pager.
    player->removeFromSuperview();

    // The faulty lines are of two kinds: arguments that are missing, unreadable or not above zero,
    // and good arguments at a place where no view has such a gesture.
    const struct {
        const char* line;
        const char* says;
    } errors[] = {
        {"drag 10,10", "drag from where to where?"},
        {"drag a,b 10,10", "drag from where to where?"},
        {"drag 10,300 10,200 0", "above 0"},
        {"drag 187,40 187,300", "nothing there follows a drag"},
        {"pinch 187,333", "pinch where, and how far?"},
        {"pinch 187,333 -1", "pinch where, and how far?"},
        {"pinch 187,40 2", "nothing there takes a pinch"},
    };
    for (const auto& e : errors)
        EXPECT_NE(driver->run(e.line).find(e.says), std::string::npos) << e.line;
    EXPECT_NE(driver->run("fly").find("drag, pinch"), std::string::npos) << "the help names them";
}

TEST_F(QXDriverTest, OnlyWhatTheTabInFrontShowsIsWithinReach)
{
    logIn();
    driver->run("tap 跳过");
    // Every tab root is built and waits behind the one in front. (The training and messages
    // tabs' search buttons are #10s too: in front, each is the #10 a finger reaches first.)
    for (const char* tab : {"#11", "#12", "#13", "#10"})
        driver->run(std::string("tap ") + tab);
    // One row is a tab to bring to the front and a target to look for. 展示 shows on both the home
    // and the me page, so it must be found in slot 0 or slot 3 according to the tab, and in
    // neither from the other two.
    struct Case {
        const char* tab;
        const char* target; // a text, or #tag
        int slot;           // the tab whose view is tapped, -1 when none is within reach
    };
    const Case cases[] = {
        {"#10", "展示", 0},     {"#10", "#101", 0},    {"#10", "我的钱包", -1},
        {"#13", "展示", 3},     {"#13", "我的钱包", 3}, {"#13", "发现", -1},  {"#13", "#101", -1},
        {"#11", "展示", -1},    {"#11", "#101", -1},   {"#11", "我的钱包", -1},
        {"#12", "展示", -1},    {"#12", "我的钱包", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.target);
        driver->run(std::string("tap ") + c.tab);
        auto& window = *platform::Application::shared().keyWindow();
        // A target starting with "#" is searched by its number: "#101" is read from its second
        // character, giving 101.
        const bool byTag = c.target[0] == '#';
        auto found = byTag ? platform::finger::findViewWithTag(window, std::atoi(c.target + 1), platform::finger::Search::Reachable)
                           : platform::finger::findViewWithText(window, c.target, platform::finger::Search::Reachable);
        // The reachable search must fail while the plain one still finds the view. Without that
        // second look, a target that is nowhere at all would pass as covered.
        if (c.slot < 0) {
            EXPECT_FALSE(found);
            const auto covered = byTag ? platform::finger::findViewWithTag(window, std::atoi(c.target + 1))
                                       : platform::finger::findViewWithText(window, c.target);
            ASSERT_TRUE(covered) << "a tab behind shows it";
            const std::string out = driver->run(std::string("tap ") + c.target);
            EXPECT_NE(out.find(" is not within reach\n"), std::string::npos);
            // All four stacks are checked, since a tap that got through could have opened a screen
            // on a tab other than the one in front.
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(stack(slot)->viewControllers().size(), 1u) << "nothing was tapped";
        } else {
            ASSERT_TRUE(found);
            // A view with the right text is not enough: it must belong to the tab in front, or the
            // match came from a page behind it.
            EXPECT_TRUE(found->isDescendantOfView(*stack(c.slot)->view()));
        }
    }
}

TEST_F(QXDriverTest, TheHomeTabsShowsAreTappedWhereTheMePageShowsItsOwn)
{
    // The sample banner lies where the me page shows its "展示", behind the home tab.
    auto& sample = server().server();
    // The leading slash is dropped to get the data file: "/wapi/homepage/ad" is answered from
    // "wapi/homepage/ad.json". The replies are set before the guide is left, as that is when the
    // home tab asks for them.
    for (const char* path : {"/wapi/homepage/ad", "/wapi/homepage/found"})
        sample.setReply("GET", path, sampleserver::SampleReply::json(sample.withBaseUrl(sample.dataFile(std::string(path + 1) + ".json"))));
    logIn();
    driver->run("tap 跳过");
    // The me page is visited first so that it is built and waits behind the home tab with its own
    // 展示 at the same place as the banner.
    driver->run("tap #13");
    driver->run("tap #10");
    auto home = QXHomePageViewController::share();
    ASSERT_TRUE(home);
    // The starting value is asserted so that the 1 below can only come from the tap.
    ASSERT_EQ(home->typeNum(), 0);
    EXPECT_EQ(driver->run("tap 展示").find("within reach"), std::string::npos);
    EXPECT_EQ(home->typeNum(), 1) << "the home tab shows the shows";
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u) << "no ad page opened";
    // The me page's stack is still at its root too, so its own 展示 was not the one that was tapped.
    EXPECT_EQ(stack(3)->viewControllers().size(), 1u);
}

} // namespace
