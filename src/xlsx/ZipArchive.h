#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace xlsx {

// Collects named entries and writes them as one deflated zip archive in
// memory (libzip). Entries keep the order they were added in and a fixed
// modification time, so equal content gives equal bytes.
class ZipArchive final
{
public:
    // `compress` false stores the data as it is (pictures are compressed already).
    void add(const QString &name, const QByteArray &data, bool compress = true);
    // The archive; empty on failure (see errorString()).
    QByteArray write();
    QString errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
        bool compress = true;
    };
    QList<Entry> m_entries;
    QString m_error;
};

} // namespace xlsx
