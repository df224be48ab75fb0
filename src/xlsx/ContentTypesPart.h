#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace xlsx {

// [Content_Types].xml: defaults by extension and overrides by part name.
class ContentTypesPart final
{
public:
    ContentTypesPart();
    void addDefault(const QString &extension, const QString &contentType);
    void addOverride(const QString &partName, const QString &contentType);
    QByteArray xml() const;

private:
    QList<std::pair<QString, QString>> m_defaults;
    QList<std::pair<QString, QString>> m_overrides;
};

} // namespace xlsx
