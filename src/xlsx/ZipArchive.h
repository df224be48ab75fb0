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
    void add(const QString &name, const QByteArray &data);
    // The archive; empty on failure (see errorString()).
    QByteArray write();
    QString errorString() const { return m_error; }

private:
    QList<std::pair<QByteArray, QByteArray>> m_entries;
    QString m_error;
};

} // namespace xlsx
