/*
 * Presents a snapshot of catalogue records as a flat three-column table. reload swaps the whole
 * snapshot inside a model reset, and everything else reads from it, so the rows stay the same
 * between reloads whatever the controller does.
 */
#include "ui/catalogue/CatalogueTableModel.h"

#include "core/catalogue/CatalogueRecord.h"

CatalogueTableModel::CatalogueTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CatalogueTableModel::reload(CatalogueControllerBase::Snapshot snapshot)
{
    // The swap must stay between begin and end: views drop their old indexes at the reset and ask
    // for the new row count after it.
    beginResetModel();
    m_snapshot = std::move(snapshot);
    endResetModel();
}

int CatalogueTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_snapshot.count);
}

int CatalogueTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CatalogueTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects foreign, stale and out-of-range indexes before the row is used to look into the
    // snapshot.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NumberColumn)
            return row + 1;
        if (index.column() == NameColumn)
            return m_snapshot.at(row).name.value_or(QString());
        return {};
    case Qt::AccessibleTextRole:
        if (index.column() == ActionsColumn)
            return QStringLiteral("Gizlət, Dəyiş");
        // Gives the visible text as a string, so the first row's number is read out as "1".
        return data(index, Qt::DisplayRole).toString();
    case Qt::TextAlignmentRole:
        if (index.column() == NumberColumn)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    case IdRole: {
        const auto &id = m_snapshot.at(row).id;
        // A record without an id gives an invalid QVariant, which differs from an empty id.
        return id ? QVariant(*id) : QVariant();
    }
    default:
        return {};
    }
}

QVariant CatalogueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NumberColumn: return QStringLiteral("No");
    case NameColumn: return QStringLiteral("Ad");
    case ActionsColumn: return QStringLiteral(" ");
    default: return {};
    }
}
