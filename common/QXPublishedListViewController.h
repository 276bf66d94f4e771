#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseDelegate.h"
#include "common/QXPagedList.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <string>
#include <vector>

// The list of what the user has published (video and offline courses, activities), reloaded from
// page 1 each time the screen shows, so that an item added or edited in its form is there on
// return. The header button (or the red square of an empty list) opens the empty form; a row
// offers 查看 (the details), 编辑 (the form in edit mode) and whatever else the kind of item has; a
// swipe deletes the item once the server agrees.
class QXPublishedListViewController : public QXLogViewController, public QXChooseDelegate {
public:
    static constexpr int kAddTag = 4;
    static constexpr int kEmptyTag = 33412;
    static constexpr int kMenuTag = 1024;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    // The row whose menu is open.
    const platform::Json& xzRow() const { return xzRow_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // 1 back, 4 add an item.
    void onClick(platform::Button& sender) override;

    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;

    void downData() { list_->downData(); }
    void addC();

protected:
    struct Kind {
        std::string title;
        std::string addTitle;
        std::string listPath;
        std::string deletePath;
        std::string idName; // the id's name in the delete request
        std::vector<std::string> menu = {"查看", "编辑"};
    };
    explicit QXPublishedListViewController(Kind kind) : kind_(std::move(kind)) {}

    virtual std::shared_ptr<platform::TableViewCell> cellFor(platform::TableView& tableView, const platform::Json& row,
                                                             const platform::IndexPath& indexPath) = 0;
    // The form, in edit mode for the row when there is one.
    virtual std::shared_ptr<platform::ViewController> form(const platform::Json* row) const = 0;
    virtual std::shared_ptr<platform::ViewController> details(const platform::Json& row) const = 0;
    // What a menu entry after 查看 and 编辑 opens for the row (tag 3 on), if anything.
    virtual std::shared_ptr<platform::ViewController> more(std::int64_t tag, const platform::Json& row) const;

    // The user's type as the login stored it, which places what the forms scroll to while typing.
    static int userType();
    // A publish form of the class opened with the type, in edit mode for the row if any.
    template <class Form>
    static std::shared_ptr<platform::ViewController> formFor(const platform::Json* row, int type = userType())
    {
        auto form = std::make_shared<Form>();
        form->setType(type);
        if (row) {
            form->setIsEn(true);
            form->setDataDic(*row);
        }
        return form;
    }

    // The row's menu, kept whole, not by position: the list may reload while the menu is open.
    void openMenu(const platform::Json& row);

private:
    void deleteItem(const platform::Json& row);
    void push(const std::shared_ptr<platform::ViewController>& next);

    Kind kind_;
    std::shared_ptr<QXPagedList> list_;
    platform::Json xzRow_;
};
