#pragma once

#include "coach/QXBinDingCellDelegate.h"
#include "coach/QXFollowing.h"
#include "common/QXListViewController.h"

#include <optional>
#include <string>

// What the lists of people (fans, follows, students) share: people page by page in user rows; a
// row opens that person's home page (by the id under the list's key), its follow button follows
// them (by their "userId").
class QXPeopleViewController : public QXListViewController, public QXBinDingCellDelegate {
public:
    const QXFollowing* following() const { return following_ ? &*following_ : nullptr; }

    void gzBut(const platform::IndexPath& indexPath) override;
    void remCoach(const platform::IndexPath&) override {}

protected:
    QXPeopleViewController(std::string title, std::string path, std::string idKey)
        : title_(std::move(title)), path_(std::move(path)), idKey_(std::move(idKey))
    {
    }

    std::string listTitle() const override { return title_; }
    std::string listUrl() const override;
    void tieRows(QXPagedList& list) override;

private:
    std::string title_;
    std::string path_;
    std::string idKey_;
    std::optional<QXFollowing> following_;
};
