#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QXPagedList;

// One comment or review: the author's round head, name (with the coach badge for a coach) and how
// long ago, then the whole text below, however long, and a hairline at the foot of the row.
class QXCommCell : public platform::TableViewCell {
public:
    QXCommCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the row from a comment ("content", "userName", "headUrl", "createdTime", "userType").
    void setDic(const platform::Json& comment);
    // Lays the row out for the texts it holds.
    void setXs();

    // The text's height at the screen width less 40 in the 14-point font, plus 5; 0 for none.
    static double contentHeight(const std::string& content);
    // The row a comment takes: its text and 70 points of head.
    static double rowHeight(const platform::Json& comment);
    // A list's rows as comments: this cell ("NQX1") in rows as high as each comment.
    static void setRowsOf(QXPagedList& list);

    const std::shared_ptr<platform::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::Label>& timeLab() const { return timeLab_; }
    const std::shared_ptr<platform::Label>& contLab() const { return contLab_; }
    const std::shared_ptr<platform::ImageView>& ma1Img() const { return ma1Img_; }
    const std::shared_ptr<platform::View>& xianView() const { return xianView_; }

    std::string typeName() const override { return "QXCommCell"; }

private:
    std::shared_ptr<platform::ImageView> headImg_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::Label> timeLab_;
    std::shared_ptr<platform::Label> contLab_;
    std::shared_ptr<platform::ImageView> ma1Img_;
    std::shared_ptr<platform::View> xianView_;
};
