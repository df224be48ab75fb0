/*
 * Gathers relationships and renders them as one XML part; the id from add() is what the owning
 * part writes to refer to the target.
 */
#include "xlsx/RelationshipsPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

QString RelationshipsPart::add(const QString &type, const QString &target)
{
    // Unique because entries are never removed: with two stored, the next is rId3.
    const QString id = QStringLiteral("rId") + QString::number(m_relationships.size() + 1);
    m_relationships.append({id, type, target});
    return id;
}

QByteArray RelationshipsPart::xml() const
{
    XmlWriter w;
    w.start(u"Relationships", {{u"xmlns", ns::packageRelationships()}});
    for (const Relationship &r : m_relationships)
        w.empty(u"Relationship", {{u"Id", r.id}, {u"Type", r.type}, {u"Target", r.target}});
    w.end(u"Relationships");
    return w.data();
}

} // namespace xlsx
