// Settings menu and settings pages with their dialogs.
#include "Gallery.h"

#include "ui/menu/MenuScreen.h"
#include "ui/settings/CorrectiveScreen.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"

using namespace Qt::StringLiterals;

namespace {

// Gives main the open dialog to photograph on its own, without the page behind it. Without an open
// dialog the result is null, and main stops with exit code 1.
QWidget *openDialogOf(QWidget *top)
{
    auto *page = qobject_cast<SettingsPage *>(top);
    return page ? page->openDialog() : nullptr;
}

// Runs once the page has been shown, and main lets events run for 400 ms more before openDialogOf
// is asked for the result.
void openAddDialog(QWidget *top)
{
    if (auto *page = qobject_cast<SettingsPage *>(top))
        page->showDialog();
}

// Shared by the page shot and the dialog shot, so both start from the same screen; each call makes
// a new one without a parent.
QWidget *underSection()
{
    return new UnderSectionScreen;
}

const GalleryEntry menu({u"settings-menu"_s, [] { return new MenuScreen; }});
const GalleryEntry profile({u"settings-profile"_s, [] { return new ProfilScreen; }});

const GalleryEntry under({u"settings-under-section"_s, underSection});
const GalleryEntry underDialog({u"settings-under-section-dialog"_s, underSection, openAddDialog, openDialogOf});

const GalleryEntry workers({u"settings-workers"_s, [] { return new WorkerScreen; }});
const GalleryEntry workersDialog({u"settings-workers-dialog"_s, [] { return new WorkerScreen; }, openAddDialog,
                                  openDialogOf});

const GalleryEntry permissions({u"settings-permissions"_s, [] { return new PermisssionPage; }});
const GalleryEntry permissionsDialog({u"settings-permissions-dialog"_s, [] { return new PermisssionPage; },
                                      openAddDialog, openDialogOf});

const GalleryEntry corrective({u"settings-corrective"_s, [] { return new CorrectiveScreen; }});
const GalleryEntry correctiveAdd({u"settings-corrective-add-dialog"_s, [] { return new CorrectiveScreen; },
                                  openAddDialog, openDialogOf});
// Opens the change dialog directly with a name given here, so it needs no row in the table and no
// click on a pencil.
const GalleryEntry correctiveChange({u"settings-corrective-change-dialog"_s, [] { return new CorrectiveScreen; },
                                     [](QWidget *top) {
                                         // The cast goes to CorrectiveScreen itself, since the
                                         // mode and the method called belong to that class.
                                         // openDialogOf later reaches the same dialog through
                                         // SettingsPage.
                                         if (auto *page = qobject_cast<CorrectiveScreen *>(top))
                                             page->_showMyDialog(CorrectiveScreen::Mode::Change,
                                                                 u"Düzəldici tədbir"_s);
                                     },
                                     openDialogOf});

} // namespace
