#pragma once

#include "core/signin/TestUserModel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The user directory file: a JSON array of user objects. Reads and decodes
// the file, and edits it for the users tool so that every entry an edit does
// not touch keeps its bytes exactly.
class UserDirectory final
{
public:
    struct Entry
    {
        TestUserModel user;
        QString problem;   // why the entry cannot be used; empty when it is well formed
        qsizetype begin = 0; // byte range of the entry's text in the file
        qsizetype end = 0;
    };

    // Reads and decodes the file. False when it is missing, unreadable, not
    // JSON or not an array; errorString() says which. Entries of the wrong
    // shape do not fail the read: they carry a problem text instead.
    bool read(const QString &path);
    // Decodes a document already in memory.
    bool parse(const QByteArray &bytes);

    const QList<Entry> &entries() const { return m_entries; }
    QString errorString() const { return m_error; }
    // False after read() when the file did not exist.
    bool exists() const { return m_exists; }

    // Starts an empty directory (a file that does not exist yet).
    void clear();

    // Edits. Each returns the number of entries changed.
    void append(const TestUserModel &user);
    int setPassword(const QString &mail, const QString &passwordHash);
    int remove(const QString &mail);

    QByteArray bytes() const { return m_bytes; }
    // Whether the bytes decode to exactly the entries read plus the edits made since.
    bool readsBackAsIntended() const;
    // Writes the document atomically (temporary file, then rename). Refuses
    // (false, nothing written) when the bytes would not decode to exactly the
    // entries read plus the edits made since.
    bool write(const QString &path);

    // Copies `samplePath` to `path` when `path` does not exist yet. False
    // (with a log line) when the copy failed.
    static bool installIfMissing(const QString &path, const QString &samplePath);
    // First run: when the directory setting is at its default and that file
    // does not exist, copies the sample there. A path chosen by the
    // installation or the command line is never filled with sample users.
    static bool installSampleAtDefault(const QString &samplePath);

    // The text of one entry as the tool writes it.
    static QByteArray formatEntry(const QJsonObject &object);

private:
    bool reparse();
    QList<Entry> m_entries;
    QList<QJsonObject> m_objects;
    QJsonArray m_parsed; // the array as last decoded from m_bytes
    QJsonArray m_intended; // what the edits so far mean the array to hold
    QByteArray m_bytes;
    QString m_error;
    bool m_exists = false;
};
