#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A chat conversation on the messages tab: the partner's ringed head, name, the last message's
// digest and time, and the unread count in a red badge at the right. 70 points high.
class QXSyMsgCell : public platform::TableViewCell {
public:
    QXSyMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // The badge: hidden for 0, "n" in 20 points for up to 9 (and below 0), 30 points up to 99,
    // "99+" in 40 beyond; always 10 points in from the right edge.
    void setNum(int count);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& numLab() const { return numLab_; }

    std::string typeName() const override { return "QXSyMsgCell"; }

private:
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> numLab_;
};
