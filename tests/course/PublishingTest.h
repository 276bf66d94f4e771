#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "common/QXChoose.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <string>
#include <utility>
#include <vector>

// The publishing screens of a coach logged in with the token "tok", pushed on the home tab's
// stack of the launched app (option sheets and uploads go to its window).
class PublishingTest : public LaunchedAppTest {
protected:
    using Names = std::vector<std::string>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        logIn("tok");
        navigation = stack(0);
        window = delegate->window();
    }

    // The path answers every method with this reply from now on.
    void answer(const std::string& path, const platform::Json& reply)
    {
        server().server().setReply("*", path, sampleserver::SampleReply::json(reply));
    }
    // A finger drags the scroll view until the view showing the text is in sight, then taps it.
    void tapInScroll(platform::ScrollView& scrollView, const std::string& text)
    {
        window->layoutIfNeeded();
        auto target = platform::finger::findViewWithText(scrollView, text, platform::finger::Search::VisibleOnly);
        ASSERT_TRUE(target) << "nothing shows " << text;
        const platform::Rect frame = target->convertRectToView(target->bounds(), &scrollView);
        const double visible = scrollView.bounds().height();
        if (frame.y() < scrollView.contentOffset().y || frame.maxY() > scrollView.contentOffset().y + visible)
            platform::finger::scroll(scrollView, {0, std::max(0.0, frame.midY() - visible / 2)});
        window->layoutIfNeeded();
        platform::finger::tap(*target);
    }
    // A finger in the field clears what is there and puts the text in its place.
    void replaceText(platform::TextField& field, const std::string& text)
    {
        ASSERT_TRUE(platform::finger::type(field, ""));
        while (!field.text().empty())
            ASSERT_TRUE(platform::finger::deleteBackward(field));
        ASSERT_TRUE(platform::finger::pasteOnKeyboard(text));
    }
    // The option of the sheet on show, by its title.
    void chooseSheetRow(const std::string& title)
    {
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser) << "no option sheet";
        auto row = platform::finger::findViewWithText(*chooser->sheet(), title);
        ASSERT_TRUE(row) << "no option " << title;
        platform::finger::tap(*row);
    }
    // The parts of a multipart request as name and text, a file as "<file name type>".
    static Pairs parts(const sampleserver::SampleRequest& request)
    {
        Pairs pairs;
        for (const auto& part : request.parts)
            pairs.emplace_back(part.name, part.isFile() ? "<file " + part.fileName + " " + part.contentType + ">" : part.content);
        return pairs;
    }

    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;
};
