#pragma once

#include "core/inbox/TestMesaj.h"

#include <QByteArray>
#include <QList>

// Row provider of the report inbox: decodes the message document afresh on
// every call and filters it by workflow state (0 = every message).
class AllMesaj final
{
public:
    static QList<TestMesaj> mesajList(int mesajStatus = 0);
    // The same over another document (a JSON array of message objects); the
    // benchmark feeds a generated one. Elements that are not objects are skipped.
    static QList<TestMesaj> mesajList(int mesajStatus, const QByteArray &document);
    // The same over messages decoded before (the trace lines are the same).
    static QList<TestMesaj> mesajList(int mesajStatus, const QList<TestMesaj> &decoded);
    static QList<TestMesaj> _howList(const QList<TestMesaj> &list, int mesajStatus);

    // Decodes a message document; elements that are not objects are skipped.
    static QList<TestMesaj> decode(const QByteArray &document);

private:
    AllMesaj() = delete;
};
