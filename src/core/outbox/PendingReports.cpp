/*
 * Turns outbox items that the caller passes in into inbox cards, without touching the store
 * itself. The account list is narrowed first and then goes through the inbox list with no state or
 * search filter, so both share one order and one way of building cards.
 */
#include "core/outbox/PendingReports.h"

#include "core/reports/ReportState.h"

#include <QDateTime>

#include <algorithm>

namespace PendingReports {

QString notSentText()
{
    return QStringLiteral("Hələ göndərilməyib");
}

TestMesaj toMesaj(const ReportDraft &report)
{
    TestMesaj m;
    m.basliq = report.title;
    m.gonderen = report.initiator;
    QList<std::optional<TestMesajKimler>> persons;
    for (const QString &name : report.persons)
        persons.append(TestMesajKimler { name });
    m.kimler = persons;
    m.qebulEtdi = notSentText();
    // The creation time is shown in local time. Without a positive one the form's date stands in,
    // and with neither the field keeps its default.
    if (report.createdAtMs > 0)
        m.tarix = QDateTime::fromMSecsSinceEpoch(report.createdAtMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (!report.date.isEmpty())
        m.tarix = report.date;
    m.mesajStatus = ReportStates::number(ReportState::Waiting);
    return m;
}

QList<TestMesaj> forInbox(const QList<OutboxItem> &items, int state, const QString &search)
{
    QList<TestMesaj> cards;
    // Waiting to be sent, they stand with the waiting reports and under "every report".
    const ReportState shown = ReportStates::fromNumber(state);
    // State 0 passes whatever fromNumber makes of it.
    if (state != 0 && shown != ReportState::Waiting)
        return cards;
    // A blank search gives no words, and all_of over none is true, so every title passes.
    const QStringList words = search.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The outbox keeps its reports in the order they were queued.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QString title = it->report.title.toCaseFolded();
        if (std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return title.contains(w); }))
            cards.append(toMesaj(it->report));
    }
    return cards;
}

QList<TestMesaj> forAccount(const QList<OutboxItem> &items, const QString &account)
{
    // An empty account would otherwise match the reports queued without one.
    if (account.isEmpty())
        return {};
    QList<OutboxItem> own;
    for (const OutboxItem &item : items)
        if (item.report.account == account)
            own << item;
    return forInbox(own, 0, QString());
}

} // namespace PendingReports
