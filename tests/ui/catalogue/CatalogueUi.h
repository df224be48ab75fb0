#pragma once

// Helpers of the catalogue screen tests: a window with the navigation stack,
// and finders for the widgets a user presses.
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/common/Navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace CatalogueUi {

struct Window
{
    QMainWindow main;
    Navigator *nav = new Navigator(&main);
    explicit Window(QSize size = {900, 700})
    {
        main.setCentralWidget(nav);
        main.resize(size);
    }
    bool show()
    {
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }
};

// The visible button of `row` with the given object name (hideRecordButton, editRecordButton).
inline QToolButton *rowButton(QWidget *screen, const QString &objectName, int row)
{
    const auto buttons = screen->findChildren<QToolButton *>(objectName);
    for (QToolButton *b : buttons)
        if (b->isVisible() && b->property("row").toInt() == row)
            return b;
    return nullptr;
}

inline QStringList names(const CatalogueRegion *region)
{
    QStringList out;
    const auto *m = region->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, CatalogueTableModel::NameColumn).data().toString();
    return out;
}

inline QString dialogTitle(CatalogueDialog *d)
{
    return d->findChild<QLabel *>(QStringLiteral("dialogTitleLabel"))->text();
}
inline QLineEdit *nameEdit(CatalogueDialog *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"));
}
inline QPushButton *confirmButton(CatalogueDialog *d)
{
    return d->findChild<QPushButton *>(QStringLiteral("confirmButton"));
}
inline QPushButton *cancelButton(CatalogueDialog *d)
{
    return d->findChild<QPushButton *>(QStringLiteral("cancelButton"));
}
// Replaces the field's text as a user would: select all, then type.
inline void retype(QLineEdit *edit, const QString &text);

} // namespace CatalogueUi

#include "support/TestEnv.h"
#include "support/TypeText.h"

inline void CatalogueUi::retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TestUtil::typeText(edit, text);
}
