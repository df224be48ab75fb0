#pragma once

#include "core/network/Loading.h"
#include "core/reports/ReportActions.h"
#include "core/reports/ReportsClient.h"

#include <QObject>

// One report on the detail page: loads it, offers the actions the server's
// answer offers this user (and nothing of its own), and carries them out
// with the version the page showed. A conflict (someone else acted first) reloads the report and says
// so; what the user typed stays with the page, which only rereads its
// editors when told to (`editorsReset`).
class ReportDetailController final : public QObject
{
    Q_OBJECT
public:
    ReportDetailController(ReportsClient &client, int reportId, bool isAdmin, QObject *parent = nullptr);

    int reportId() const { return m_id; }
    bool isAdmin() const { return m_admin; }
    const ReportDetail &report() const { return m_report; }
    Loading loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    QString notice() const { return m_notice; }
    // The history, newest first.
    QList<HistoryEntry> historyNewestFirst() const;
    // The actions to show: those open now and those that wait for something.
    QList<ReportAction> actions() const { return ReportActions::shown(m_report); }
    // Open now, by the server's word.
    bool allows(ReportAction action) const { return ReportActions::isOpen(m_report, action); }
    // What an action still waits for, in words.
    QStringList missing(ReportAction action) const { return ReportActions::missing(m_report, action); }

    void load();
    void accept();
    // Saves the office's fields; then, when `thenSubmit` and the saved report
    // may be sent for approval, sends it.
    void saveOffice(const ReportOfficeFields &fields, bool thenSubmit = false);
    void submit();
    // Sends for approval what the editors hold: saved first when it differs
    // from the report's fields, so the approver sees what was typed.
    void submitWith(const ReportOfficeFields &typed);
    // Approval carries the effectiveness check when it changed: both are
    // stored in one change, or (a refused signature) neither.
    void approve(const QString &effectivenessCheck, const QString &password);
    void returnReport(const QString &comment, const QString &password);
    void cancel(const QString &reason, const QString &password);

    static QString conflictNotice();

Q_SIGNALS:
    void update();
    // The report was stored in a new state or with new fields (the inbox card follows).
    void reportChanged(const ReportDetail &report);
    // The editors should take the report's fields again (after a load or a save).
    void editorsReset();
    // A signed step (approve, return, cancel) was answered: `refused` with
    // the reason when nothing was signed (a wrong password, too many tries,
    // no connection), so the signature can be tried again where it was typed.
    void signedStepAnswered(bool refused, const QString &reason);

private:
    void transition(ReportAction action, const QString &comment, const QString &password,
        const std::optional<QString> &effectivenessCheck = std::nullopt);
    void finish(const ReportAnswer &reply, const QString &doneNotice, bool resetEditors, bool signedStep = false);
    void setNotice(const QString &notice);

    ReportsClient &m_client;
    int m_id;
    bool m_admin;
    ReportDetail m_report;
    Loading m_loading = Loading::LOADING;
    bool m_busy = false;
    QString m_notice;
};
