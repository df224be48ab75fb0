#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The data of one chart as a workbook: a title row, a bold header row and one
// row per figure. Numbers (int, qint64, double) become number cells, anything
// else text. Empty with errorString() set when the workbook cannot be made.
class ChartDataWorkbook final
{
public:
    QByteArray build(const QString &title, const QStringList &headers, const QList<QVariantList> &rows);
    QString errorString() const { return m_error; }

private:
    QString m_error;
};
