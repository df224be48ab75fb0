#pragma once

#include "core/catalogue/CatalogueControllerBase.h"

#include <QAbstractTableModel>

// The numbered table of a catalogue: "No" (position from 1), "Ad" (name) and
// a third column with an empty-looking heading that holds the row's buttons.
// It shows a snapshot of the controller's shown records, taken at reload().
class CatalogueTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, NameColumn = 1, ActionsColumn = 2, ColumnCount = 3 };
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit CatalogueTableModel(QObject *parent = nullptr);

    void reload(CatalogueControllerBase::Snapshot snapshot);

    // The record shown in `row` (valid rows only).
    const CatalogueFields &recordAt(int row) const { return m_snapshot.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CatalogueControllerBase::Snapshot m_snapshot;
};
