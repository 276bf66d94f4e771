#pragma once

#include "common/QXChooseDelegate.h"
#include "common/QXListViewController.h"
#include "social/QXCommentsViewControllerDelegate.h"
#include "social/QXShowCellDelegate.h"

#include "platform/foundation/Json.h"

#include <memory>
#include <string>
#include <vector>

// What my shows and my collection share: the user's shows page by page in show rows, a row's
// more button opening a chooser of what may be done to that show, and its counts bar opening the
// show's detail, which hands the show back to its row. Replies find their show by the id it had
// when the request went, wherever a reload has put it since.
class QXOwnShowsViewController : public QXListViewController,
                                 public QXShowCellDelegate,
                                 public QXChooseDelegate,
                                 public QXCommentsViewControllerDelegate {
public:
    static constexpr int kShowChooser = 1024;

    void onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag) override;
    bool respondsToOnClickTagOnChoose() const override { return true; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override;
    void getComments(const platform::Json& show) override;

    // The row height of a show here: its text is measured 20 points narrower than the card.
    static double rowHeight(const platform::Json& show);

protected:
    QXOwnShowsViewController(std::string title, std::string path, std::vector<std::string> options);

    std::string listTitle() const override { return title_; }
    std::string listUrl() const override;
    void tieRows(QXPagedList& list) override;

    // The option (from 1) of the show chooser picked for the show of that id.
    virtual void chooseOption(std::int64_t option, const platform::Json& showId) = 0;
    // The query of an action on a show: the token and the show's id.
    static std::string showQuery(const platform::Json& showId);

private:
    std::string title_;
    std::string path_;
    std::vector<std::string> options_;
    // The show whose chooser or detail was opened last.
    platform::Json xzShowId_;
};
