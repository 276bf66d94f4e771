#pragma once

#include "tests/course/CoachScreensTest.h"

#include "common/QXChoose.h"
#include "common/QXChooseAddressViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXFormPost.h"
#include "course/offline/QXEditNumberViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A publish form (an offline course, an activity) pushed as its list pushes it, filled as a finger
// fills it: each row scrolled into view first. The derived test names the form's post and the
// rows of its place and its limit.
template <class Form>
class PublishFormTest : public CoachScreensTest {
protected:
    PublishFormTest(std::string addPath, std::string addressRow, std::string limitRow)
        : addPath_(std::move(addPath)), addressRow_(std::move(addressRow)), limitRow_(std::move(limitRow))
    {
    }

    // The parts of a form as they arrived: text values as they are, files as "<file name type>".
    static std::vector<std::pair<std::string, std::string>> partsOf(const sampleserver::SampleRequest& request)
    {
        std::vector<std::pair<std::string, std::string>> parts;
        for (const auto& part : request.parts)
            parts.emplace_back(part.name, part.isFile() ? "<file " + part.fileName + " " + part.contentType + ">" : part.content);
        return parts;
    }
    static std::string partValue(const sampleserver::SampleRequest& request, const std::string& name)
    {
        const auto* part = request.part(name);
        return part ? part->content : "<none>";
    }

    std::shared_ptr<Form> open(platform::Json row = nullptr, int type = 1)
    {
        form = std::make_shared<Form>();
        form->setType(type);
        if (!row.is_null()) {
            form->setIsEn(true);
            form->setDataDic(std::move(row));
        }
        return push(form);
    }

    // Scrolls the form until the view is well inside it, as a finger would before tapping.
    void reveal(platform::View& view)
    {
        auto& scroll = *form->scrollView();
        // In the scroll view's own coordinates, which are its content's.
        const platform::Rect inContent = view.convertRectToView(view.bounds(), &scroll);
        const double most = std::max(0.0, scroll.contentSize().height - scroll.frame().height());
        const double y = std::clamp(inContent.y() - 150, 0.0, most);
        platform::finger::scroll(scroll, {0, y});
    }
    void tapRow(const std::string& name)
    {
        auto& row = find(*form->scrollView(), name);
        reveal(row);
        platform::finger::tap(row);
    }
    template <class Screen>
    std::shared_ptr<Screen> opened()
    {
        auto screen = std::dynamic_pointer_cast<Screen>(top(0));
        EXPECT_TRUE(screen);
        return screen;
    }
    void submit() { platform::finger::tap(*form->navView()->viewWithTag(Form::kSubmitTag)); }

    void pickCover()
    {
        reveal(*form->headImgV());
        platform::finger::tap(*form->headImgV());
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser);
        tap(*chooser->sheet(), "相册照片");
        ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::redColor(), {60, 40})));
    }
    void typeTitle(const std::string& text)
    {
        reveal(*form->nameField());
        ASSERT_TRUE(platform::finger::type(*form->nameField(), text));
    }
    void typeIntro(const std::string& text)
    {
        reveal(*form->contentTextView());
        ASSERT_TRUE(platform::finger::type(*form->contentTextView(), text));
    }
    void chooseAddress()
    {
        tapRow(addressRow_);
        auto editor = opened<QXChooseAddressViewController>();
        ASSERT_TRUE(editor);
        platform::finger::tap(*editor->view()->viewWithTag(21));
        auto cities = opened<QXCityViewController>();
        ASSERT_TRUE(cities);
        ASSERT_TRUE(runUntil([&] { return !cities->dataArr().empty(); }));
        tapTableRow(*delegate->window(), *cities->tableView(), 0);
        ASSERT_TRUE(platform::finger::type(*editor->textView(), "朝阳公园南门"));
        platform::finger::tap(*editor->view()->viewWithTag(4));
    }
    void chooseLimit(const std::string& number)
    {
        tapRow(limitRow_);
        auto editor = opened<QXEditNumberViewController>();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(platform::finger::type(*editor->numField(), number));
        platform::finger::tap(*editor->navView()->viewWithTag(QXEditNumberViewController::kConfirmTag));
    }
    void choosePaid(const std::string& price)
    {
        reveal(*form->view()->viewWithTag(Form::kChargeButtonTag + 1));
        platform::finger::tap(*form->view()->viewWithTag(Form::kChargeButtonTag + 1));
        auto& field = *form->priceField();
        reveal(field);
        ASSERT_TRUE(platform::finger::type(field, ""));
        platform::finger::deleteBackward(field, static_cast<int>(field.text().size()));
        ASSERT_TRUE(platform::finger::typeOnKeyboard(price));
    }
    // Submits and waits until the form's post has been answered.
    void submitAndWait()
    {
        const size_t before = sentTo(addPath_).size();
        submit();
        ASSERT_TRUE(runUntil([&] {
            return sentTo(addPath_).size() > before && !(form->submission() && form->submission()->isRunning());
        }));
    }

    // Back to free, the price panel put away.
    void chooseFree()
    {
        reveal(*form->view()->viewWithTag(Form::kChargeButtonTag));
        platform::finger::tap(*form->view()->viewWithTag(Form::kChargeButtonTag));
    }
    // Where the picker row holding the field of the tag stands in the form.
    double rowY(int tag) { return form->scrollView()->viewWithTag(tag)->superview()->frame().y(); }

    // Each step fills one field more; the submit after it asks for the one still missing, and
    // nothing is sent.
    using Step = std::pair<std::function<void()>, std::string>;
    void expectAskedInOrder(const std::vector<Step>& steps)
    {
        for (const auto& [fill, asked] : steps) {
            fill();
            ASSERT_EQ(top(0), form);
            submit();
            EXPECT_EQ(lastToast(), asked);
            advance(3);
        }
        settle();
        EXPECT_TRUE(sentTo(addPath_).empty());
    }
    // An accepted post: its word, the form closed and no overlay left on it.
    void expectPostedAndClosed()
    {
        EXPECT_EQ(lastToast(), "发布成功");
        EXPECT_NE(top(0), form);
        EXPECT_FALSE(platform::ProgressHUD::HUDForView(form->view().get()));
    }
    // With no server to reach the submit says so and the form keeps what was typed.
    void expectUnsentKeepsTheForm(const std::string& title)
    {
        platform::Settings::set("server_url", "http://127.0.0.1:1");
        submit();
        ASSERT_TRUE(runUntil([&] { return !form->submission()->isRunning(); }));
        EXPECT_EQ(lastToast(), "提交失败！");
        EXPECT_EQ(top(0), form);
        EXPECT_EQ(form->nameField()->text(), title);
    }

    // What a list of the server holds: the rows at the path's "data" (each key a step down), the
    // row of the id among them, null when it holds none.
    platform::Json rowOf(const std::string& path, const SampleServerHarness::Query& query, const std::vector<std::string>& rowsAt,
                         const std::string& id)
    {
        platform::Json rows = server().get(path, query)["data"];
        for (const std::string& key : rowsAt)
            rows = rows[key];
        for (const platform::Json& row : rows.is_array() ? rows : platform::Json::array()) {
            if (platform::stringValue(platform::valueForKey(row, "id")) == id)
                return row;
        }
        return nullptr;
    }
    // The bytes the server serves under a link of its own; empty for none.
    std::string served(const std::string& link)
    {
        if (!link.starts_with(server().baseUrl() + "/"))
            return "";
        httplib::Client http("127.0.0.1", server().server().port());
        const auto reply = http.Get(link.substr(server().baseUrl().size()));
        return reply && reply->status == 200 ? reply->body : std::string();
    }

    std::shared_ptr<Form> form;

private:
    std::string addPath_;
    std::string addressRow_;
    std::string limitRow_;
};
