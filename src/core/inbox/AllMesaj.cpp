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
    return mesajList(mesajStatus, MesajDocument::builtIn());
}

QList<TestMesaj> AllMesaj::mesajList(int mesajStatus, const QByteArray &document)
{
    Console::line(QStringLiteral("AllMesaj"));
    const QJsonArray array = QJsonDocument::fromJson(document).array();
    QList<TestMesaj> messages;
    messages.reserve(array.size());
    const QString filter = QString::number(mesajStatus);
    for (const QJsonValue &v : array) {
        if (v.isObject())
            messages.append(TestMesaj::fromJson(v.toObject()));
    }
    for (const TestMesaj &m : std::as_const(messages))
        Console::line(QStringLiteral("MesajStatusuna bax: ") + statusText(m.mesajStatus)
                      + QStringLiteral("   gelen int ") + filter);
    Console::line(QString::number(messages.size()));
    if (mesajStatus == 0)
        return messages;
    return _howList(messages, mesajStatus);
}

QList<TestMesaj> AllMesaj::_howList(const QList<TestMesaj> &list, int mesajStatus)
{
    const QString filter = QString::number(mesajStatus);
    Console::line(QStringLiteral("girildi ") + filter + QStringLiteral(" mesaj "));
    QList<TestMesaj> kept;
    for (const TestMesaj &m : list) {
        Console::line(QStringLiteral("2MesajStatusuna bax: ") + statusText(m.mesajStatus)
                      + QStringLiteral("   gelen int ") + filter);
        if (m.mesajStatus == mesajStatus) {
            Console::line(QStringLiteral("girildi ") + filter + QStringLiteral(" mesaj status ")
                          + statusText(m.mesajStatus));
            kept.append(m);
        }
    }
    return kept;
}
