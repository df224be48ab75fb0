#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CustomerColumn;
class CustomerSearchTextField;
#include "ui/settings/SettingsDialog.h"
class SettingsTable;

// The pattern every settings page follows: a CustomerColumn titled with the
// page's name whose add button opens the page's dialog; in its card a search
// field (typing in it changes nothing), a divider and the page's table built
// from its row provider. The bin and pencil icons of the rows have no action
// unless a page gives the pencil one.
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

protected:
    SettingsPage(const QString &title, const QString &objectName, QWidget *parent);

    // Builds the frame; derived pages call it once at the end of their constructor.
    void buildPage();

    // The page's column headings (without the last " " column) and its rows,
    // freshly taken from the page's row provider.
    virtual QStringList columns() const = 0;
    virtual QList<QStringList> rows() const = 0;
    virtual void _showMyDialog() = 0;
    // The pencil of a row; nothing by default.
    virtual void editRow(int row);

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
};
