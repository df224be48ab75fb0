#pragma once

#include "core/inbox/TestMesaj.h"
#include "core/outbox/LocalReportStore.h"

#include <QList>
#include <QString>

// The reports still in the outbox as the inbox shows them: cards above the
// server's reports, marked as not sent yet. A queued report will arrive in
// state 1 ("Gözləyən"), so it shows under the filters of every state and of
// state 1, and like the other cards only when its title holds every word of
// the search.
namespace PendingReports {

// The mark a queued report carries in the inbox and in the admin shell's bar.
QString notSentText();

// One queued report as an inbox card: no server id yet, the filing user as
// sender, the chosen persons as recipients, the time the draft was begun, and
// the mark where the card says who accepted it.
TestMesaj toMesaj(const ReportDraft &report);

// The cards for the inbox's state filter (0 = every state) and search text,
// the latest queued first.
QList<TestMesaj> forInbox(const QList<OutboxItem> &items, int state, const QString &search);
// The same, of the reports `account` queued only (a person's own page).
QList<TestMesaj> forAccount(const QList<OutboxItem> &items, const QString &account);

} // namespace PendingReports
