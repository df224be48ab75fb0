#pragma once

// Small helpers shared by the settings page tests (header only, included by
// each test file).

#include "ui/common/CustomerColumn.h"
#include "ui/common/CustomerTextField.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/SettingsTable.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace SettingsTestUtil {

inline QStringList headers(const QAbstractItemModel *model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

inline QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->index(row, c).data().toString();
    return out;
}

inline QList<QStringList> allRows(const QAbstractItemModel *model)
{
    QList<QStringList> out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << rowTexts(model, r);
    return out;
}

// The line edit of the dialog field with the given label.
inline QLineEdit *field(QWidget *dialog, const QString &label)
{
    const auto fields = dialog->findChildren<CustomerTextField *>();
    for (CustomerTextField *f : fields)
        if (f->label()->text() == label)
            return f->lineEdit();
    return nullptr;
}

inline QPushButton *button(QWidget *dialog, const QString &text)
{
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

inline QStringList buttonTexts(QWidget *dialog)
{
    QStringList out;
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        out << b->text();
    return out;
}

// Chooses an entry the way a user does: open the list, click the entry.
inline bool choose(QComboBox *combo, const QString &entry)
{
    const int i = combo->findText(entry);
    if (i < 0)
        return false;
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    const QRect r = view->visualRect(view->model()->index(i, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    return QTest::qWaitFor([view] { return !view->isVisible(); });
}

// Opens the page's dialog with its add button (the plus of the title bar).
inline SettingsDialog *openByAddButton(SettingsPage *page)
{
    QTest::mouseClick(page->column()->addButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([page] { return page->openDialog() && page->openDialog()->isVisible(); }))
        return nullptr;
    return page->openDialog();
}

// Presses a dialog button and waits until the dialog is gone.
inline bool pressAndWaitClosed(SettingsDialog *dialog, const QString &text)
{
    QPushButton *b = button(dialog, text);
    if (!b)
        return false;
    QPointer<SettingsDialog> guard(dialog);
    QTest::mouseClick(b, Qt::LeftButton);
    return QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); });
}

} // namespace SettingsTestUtil
