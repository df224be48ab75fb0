/*
 * Keeps the chosen position and section beside their entry lists. setApplies() writes the position
 * and setBolme() the section; neither checks the value against its list, and both store it before
 * emitting update().
 */
#include "core/settingspages/worker/WorkerController.h"

using namespace Qt::StringLiterals;

WorkerController::WorkerController(QObject *parent)
    : Controller(parent)
    , _position(u"İnspector"_s)
    , _positionList{u"İnspector"_s, u"Mühəndis"_s, u"Exam1"_s, u"Exam2"_s, u"Exam3"_s, u"Exam4"_s, u"Exam5"_s}
    , _section(u"Keyfiyyet"_s)
    , _sectionList{u"Keyfiyyet"_s,        u"asdsdsdsads"_s, u"Exasdasdsdsdsm1"_s, u"Exasdsfdyiuiuyhjhm2"_s,
                   u"Exam3"_s,            u"Exam4"_s,       u"Exam5"_s}
{
}

void WorkerController::setApplies(const QString &value)
{
    _position = value;
    Q_EMIT update();
}

void WorkerController::setBolme(const QString &value)
{
    _section = value;
    Q_EMIT update();
}
