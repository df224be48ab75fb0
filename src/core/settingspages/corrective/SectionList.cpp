/*
 * Supplies fixed rows that share the number 1, so the number cannot identify a row.
 */
#include "core/settingspages/corrective/SectionList.h"

using namespace Qt::StringLiterals;

namespace Corrective {

QList<Section> SectionList::list()
{
    return {{1, u"Düzəltmə"_s}, {1, u"Düzəldici tədbir"_s}};
}

} // namespace Corrective
