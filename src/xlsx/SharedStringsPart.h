#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace xlsx {

// xl/sharedStrings.xml: every distinct text once, cells refer to it by index.
class SharedStringsPart final
{
public:
    // Index of the text, added on first use.
    int index(const QString &text);
    int uniqueCount() const { return int(m_strings.size()); }
    int count() const { return m_count; }
    QByteArray xml() const;

    // Whether a text needs xml:space="preserve" to keep its white space.
    static bool needsPreserve(const QString &text);

private:
    QStringList m_strings;
    QHash<QString, int> m_index;
    int m_count = 0;
};

} // namespace xlsx
