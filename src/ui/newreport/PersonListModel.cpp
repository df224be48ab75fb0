/*
 * Feeds a view from the controller's filtered persons, holding no copy of them, just a row count.
 * That count changes only inside the reset in reload(), so it can lag behind the controller's list
 * between two reloads.
 */
#include "ui/newreport/PersonListModel.h"

#include "core/newreport/NewDiscrepancyController.h"

PersonListModel::PersonListModel(NewDiscrepancyController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
    , m_rows(controller.filteredUsers().size())
{ }

void PersonListModel::reload()
{
    beginResetModel();
    m_rows = m_controller.filteredUsers().size();
    endResetModel();
}

int PersonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows);
}

QVariant PersonListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QList<UserRef> &offered = m_controller.filteredUsers();
    // Guards against that lag: with 10 rows counted and 4 persons now offered, row 7 yields an
    // empty value instead of reading past the end.
    if (index.row() >= offered.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return offered.at(index.row())->name;
    return {};
}
