#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class CustomerColumn;
class CustomerSearchTextField;
#include "ui/settings/SettingsDialog.h"
class SettingsTable;
class SettingsTableModel;

// The pattern every settings page follows: a CustomerColumn titled with the
// page's name whose add button opens the page's dialog; in its card a search
// field, a divider and the page's table built from its row provider.
//
// Without a server session the rows are built in, typing in the search field
// changes nothing and the bin and pencil have no action unless a page gives
// the pencil one. Signed in through the server a page shows the
// organisation's records: it redraws its table from its controller, the
// search narrows the rows, the pencil opens the dialog filled in and the bin
// asks, then hides the record.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    ~SettingsPage() override;

    CustomerColumn *column() const { return m_column; }
    CustomerSearchTextField *searchField() const { return m_search; }
    SettingsTable *table() const { return m_table; }
    // The dialog currently open over this page, if any.
    SettingsDialog *openDialog() const { return m_dialog; }

    // Opens the page's dialog (the add button does the same).
    void showDialog() { _showMyDialog(); }
    // The question the bin asks before hiding a record, while it is open.
    SettingsDialog *openQuestion() const { return m_question; }

    // Builds the rows again from the row provider (the records changed).
    void reloadTable();

protected:
    SettingsPage(const QString &title, const QString &objectName, QWidget *parent);

    // Builds the frame; derived pages call it once at the end of their constructor.
    void buildPage();

    // The page's column headings (without the last " " column) and its rows,
    // freshly taken from the page's row provider.
    virtual QStringList columns() const = 0;
    virtual QList<QStringList> rows() const = 0;
    // Puts the rows into the table's model; by default those of rows().
    virtual void fillModel(SettingsTableModel *model);
    virtual void _showMyDialog() = 0;
    // The pencil of a row; nothing by default.
    virtual void editRow(int row);
    // The bin of a row; nothing by default.
    virtual void deleteRow(int row);
    // Every change of the search text; nothing by default.
    virtual void searchChanged(const QString &text);

    // Asks whether `name` is to be removed; "Sil" runs `yes`.
    void askToHide(const QString &name, std::function<void()> yes);
    // The confirm button of a dialog that saves on the server: it stays open
    // while the server answers, closes when the change was taken and shows
    // the server's reason when not. `save` sends and calls back with the outcome.
    using SaveDone = std::function<void(bool ok, const QString &message)>;
    void addSaveButton(
        SettingsDialog *dialog, const QString &text, const QColor &color, std::function<void(SaveDone)> save);

    // The table of the page's rows (built anew on each call).
    SettingsTable *buildTable();
    // A new dialog over this page; show it with presentDialog().
    SettingsDialog *newDialog(const QString &title);
    void presentDialog(SettingsDialog *dialog);

private:
    QString m_title;
    CustomerColumn *m_column = nullptr;
    CustomerSearchTextField *m_search = nullptr;
    SettingsTable *m_table = nullptr;
    QPointer<SettingsDialog> m_dialog;
    QPointer<SettingsDialog> m_question;
};
