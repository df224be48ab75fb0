/*
 * Lets a test drive the catalogue screens as a user would: show a window, find a widget by its
 * object name, type into a field, and read the rows back through the region's model. The finders
 * search the live widget tree on each call. A check that nothing more was sent starts with
 * strayRequestsArrived, which drains the posted events, then waits for delayed reads, then for the
 * client.
 */
#include "support/CatalogueUi.h"

#include "support/ClientWait.h"
#include "support/TypeText.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/catalogue/RereadOnResize.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

bool CatalogueUi::Window::show()
{
    main.show();
    return QTest::qWaitForWindowExposed(&main);
}

QToolButton *CatalogueUi::rowButton(QWidget *screen, const QString &objectName, int row)
{
    // Buttons of several rows share one object name, so the dynamic property "row" tells them
    // apart. A button without that property reads as row 0.
    const auto buttons = screen->findChildren<QToolButton *>(objectName);
    for (QToolButton *b : buttons)
        if (b->isVisible() && b->property("row").toInt() == row)
            return b;
    return nullptr;
}

QStringList CatalogueUi::names(const CatalogueRegion *region)
{
    QStringList out;
    const auto *m = region->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, CatalogueTableModel::NameColumn).data().toString();
    return out;
}

QString CatalogueUi::dialogTitle(CatalogueDialog *d)
{
    return d->findChild<QLabel *>(QStringLiteral("dialogTitleLabel"))->text();
}

QLineEdit *CatalogueUi::nameEdit(CatalogueDialog *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"));
}

QPushButton *CatalogueUi::confirmButton(CatalogueDialog *d)
{
    return d->findChild<QPushButton *>(QStringLiteral("confirmButton"));
}

QPushButton *CatalogueUi::cancelButton(CatalogueDialog *d)
{
    return d->findChild<QPushButton *>(QStringLiteral("cancelButton"));
}

void CatalogueUi::retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    // Deleting first leaves the field empty even when `text` is empty and nothing is typed after
    // it.
    QTest::keyClick(edit, Qt::Key_Delete);
    TestUtil::typeText(edit, text);
}

bool CatalogueUi::strayRequestsArrived(const HttpClient *client)
{
    // Events already posted (a resize among them) run first, so a read they
    // start counts as pending.
    QCoreApplication::processEvents();
    const bool noReadPending = QTest::qWaitFor([] {
        const auto windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows) {
            const auto rereads = window->findChildren<RereadOnResize *>();
            if (std::any_of(rereads.begin(), rereads.end(), [](const RereadOnResize *r) { return r->readPending(); }))
                return false;
        }
        return true;
    });
    // A client that is idle while a read is still ahead proves nothing, so it is waited for only
    // once no read is pending.
    return noReadPending && ClientWait::settled(client);
}
