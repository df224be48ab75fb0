#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

// The table under a chart: fixed headers and one row of values per figure.
// Numbers are right-aligned; the rows are also what the .xlsx export writes.
class FigureTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FigureTableModel(QStringList headers, QObject *parent = nullptr);

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList> &rows() const { return m_rows; }
    const QStringList &headers() const { return m_headers; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QList<QVariantList> m_rows;
};
