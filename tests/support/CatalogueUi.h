#pragma once

// Helpers of the catalogue screen tests: a window with the navigation stack,
// finders for the widgets a user presses, and the wait before a "nothing
// more was sent" check.
#include "ui/common/Navigator.h"

#include <QMainWindow>
#include <QStringList>

class CatalogueDialog;
class CatalogueRegion;
class HttpClient;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace CatalogueUi {

struct Window
{
    QMainWindow main;
    Navigator *nav = new Navigator(&main);
    explicit Window(QSize size = { 900, 700 })
    {
        main.setCentralWidget(nav);
        main.resize(size);
    }
    bool show();
};

// The visible button of `row` with the given object name (hideRecordButton, editRecordButton).
QToolButton *rowButton(QWidget *screen, const QString &objectName, int row);
// The names of the region's rows, top to bottom.
QStringList names(const CatalogueRegion *region);

QString dialogTitle(CatalogueDialog *d);
QLineEdit *nameEdit(CatalogueDialog *d);
QPushButton *confirmButton(CatalogueDialog *d);
QPushButton *cancelButton(CatalogueDialog *d);
// Replaces the field's text as a user would: select all, then type.
void retype(QLineEdit *edit, const QString &text);

// Before a "nothing more was sent" check: a screen reads again a moment
// after its window changed size, so this waits until no screen of any window
// has such a read ahead and the client has nothing in flight. A stray request
// has then reached the server, and the server's count shows it. False when
// that did not happen in time.
[[nodiscard]] bool strayRequestsArrived(const HttpClient *client);

} // namespace CatalogueUi
