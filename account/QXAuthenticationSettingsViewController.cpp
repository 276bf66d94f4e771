/*
 * Lists the certifications open to a user type, marks which ones are held, and pushes the matching
 * form when a row is tapped. rowsFor is the single source of titles, icons, codes and forms.
 * viewDidLoad spreads its rows over three parallel arrays that the cells read by row number, while
 * a tap calls rowsFor again to find the form to open. The two sides agree only while index_ keeps
 * the value it had at load. The held marks are read from user defaults in viewDidLoad and do not
 * change after that.
 */
#include "account/QXAuthenticationSettingsViewController.h"

#include "account/QXBusLicSettingViewController.h"
#include "account/QXGeRenSettingViewController.h"
#include "account/QXMe2Cell.h"
#include "account/QXProfSettingViewController.h"
#include "account/QXSchoolSettingViewController.h"
#include "account/QXTeachersSettingViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <functional>

namespace {

// The certification codes the server lists under "Certifications".
enum QXCertificationType { Identity = 1, Teacher = 2, BusinessLicence = 3, SchoolLicence = 4, Professional = 5 };

// open is a factory, not a finished controller, so building the list for display or for a bounds
// check creates no form.
struct CertificationRow {
    const char* title;
    const char* icon;
    int code;
    std::function<std::shared_ptr<platform::ViewController>()> open;
};

// Returns the base pointer type, so form<X> fits CertificationRow::open for every form class.
template <class Form>
std::shared_ptr<platform::ViewController> form()
{
    return std::make_shared<Form>();
}

CertificationRow identityRow()
{
    return {"身份认证", "47_id_verify_80x80", Identity, form<QXGeRenSettingViewController>};
}
CertificationRow professionalRow()
{
    return {"专业资质认证", "50_coach_verify_80x80", Professional, form<QXProfSettingViewController>};
}

// The rows of a user type; none for a type the app does not know.
std::vector<CertificationRow> rowsFor(int type)
{
    // The order here is the order on screen and the one indexPath.row counts in: for type 2, row 0
    // is the identity form and row 4 the professional one.
    switch (type) {
    case 0: return {identityRow()};
    case 1: return {identityRow(), professionalRow()};
    case 2:
        return {identityRow(),
                {"教师认证", "48_teachercert_verify_80x80", Teacher, form<QXTeachersSettingViewController>},
                {"营业执照认证", "49_cert_verify_80x80", BusinessLicence, form<QXBusLicSettingViewController>},
                {"办学许可证", "49_cert_verify_80x80", SchoolLicence, form<QXSchoolSettingViewController>},
                professionalRow()};
    default: return {};
    }
}

// Only numbers count: a code sent as text is not a certification the user holds. Anything but
// an array holds nothing.
bool holds(const platform::Json& certifications, int code)
{
    if (!certifications.is_array())
        return false;
    // The comparison is made as double, so 2 and 2.0 both match code 2 while 2.5 does not. An
    // empty array matches nothing.
    return std::any_of(certifications.begin(), certifications.end(), [code](const platform::Json& held) {
        return held.is_number() && held.get<double>() == code;
    });
}

} // namespace

void QXAuthenticationSettingsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("认证设置");
    // The arrays are appended to below, so they must start empty and grow together; otherwise a
    // title would sit beside another row's mark or icon.
    dataArr_.clear();
    dArray_.clear();
    imgsArr_.clear();

    const platform::Json info = platform::UserDefaults::standardUserDefaults().dictionaryForKey("QX_userinfo");
    const platform::Json& certifications = platform::valueForKey(info, "Certifications");
    for (const auto& row : rowsFor(index_)) {
        dataArr_.push_back(row.title);
        dArray_.push_back(holds(certifications, row.code));
        imgsArr_.push_back(platform::Image::named(row.icon));
    }

    const platform::Rect screen = platform::Screen::main().bounds();
    // The height loses the same 64 that the top is moved down, so the table ends at the screen's
    // bottom edge: on a 667-high screen it runs from 64 to 667.
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                                       platform::TableViewStyle::Plain);
    tableView_->setSeparatorColor(platform::Color::clear());
    tableView_->setBackgroundColor(platform::Color::clear());
    // shared_from_this needs a controller already owned by a shared_ptr, which is why this is done
    // here and not in a constructor. The table gets weak pointers, so it does not keep its owner
    // alive.
    auto self = std::dynamic_pointer_cast<QXAuthenticationSettingsViewController>(shared_from_this());
    tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    view()->addSubview(tableView_);
}

void QXAuthenticationSettingsViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

int QXAuthenticationSettingsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataArr_.size());
}

double QXAuthenticationSettingsViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                                const platform::IndexPath&)
{
    return 44;
}

std::shared_ptr<platform::TableViewCell> QXAuthenticationSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // The cast gives null both when no cell is waiting and when one has another class; either way
    // a new cell is made under the same identifier, so it can be reused later.
    auto cell = std::dynamic_pointer_cast<QXMe2Cell>(tableView.dequeueReusableCellWithIdentifier("NQX2"));
    if (!cell) {
        cell = std::make_shared<QXMe2Cell>(platform::TableViewCellStyle::Default, "NQX2");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // A reused cell still shows its previous row, so image, name and mark are all set again on
    // each call. at() throws on a row outside the arrays instead of reading past them.
    const auto row = static_cast<size_t>(indexPath.row);
    cell->img()->setImage(imgsArr_.at(row));
    cell->nameLab()->setText(dataArr_.at(row));
    cell->isRzL()->setHidden(false);
    cell->isRzL()->setText(dArray_.at(row) ? "已认证" : "未认证");
    cell->setType(0);
    return cell;
}

void QXAuthenticationSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath& indexPath)
{
    // A certified row opens its form too: a certification can be submitted again.
    const auto rows = rowsFor(index_);
    // The bounds are checked against the freshly built rows, so an unknown user type, which has
    // none, opens nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()) || !navigationController())
        return;
    navigationController()->pushViewController(rows[indexPath.row].open(), true);
}
