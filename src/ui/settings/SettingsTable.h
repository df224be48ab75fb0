#pragma once

#include <QTableView>

class QToolButton;
class RowActions;
class SettingsTableModel;

// The table of a settings page: the page's rows as plain text plus the bin
// and pencil buttons of each row. Columns take the width of their content, so a long value
// makes the table wider than the page and it scrolls sideways; it always
// fills at least the width it is given and scrolls vertically too.
class SettingsTable final : public QTableView
{
    Q_OBJECT
public:
    SettingsTable(SettingsTableModel *model, QWidget *parent = nullptr);

    SettingsTableModel *tableModel() const { return m_model; }
    RowActions *actions() const { return m_actions; }
    // The two buttons of a row (nullptr while the row is out of view).
    QToolButton *binButton(int row) const;
    QToolButton *pencilButton(int row) const;

    // A red bin and a green pencil of this size, 8 pixels apart.
    static constexpr int iconSize = 24;
    static constexpr int gap = 8;

private:
    SettingsTableModel *m_model;
    RowActions *m_actions;
};
