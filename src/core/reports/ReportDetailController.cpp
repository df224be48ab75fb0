/*
 * Holds one report and runs the requests that change it: workflow steps go through transition(),
 * the office's fields through saveOffice(). Both set m_busy before sending and hand the answer to
 * finish(), which clears it, stores the report that came back and informs the page by signals.
 * Whether a step may start is read from the report held at that moment, and each change carries
 * that report's version, so m_report must be replaced before a follow-up step starts.
 */
#include "core/reports/ReportDetailController.h"

#include <algorithm>

// The client is held by reference and must outlive this controller. Nothing is requested here; the
// report stays empty until load() is called.
ReportDetailController::ReportDetailController(ReportsClient &client, int reportId, bool isAdmin, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_id(reportId)
    , m_admin(isAdmin)
{
}

QList<HistoryEntry> ReportDetailController::historyNewestFirst() const
{
    // Sorts a copy, so the report keeps its own order: seq 1, 3, 2 comes back as 3, 2, 1. Entries
    // with equal seq stay in the order they were stored.
    QList<HistoryEntry> rows = m_report.history;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.seq > b.seq; });
    return rows;
}

QString ReportDetailController::conflictNotice()
{
    return QStringLiteral("Hesabatı başqası dəyişdi; son vəziyyət yükləndi. Yazdıqlarınız saxlanıldı.");
}

void ReportDetailController::setNotice(const QString &notice)
{
    m_notice = notice;
}

void ReportDetailController::load()
{
    // Only a first load shows the loading state; a reload leaves the report already held on the
    // page while the request runs.
    if (!m_report.isValid())
        m_loading = Loading::LOADING;
    m_busy = true;
    Q_EMIT update();
    m_client.fetchReport(m_id, this, [this](const ReportAnswer &reply) {
        m_busy = false;
        if (reply.ok) {
            m_report = reply.report;
            m_loading = Loading::DONE;
            Q_EMIT editorsReset();
        } else if (!m_report.isValid()) {
            // Reached only while no report is held. When a reload fails, the old report, the
            // loading state and the notice all stay as they were.
            m_loading = reply.status == 404 ? Loading::EMPTY : Loading::FAILED;
            setNotice(reply.error);
        }
        Q_EMIT update();
    });
}

void ReportDetailController::finish(
    const ReportAnswer &reply, const QString &doneNotice, bool resetEditors, bool signedStep)
{
    // Cleared before any signal goes out, so a slot, or saveOffice() after this call, can start
    // the next step at once.
    m_busy = false;
    if (reply.ok) {
        m_report = reply.report;
        setNotice(doneNotice);
        if (resetEditors)
            Q_EMIT editorsReset();
        Q_EMIT reportChanged(m_report);
        Q_EMIT update();
        if (signedStep)
            Q_EMIT signedStepAnswered(false, {});
        return;
    }
    if (reply.isConflict()) {
        // A conflict counts as answered, not refused: the page's notice tells of it, and the
        // signature is not asked for again. editorsReset is left out of this whole branch, which
        // is what keeps the typed text.
        if (signedStep)
            Q_EMIT signedStepAnswered(false, {});
        setNotice(conflictNotice());
        if (reply.report.isValid()) {
            m_report = reply.report;
            Q_EMIT reportChanged(m_report);
            Q_EMIT update();
        } else {
            // The conflict came without a usable report, so the current one is fetched separately.
            // If that fails too, the old report stays under the conflict notice.
            Q_EMIT update();
            m_client.fetchReport(m_id, this, [this](const ReportAnswer &fresh) {
                if (fresh.ok) {
                    m_report = fresh.report;
                    Q_EMIT reportChanged(m_report);
                }
                Q_EMIT update();
            });
        }
        return;
    }
    QString reason;
    // The same 403 has two readings: on a signed step it means the password was refused, on an
    // unsigned one that the step is not open to this user. The signed case must therefore be
    // tested first.
    if (reply.status == 403 && signedStep)
        reason = QStringLiteral("İmza qəbul olunmadı: şifrə yanlışdır.");
    else if (reply.status == 403)
        reason = QStringLiteral("Bu addım sizə açıq deyil.");
    else if (reply.status == 429)
        reason = QStringLiteral("Çox yanlış cəhd oldu; bir az sonra yenidən yoxlayın.");
    else if (reply.status == 0)
        reason = QStringLiteral("Əlaqə qurulmadı");
    else
        reason = reply.error;
    // A refused signature is said where it was typed (the signature dialog);
    // other refusals on the page.
    setNotice(signedStep ? QString() : reason);
    Q_EMIT update();
    if (signedStep)
        Q_EMIT signedStepAnswered(true, reason);
}

void ReportDetailController::transition(ReportAction action, const QString &comment, const QString &password,
    const std::optional<QString> &effectivenessCheck)
{
    if (m_busy || !allows(action))
        return;
    // Set before the request leaves, so a second click returns at the guard above instead of
    // sending the same step twice.
    m_busy = true;
    setNotice(QString());
    Q_EMIT update();
    QString done;
    switch (action) {
    case ReportAction::Accept:
        done = QStringLiteral("Qəbul edildi.");
        break;
    case ReportAction::Submit:
        done = QStringLiteral("Təsdiqə göndərildi.");
        break;
    case ReportAction::Approve:
        done = QStringLiteral("Təsdiqləndi.");
        break;
    case ReportAction::Return:
        done = QStringLiteral("Geri qaytarıldı.");
        break;
    case ReportAction::Cancel:
        done = QStringLiteral("Ləğv edildi.");
        break;
    // Field edits go through saveOffice(), which brings its own notice, so there is no text for
    // this action here.
    case ReportAction::EditOffice:
        break;
    }
    const bool signedStep = ReportActions::needsSignature(action);
    m_client.transition(
        m_id, ReportActions::wireName(action), m_report.version, comment, password, this,
        [this, done, signedStep](const ReportAnswer &reply) { finish(reply, done, false, signedStep); },
        effectivenessCheck);
}

void ReportDetailController::accept()
{
    transition(ReportAction::Accept, {}, {});
}

void ReportDetailController::submitWith(const ReportOfficeFields &typed)
{
    // Unchanged fields skip the save and its extra request. Changed ones are saved first, and the
    // submit follows from the answer to that save.
    if (typed != m_report.office)
        saveOffice(typed, true);
    else
        submit();
}

void ReportDetailController::submit()
{
    transition(ReportAction::Submit, {}, {});
}

void ReportDetailController::returnReport(const QString &comment, const QString &password)
{
    transition(ReportAction::Return, comment, password);
}

void ReportDetailController::cancel(const QString &reason, const QString &password)
{
    transition(ReportAction::Cancel, reason, password);
}

void ReportDetailController::saveOffice(const ReportOfficeFields &fields, bool thenSubmit)
{
    if (m_busy || !allows(ReportAction::EditOffice))
        return;
    m_busy = true;
    setNotice(QString());
    Q_EMIT update();
    m_client.editOffice(m_id, m_report.version, fields, this, [this, thenSubmit](const ReportAnswer &reply) {
        // The order matters: finish() clears m_busy and stores the saved report with its new
        // version. submit() then passes the busy guard, checks the action against the saved report
        // and sends that version; called earlier, it would return without sending.
        finish(reply, QStringLiteral("Yadda saxlanıldı."), true);
        if (reply.ok && thenSubmit)
            submit();
    });
}

void ReportDetailController::approve(const QString &effectivenessCheck, const QString &password)
{
    // An unchanged check is passed as nullopt and left out of the request. A check that was
    // cleared still counts as changed: with "A" stored and "" typed, the empty text is sent.
    if (m_busy || !allows(ReportAction::Approve))
        return;
    // The effectiveness check is one of the office's fields, signed with the
    // approval: sent in the same request when it changed.
    transition(ReportAction::Approve, {}, password,
        effectivenessCheck == m_report.office.effectivenessCheck ? std::nullopt
                                                                 : std::optional<QString>(effectivenessCheck));
}
