#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXBinDingCellDelegate.h"
#include "coach/QXFollowing.h"
#include "common/QXPagedList.h"

#include <memory>
#include <optional>
#include <string>

// What the fans and the follows lists share: people page by page in user rows; a row opens that
// person's home page (its "id"), its follow button follows them (its "userId").
class QXPeopleViewController : public QXLogViewController, public QXBinDingCellDelegate {
public:
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void gzBut(const platform::IndexPath& indexPath) override;
    void remCoach(const platform::IndexPath&) override {}

protected:
    QXPeopleViewController(std::string title, std::string path) : title_(std::move(title)), path_(std::move(path)) {}

private:
    std::string title_;
    std::string path_;
    std::shared_ptr<QXPagedList> list_;
    std::optional<QXFollowing> following_;
};
