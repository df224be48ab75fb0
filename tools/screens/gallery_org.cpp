// The settings pages, the profile, the user page and the new report form as
// they look signed in through the server: the organisation's own workers,
// under-sections, corrective-action kinds and accounts (given to the
// controllers as the server would answer, no server needed).
#include "Gallery.h"

#include "core/catalogue/SectionController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/CorrectiveActionsController.h"
#include "core/settingspages/org/ProfileController.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/settings/CorrectiveScreen.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/settings/SettingsTable.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"
#include "ui/users/UserPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Malformed text gives no error here: the parse yields a null document and so an empty array. A
// slip in one of the literals below therefore shows up as an empty table in the picture, not as a
// failed run.
QJsonArray array(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// Signs the run in (a token the pages never get to use) and gives the
// controllers the organisation's records. Runs before the screen is built.
void organisation()
{
    // The session is begun anew on both calls that live() makes, with the same mail that account 1
    // and the profile below carry, so the signed-in user and the records describe one person.
    ProjectNetworkManager::instance().session()->begin(u"gallery"_s, u"rovan@plant.az"_s, 1, {}, u"Rovan Dalbeyov"_s);
    // Section ids are strings here, while the records below refer to them as numbers: "sectionId":
    // 1 means the section with id "1". Whoever renumbers a section has to follow it through the
    // under-sections, the workers and the profile.
    Get::find<SectionController>().applyAnswer(array(R"([{"id": "1", "name": "KEYFİYYƏT", "status": "0"},
        {"id": "2", "name": "PORTAL", "status": "0"}, {"id": "3", "name": "SİPRAL", "status": "0"}])"));
    // Each under-section repeats the name of its section next to the id, as nothing here joins the
    // two. Under-section 4, for example, has sectionId 2 and so must also say PORTAL.
    Get::find<UnderSectionsController>().applyAnswer(array(R"([
        {"id": 1, "name": "1 ULTRASON", "sectionId": 1, "sectionName": "KEYFİYYƏT", "hidden": false},
        {"id": 2, "name": "2 ULTRASON", "sectionId": 1, "sectionName": "KEYFİYYƏT", "hidden": false},
        {"id": 3, "name": "RENTGEN", "sectionId": 1, "sectionName": "KEYFİYYƏT", "hidden": false},
        {"id": 4, "name": "1p", "sectionId": 2, "sectionName": "PORTAL", "hidden": false}])"));
    // A worker's under-section has to belong to the worker's own section: worker 3 is in section 2
    // with under-section 4, which is listed above under section 2. Workers 1, 5 and 6 have a null
    // under-section with an empty name, and worker 5 has neither phone nor mail, so the pictures
    // also cover rows with empty fields.
    Get::find<WorkersController>().applyAnswer(array(R"([
        {"id": 1, "name": "Rovan", "surname": "Dalbeyov", "position": "Temir isleri uzure koordinator",
         "phone": "+994 50 123 45 67", "mail": "rovan@plant.az", "sectionId": 1, "sectionName": "KEYFİYYƏT",
         "underSectionId": null, "underSectionName": "", "hidden": false},
        {"id": 2, "name": "Tagir", "surname": "Mesdanov", "position": "İnspector", "phone": "+994 55 210 11 02",
         "mail": "tagir@plant.az", "sectionId": 1, "sectionName": "KEYFİYYƏT", "underSectionId": 1,
         "underSectionName": "1 ULTRASON", "hidden": false},
        {"id": 3, "name": "Semir", "surname": "Torqalov", "position": "Mühəndis", "phone": "+994 70 300 40 50",
         "mail": "semir@plant.az", "sectionId": 2, "sectionName": "PORTAL", "underSectionId": 4,
         "underSectionName": "1p", "hidden": false},
        {"id": 4, "name": "Aqil", "surname": "Vemsurov", "position": "İnspector", "phone": "+994 51 555 66 77",
         "mail": "aqil@plant.az", "sectionId": 1, "sectionName": "KEYFİYYƏT", "underSectionId": 3,
         "underSectionName": "RENTGEN", "hidden": false},
        {"id": 5, "name": "Nidar", "surname": "Kelbinov", "position": "Usta", "phone": "", "mail": "",
         "sectionId": 3, "sectionName": "SİPRAL", "underSectionId": null, "underSectionName": "", "hidden": false},
        {"id": 6, "name": "Orkan", "surname": "Tesmirov", "position": "Operator", "phone": "+994 50 700 80 90",
         "mail": "orkan@plant.az", "sectionId": 2, "sectionName": "PORTAL", "underSectionId": null,
         "underSectionName": "", "hidden": false}])"));
    // An account has its own id and points to its worker through workerId: account 2 is worker 3
    // and account 3 is worker 6. Name, position and mail are copies of the worker's, so they
    // change together. The three accounts cover one vision value each: all, section and own.
    Get::find<AccountsController>().applyAnswer(array(R"([
        {"id": 1, "workerId": 1, "name": "Rovan Dalbeyov", "position": "Temir isleri uzure koordinator",
         "mail": "rovan@plant.az", "role": "admin", "vision": "all", "hidden": false},
        {"id": 2, "workerId": 3, "name": "Semir Torqalov", "position": "Mühəndis", "mail": "semir@plant.az",
         "role": "user", "vision": "section", "hidden": false},
        {"id": 3, "workerId": 6, "name": "Orkan Tesmirov", "position": "Operator", "mail": "orkan@plant.az",
         "role": "user", "vision": "own", "hidden": false}])"));
    Get::find<CorrectiveActionsController>().applyAnswer(array(R"([
        {"id": 1, "name": "Düzəltmə", "hidden": false}, {"id": 2, "name": "Düzəldici tədbir", "hidden": false}])"));
    // The profile is a single object, not a list, so it can't go through array(). It repeats
    // worker 1 together with the role and vision of account 1, and has to be kept in step with
    // both.
    Get::find<ProfileController>().applyAnswer(QJsonDocument::fromJson(R"({"id": 1, "workerId": 1,
        "name": "Rovan", "surname": "Dalbeyov", "position": "Temir isleri uzure koordinator",
        "phone": "+994 50 123 45 67", "mail": "rovan@plant.az", "signInMail": "rovan@plant.az", "sectionId": 1,
        "section": "KEYFİYYƏT", "role": "admin", "vision": "all"})")
                                                   .object());
}

// Builds the screen signed in, then gives the records again: the screen's
// own reads (to a server that is not there) are older and are dropped.
template <typename Screen> QWidget *live()
{
    // The first round comes before the constructor, so a screen that looks up its controllers
    // while it is being built already finds the session and the records.
    organisation();
    // The screen is created without a parent; main passes it straight to the navigator of that
    // shot's window.
    QWidget *screen = new Screen;
    organisation();
    return screen;
}

// Finds the widget to photograph. Null comes back when the screen is no SettingsPage or has no
// dialog open, and main answers a null target by ending the run with exit code 1, so a dialog that
// failed to open doesn't go unnoticed.
QWidget *openDialogOf(QWidget *top)
{
    auto *page = qobject_cast<SettingsPage *>(top);
    return page ? page->openDialog() : nullptr;
}

// Does nothing for a screen of another type; the miss then surfaces in openDialogOf, which runs
// after this and returns null.
void openAddDialog(QWidget *top)
{
    if (auto *page = qobject_cast<SettingsPage *>(top))
        page->showDialog();
}

// The pencil of the second row: the dialog filled in with that record.
void openChangeDialog(QWidget *top)
{
    // Rows count from zero, so 1 is the second row. The button is checked before the click, so the
    // records given by organisation() need at least two rows for this shot to open anything.
    if (auto *page = qobject_cast<SettingsPage *>(top))
        if (QToolButton *pencil = page->table()->pencilButton(1))
            pencil->click();
}

// Presses the bin of the second row and leaves the question unanswered, so that questionOf can
// pick it up afterwards. The click runs directly connected slots before it returns; a question
// that waited in its own event loop would hold the whole run here.
void askToHide(QWidget *top)
{
    if (auto *page = qobject_cast<SettingsPage *>(top))
        if (QToolButton *bin = page->table()->binButton(1))
            bin->click();
}

// The counterpart of openDialogOf for the hide question: null when none is open, which stops the
// run in main.
QWidget *questionOf(QWidget *top)
{
    auto *page = qobject_cast<SettingsPage *>(top);
    return page ? page->openQuestion() : nullptr;
}

// An entry holds up to four parts, in the order main uses them: name, builder, the step that
// prepares the screen, and the function that picks the widget to grab. With the last two left out,
// as here, the whole window is photographed as first shown.
const GalleryEntry workers({ u"live-workers"_s, live<WorkerScreen> });
const GalleryEntry workersChange(
    { u"live-workers-change-dialog"_s, live<WorkerScreen>, openChangeDialog, openDialogOf });
const GalleryEntry workersHide({ u"live-workers-hide-question"_s, live<WorkerScreen>, askToHide, questionOf });
const GalleryEntry permissions({ u"live-permissions"_s, live<PermisssionPage> });
const GalleryEntry permissionsAdd({ u"live-permissions-dialog"_s, live<PermisssionPage>, openAddDialog, openDialogOf });
const GalleryEntry under({ u"live-under-section"_s, live<UnderSectionScreen> });
const GalleryEntry underAdd({ u"live-under-section-dialog"_s, live<UnderSectionScreen>, openAddDialog, openDialogOf });
const GalleryEntry corrective({ u"live-corrective"_s, live<CorrectiveScreen> });
const GalleryEntry profile({ u"live-profile"_s, live<ProfilScreen> });
const GalleryEntry userPage({ u"live-user-page"_s, live<UserPage> });
const GalleryEntry form({ u"live-newreport-form"_s, live<NewDiscrepancy> });
// The dialog isn't a SettingsPage dialog, so openDialogOf can't find it; it is looked up by type
// among the children of the screen instead. It has to stay a descendant of the screen, or the
// lookup gives null and the run ends.
const GalleryEntry kim({ u"live-newreport-kim"_s, live<NewDiscrepancy>,
    [](QWidget *top) {
        // The cast on the next line is unchecked. It holds because this entry's builder is
        // live<NewDiscrepancy> and main passes in the screen that the builder made; another
        // builder here would need another cast.
        Get::find<NewDiscrepancyController>().runFilter();
        static_cast<NewDiscrepancy *>(top)->buidlAddPersonDialog();
    },
    [](QWidget *top) -> QWidget * { return top->findChild<AddPersonDialog *>(); } });

} // namespace
