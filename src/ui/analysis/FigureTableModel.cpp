/*
 * Serves a list of rows of variants to a read-only table view. Headers are fixed at construction
 * and set the column count, while `setRows` replaces the content; alignment and number format
 * follow the type stored in a cell.
 */
#include "ui/analysis/FigureTableModel.h"

#include <QLocale>

FigureTableModel::FigureTableModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
{ }

// A full reset makes attached views read everything again, and they lose their selection.
void FigureTableModel::setRows(QList<QVariantList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FigureTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, meaning a cell, has no rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FigureTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant FigureTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariantList &row = m_rows.at(index.row());
    // A row shorter than the headers gives blank cells at its end.
    const QVariant value = index.column() < row.size() ? row.at(index.column()) : QVariant();
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int;
    switch (role) {
    case Qt::DisplayRole:
        // Doubles always show one decimal, so 3 reads 3.0, while integers stay whole.
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', 1);
        return value.toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FigureTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
    return section + 1;
}
