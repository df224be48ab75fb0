#pragma once

#include <QTableView>

class RowActionsDelegate;
class SettingsTableModel;

// The table of a settings page: the page's rows as plain text plus the bin
// and pencil column. Columns take the width of their content, so a long value
// makes the table wider than the page and it scrolls sideways; it always
// fills at least the width it is given and scrolls vertically too.
class SettingsTable final : public QTableView
{
    Q_OBJECT
public:
    SettingsTable(SettingsTableModel *model, QWidget *parent = nullptr);

    SettingsTableModel *tableModel() const { return m_model; }
    RowActionsDelegate *actions() const { return m_actions; }
    // The cell rectangles of a row's two icons, in viewport coordinates.
    QRect binRect(int row) const;
    QRect pencilRect(int row) const;

private:
    SettingsTableModel *m_model;
    RowActionsDelegate *m_actions;
};
