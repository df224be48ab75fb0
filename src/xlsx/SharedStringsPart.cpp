/*
 * Collects cell texts during saving and writes them as the shared string table. m_strings keeps
 * the order and m_index finds a text's position, so both must grow together.
 */
#include "xlsx/SharedStringsPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

int SharedStringsPart::index(const QString &text)
{
    // Counts every use, repeats included: "a", "b", "a" give count 3 and uniqueCount 2.
    ++m_count;
    const auto it = m_index.constFind(text);
    if (it != m_index.constEnd())
        return *it;
    const int i = int(m_strings.size());
    m_strings.append(text);
    m_index.insert(text, i);
    return i;
}

bool SharedStringsPart::needsPreserve(const QString &text)
{
    if (text.isEmpty())
        return false;
    // XML readers may drop white space at the ends unless told to preserve it.
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    return text.contains(u'\n') || text.contains(u'\t') || text.contains(QLatin1String("  "));
}

QByteArray SharedStringsPart::xml() const
{
    XmlWriter w;
    w.start(u"sst", {{u"xmlns", ns::main()}, {u"count", number(m_count)}, {u"uniqueCount", number(uniqueCount())}});
    for (const QString &s : m_strings) {
        w.start(u"si");
        if (needsPreserve(s))
            w.element(u"t", s, {{u"xml:space", QStringLiteral("preserve")}});
        else
            w.element(u"t", s);
        w.end(u"si");
    }
    w.end(u"sst");
    return w.data();
}

} // namespace xlsx
