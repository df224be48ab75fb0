#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace xlsx {

// A *.rels part: relationships get ids rId1, rId2, ... in the order added.
class RelationshipsPart final
{
public:
    // Returns the new relationship's id.
    QString add(const QString &type, const QString &target);
    QByteArray xml() const;

private:
    struct Relationship
    {
        QString id;
        QString type;
        QString target;
    };
    QList<Relationship> m_relationships;
};

} // namespace xlsx
