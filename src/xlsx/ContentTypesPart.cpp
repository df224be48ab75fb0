/*
 * Collects content types and writes them as the package's type list. Both add methods append to
 * lists that xml() reads without changing, so it can be called repeatedly and reflects what was
 * added so far.
 */
#include "xlsx/ContentTypesPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

ContentTypesPart::ContentTypesPart()
{
    addDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    addDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
}

void ContentTypesPart::addDefault(const QString &extension, const QString &contentType)
{
    // The first type registered for an extension wins, so the constructor's "rels" and "xml"
    // entries cannot be replaced later.
    for (const auto &[ext, type] : std::as_const(m_defaults))
        if (ext == extension)
            return;
    m_defaults.append({extension, contentType});
}

void ContentTypesPart::addOverride(const QString &partName, const QString &contentType)
{
    // Duplicates are not filtered here, so callers must add each part name once.
    m_overrides.append({partName, contentType});
}

QByteArray ContentTypesPart::xml() const
{
    XmlWriter w;
    w.start(u"Types", {{u"xmlns", ns::contentTypes()}});
    for (const auto &[ext, type] : m_defaults)
        w.empty(u"Default", {{u"Extension", ext}, {u"ContentType", type}});
    for (const auto &[part, type] : m_overrides)
        w.empty(u"Override", {{u"PartName", part}, {u"ContentType", type}});
    w.end(u"Types");
    return w.data();
}

} // namespace xlsx
