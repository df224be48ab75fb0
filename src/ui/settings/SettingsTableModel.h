#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The rows of a settings page as a table: the page's own columns of plain
// text, then a last column headed " " whose cells hold the row's bin and
// pencil buttons (RowActions). Read-only.
class SettingsTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    SettingsTableModel(QStringList headers, QList<QStringList> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shows these rows instead (the page's rows changed).
    void setRows(QList<QStringList> rows);
    // Shows `count` rows whose texts `cell` gives on demand (row, column):
    // a long list is not copied at every change.
    using Cell = std::function<QString(int row, int column)>;
    void setCells(int count, Cell cell);

    int actionsColumn() const { return static_cast<int>(m_headers.size()); }
    // What names a row for its buttons: its first column other than "No".
    QString rowName(int row) const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
    int m_count = 0;
    Cell m_cell;
};
