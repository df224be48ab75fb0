/*
 * Builds fixed permission rows, reading the sample password once per call so that all rows of a
 * list agree. A list already handed out keeps its password when the setting changes later.
 */
#include "core/settingspages/permission/PermissionDaoList.h"

#include "core/settingspages/SampleSecrets.h"

using namespace Qt::StringLiterals;

QList<PermissionDAO> PermissionDaoList::list()
{
    const QString password = SampleSecrets::permissionPassword();
    const QString position = u"Temir isleri uzure koordinator"_s;
    const QString username = u"zoverav"_s;
    return {
        {u"Rovan Dalbeyov"_s, position, username, password, u"Admin"_s, u"Butun mesajlari gorme"_s},
        {u"Rovan Dalbeyov1"_s, position, username, password, u"Istifadeci"_s, u"Yalniz oz bolmesin mesajini gorme"_s},
        {u"Rovan Dalbeyov2"_s, position, username, password, u"Istifadeci"_s, u"Hec biri"_s},
    };
}
