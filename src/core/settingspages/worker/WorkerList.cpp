/*
 * Generates numbered sample rows, using the zero-based index in every field: row 7 has "phone 7"
 * and "mail 7".
 */
#include "core/settingspages/worker/WorkerList.h"

using namespace Qt::StringLiterals;

QList<Worker> WorkerList::getList()
{
    QList<Worker> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const QString n = QString::number(i);
        rows.append({u"name "_s + n, u"vezife "_s + n, u"phone "_s + n, u"mail "_s + n, u"struktur "_s + n});
    }
    return rows;
}
