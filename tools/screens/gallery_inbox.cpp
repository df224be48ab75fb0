// The admin shell, the report list and the report detail page.
#include "Gallery.h"

#include "core/inbox/DrawerWidgetController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "ui/admin/AdminPage.h"
#include "ui/admin/DrawerPage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/InsideDocumentPage.h"

#include <QApplication>
#include <QScrollArea>

namespace {
// NCR_SAMPLE_PICTURE_URLS="URL1,URL2" points the detail page at running picture addresses.
InsideDocumentPage *detailPage()
{
    // The override is set before the page is created, so the page can find it from the start.
    // Addresses are split at each comma with spaces kept. It goes into the shared settings and is
    // not taken back here, so it still holds for later shots.
    if (qEnvironmentVariableIsSet("NCR_SAMPLE_PICTURE_URLS"))
        AppSettings::instance().setOverride(AppSettings::Key::SamplePictureUrls,
                                            qEnvironmentVariable("NCR_SAMPLE_PICTURE_URLS").split(u','));
    return new InsideDocumentPage;
}

// Opens panels 1 to 3 and leaves panel 0, the header, as the page set it. Another kind of widget
// is ignored.
void openAll(QWidget *top)
{
    if (auto *page = qobject_cast<InsideDocumentPage *>(top))
        for (int i = 1; i < 4; ++i)
            page->panel(i)->setOpen(true);
}

const GalleryEntry adminShell({QStringLiteral("admin-page"), [] { return new AdminPage; }});

// Builds the same page as the plain shot; the difference comes from prepare, which makes the
// choice in the drawer after the window is shown.
const GalleryEntry adminShellFiltered({QStringLiteral("admin-page-accepted"), [] {
                                           auto *page = new AdminPage;
                                           return page;
                                       },
                                       [](QWidget *top) {
                                           // select "Qəbul edilən" as a user would
                                           if (auto *page = qobject_cast<AdminPage *>(top))
                                               page->inPlaceDrawer()->choose(2);
                                       }});

// The drawer is opened in prepare, once the window has its final size.
const GalleryEntry adminShellDrawer({QStringLiteral("admin-page-drawer-open"), [] { return new AdminPage; },
                                     [](QWidget *top) {
                                         if (auto *page = qobject_cast<AdminPage *>(top))
                                             page->openDrawer();
                                     }});

// No prepare step, so the panels appear just as a new page leaves them.
const GalleryEntry detailClosed({QStringLiteral("inside-document-page"), [] { return detailPage(); }});

// Same page as the closed shot, with openAll as its prepare step.
const GalleryEntry detailOpen({QStringLiteral("inside-document-page-open"), [] { return detailPage(); },
                               openAll});

const GalleryEntry detailHeaderClosed({QStringLiteral("inside-document-page-header-closed"),
                                       [] { return detailPage(); },
                                       [](QWidget *top) {
                                           if (auto *page = qobject_cast<InsideDocumentPage *>(top)) {
                                               page->panel(0)->setOpen(false);
                                               // Emits the signal by hand after closing the header,
                                               // so that whatever is connected to toggled also
                                               // reacts, as it would to a user's click.
                                               Q_EMIT page->panel(0)->toggled(false);
                                               page->panel(1)->setOpen(true);
                                           }
                                       }});
const GalleryEntry detailPictures({QStringLiteral("inside-document-page-pictures"), [] { return detailPage(); },
                                   [](QWidget *top) {
                                       auto *page = qobject_cast<InsideDocumentPage *>(top);
                                       if (!page)
                                           return;
                                       // The panel is opened first, because the pictures can be
                                       // scrolled to only when they take up room in the layout.
                                       page->panel(1)->setOpen(true);
                                       // Lets the pending layout work run; without it the scroll
                                       // below could use positions from before the panel opened.
                                       QApplication::processEvents();
                                       auto *scroll = page->findChild<QScrollArea *>();
                                       auto *pictures = page->findChild<QWidget *>(QStringLiteral("picturesBox"));
                                       // If either widget is not found, the page stays unscrolled.
                                       // The zero margins ask for no extra space around the box.
                                       if (scroll && pictures)
                                           scroll->ensureWidgetVisible(pictures, 0, 0);
                                   }});
} // namespace
