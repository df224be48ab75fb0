#include "core/settingspages/undersection/UnderSectionController.h"

using namespace Qt::StringLiterals;

// The drop-down spells the first section "TX ve TŞ" while the table rows read
// "TX və TŞ"; both are kept as the office wrote them.
UnderSectionController::UnderSectionController(QObject *parent)
    : Controller(parent)
    , _upperSection(u"TX ve TŞ"_s)
    , _upperSectionList{u"TX ve TŞ"_s, u"Rovan Dalbeyov"_s, u"Exam1"_s, u"Exam2"_s,
                        u"Exam3"_s,    u"Exam4"_s,          u"Exam5"_s}
{
}

void UnderSectionController::setUser(const QString &value)
{
    _upperSection = value;
    Q_EMIT update();
}
