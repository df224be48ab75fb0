/*
 * Turns a JSON array of report messages into a list filtered by workflow state, tracing its
 * progress on the console. The overloads form a chain: the built-in or supplied document is
 * decoded first, then the overload taking messages writes the trace and, for a nonzero state,
 * passes the work to _howList.
 */
#include "core/inbox/AllMesaj.h"

#include "core/inbox/MesajDocument.h"
#include "core/log/Console.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString statusText(const std::optional<int> &status)
{
    return status ? QString::number(*status) : QStringLiteral("null");
}
} // namespace

QList<TestMesaj> AllMesaj::mesajList(int mesajStatus)
{
    // The built-in document never changes: it is decoded once and every call
    // gets its own copy of the messages.
    static const QList<TestMesaj> builtIn = decode(MesajDocument::builtIn());
    return mesajList(mesajStatus, builtIn);
}

QList<TestMesaj> AllMesaj::mesajList(int mesajStatus, const QByteArray &document)
{
    return mesajList(mesajStatus, decode(document));
}

QList<TestMesaj> AllMesaj::decode(const QByteArray &document)
{
    // Text that does not parse, or whose root is not an array, gives an empty array here and so an
    // empty list, without an error.
    const QJsonArray array = QJsonDocument::fromJson(document).array();
    QList<TestMesaj> messages;
    messages.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (v.isObject())
            messages.append(TestMesaj::fromJson(v.toObject()));
    }
    return messages;
}

QList<TestMesaj> AllMesaj::mesajList(int mesajStatus, const QList<TestMesaj> &messages)
{
    const QString filter = QString::number(mesajStatus);
    QStringList trace;
    trace.reserve(messages.size() + 2);
    trace << QStringLiteral("AllMesaj");
    const QString look = QStringLiteral("MesajStatusuna bax: ");
    const QString gelen = QStringLiteral("   gelen int ") + filter;
    for (const TestMesaj &m : messages)
        trace << look + statusText(m.mesajStatus) + gelen;
    trace << QString::number(messages.size());
    Console::lines(trace);
    // State 0 skips the second pass, so messages without a status are kept here, while another
    // state drops them.
    if (mesajStatus == 0)
        return messages;
    return _howList(messages, mesajStatus);
}

QList<TestMesaj> AllMesaj::_howList(const QList<TestMesaj> &list, int mesajStatus)
{
    const QString filter = QString::number(mesajStatus);
    QStringList trace;
    trace.reserve(list.size() + 1);
    trace << QStringLiteral("girildi ") + filter + QStringLiteral(" mesaj ");
    const QString look = QStringLiteral("2MesajStatusuna bax: ");
    const QString gelen = QStringLiteral("   gelen int ") + filter;
    const QString hit = QStringLiteral("girildi ") + filter + QStringLiteral(" mesaj status ");
    QList<TestMesaj> kept;
    for (const TestMesaj &m : list) {
        trace << look + statusText(m.mesajStatus) + gelen;
        // An absent status equals no number, so such a message is traced but not kept; in the
        // built-in document, state 4 keeps ids 8 and 9.
        if (m.mesajStatus == mesajStatus) {
            trace << hit + statusText(m.mesajStatus);
            kept.append(m);
        }
    }
    Console::lines(trace);
    return kept;
}
