/*
 * Gives a view its texts from one of two sources: a stored list of rows, or a function asked cell
 * by cell. Whether m_cell is set decides which one is read, and m_count is the row count for both.
 * setRows and setCells each drop the other source inside a model reset, so a view does not meet a
 * mixture of the two.
 */
#include "ui/settings/SettingsTableModel.h"

#include <QSize>

using namespace Qt::StringLiterals;

SettingsTableModel::SettingsTableModel(QStringList headers, QList<QStringList> rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
    , m_rows(std::move(rows))
    , m_count(static_cast<int>(m_rows.size()))
{ }

// `count` is fixed until the next call, while `cell` is asked later and must cope with its data
// having changed in between.
void SettingsTableModel::setCells(int count, Cell cell)
{
    beginResetModel();
    m_rows.clear();
    m_count = count;
    m_cell = std::move(cell);
    endResetModel();
}

void SettingsTableModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_count = static_cast<int>(m_rows.size());
    m_cell = {};
    endResetModel();
}

int SettingsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int SettingsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size()) + 1;
}

QVariant SettingsTableModel::data(const QModelIndex &index, int role) const
{
    // Also refuses rows and columns outside the table, which keeps at() below within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (index.column() == actionsColumn()) {
        // Room for the two buttons: 24 pixel icons with 8 pixels around them.
        if (role == Qt::SizeHintRole)
            return QSize(3 * 8 + 2 * 24, 24 + 2 * 8);
        return {};
    }
    // value() gives an empty text when a stored row has fewer cells than there are headings.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_cell ? m_cell(index.row(), index.column()) : m_rows.at(index.row()).value(index.column());
    return {};
}

QString SettingsTableModel::rowName(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    // With the headings "No", "Ad" the name is in column 1; with "Ad soyad" first it is in column
    // 0.
    const int column = !m_headers.isEmpty() && m_headers.first() == u"No"_s ? 1 : 0;
    return m_cell ? m_cell(row, column) : m_rows.at(row).value(column);
}

QVariant SettingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section equal to the number of headings is let through, as it is the actions column.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > actionsColumn())
        return {};
    return section == actionsColumn() ? u" "_s : m_headers.at(section);
}

Qt::ItemFlags SettingsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
