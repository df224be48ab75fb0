/*
 * Holds the current choice and the offered entries of three lists, starting from fixed texts. Each
 * setter takes its value without checking it against the list, and stores it before emitting
 * update() so that listeners called directly read the new choice. Setting an unchanged value emits
 * too.
 */
#include "core/settingspages/permission/PermisiionController.h"

using namespace Qt::StringLiterals;

PermisiionController::PermisiionController(QObject *parent)
    : Controller(parent)
    , _user(u"Rovan Dalbeyov"_s)
    , _userList{u"Semir Torqalov"_s, u"Rovan Dalbeyov"_s, u"Exam1"_s, u"Exam2"_s,
                u"Exam3"_s,          u"Exam4"_s,          u"Exam5"_s}
    , _status(u"Admin"_s)
    , _statusList{u"Admin"_s, u"Istifadeci"_s}
    , _vision(u"Hec biri"_s)
    // Not the texts the table rows carry; only "Hec biri" occurs in both.
    , _visionList{u"Butun Uygunsuzluqlar"_s, u"Yalniz bolme"_s, u"Hec biri"_s}
{
}

void PermisiionController::setUser(const QString &value)
{
    _user = value;
    Q_EMIT update();
}

void PermisiionController::setStatus(const QString &value)
{
    _status = value;
    Q_EMIT update();
}

void PermisiionController::setVision(const QString &value)
{
    _vision = value;
    Q_EMIT update();
}
