/*
 * Builds fixed sample rows that share one upper section, with a single very long name among short
 * ones. Nine of the rows are identical, so neither the number nor a comparison with == can tell
 * them apart.
 */
#include "core/settingspages/undersection/SectionList.h"

using namespace Qt::StringLiterals;

namespace UnderSection {

QList<Section> SectionList::list()
{
    const QString upper = u"TX və TŞ"_s;
    // The long sample name, kept exactly as the office typed it (488 characters).
    const QString longName =
        u"Keyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətə Keyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyət"
        u"əKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətəKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyət"
        u"əKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətəKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyət"
        u"ə Keyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətəKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyə"
        u"təKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətəKeyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyə"
        u"tə NəzarətKeyfiyyətə Nəzarət"_s;

    QList<Section> rows;
    rows.reserve(11);
    rows.append({1, u"Emalatxana"_s, upper});
    rows.append({1, u"title"_s, upper});
    rows.append({1, longName, upper});
    // These eight follow the three rows above and make up the eleven reserved.
    for (int i = 0; i < 8; ++i)
        rows.append({1, u"title"_s, upper});
    return rows;
}

} // namespace UnderSection
