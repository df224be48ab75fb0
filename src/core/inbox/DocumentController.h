#pragma once

#include "core/inbox/TestMesaj.h"
#include "core/network/Loading.h"
#include "core/registry/Controller.h"
#include "core/reports/ReportsClient.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <optional>

class ReportOutbox;

// The report inbox: the messages the report list shows, refiltered by the
// drawer of the admin shell and by the search text.
//
// With a reports client that has a session, the messages are the server's
// reports, read a page at a time as the list scrolls (`fetchMore`); without
// one they are the built-in sample messages.
class DocumentController final : public Controller
{
    Q_OBJECT
public:
    // Filled at once with every built-in message.
    DocumentController();
    // Reads from another message document (the benchmark's generated one).
    explicit DocumentController(QByteArray document);
    // The server's reports while `client` has a session (the built-in
    // messages otherwise). Nothing is read before the first `editMesajList`.
    explicit DocumentController(ReportsClient *client, int pageSize = 50);

    const QList<TestMesaj> &mesajList() const { return m_mesajList; }
    // Refills the list with the messages of one workflow state (0 = all) and notifies.
    void editMesajList(int mesajStatus);
    // Keeps only the messages whose title or text holds every word of `text`.
    void setSearchText(const QString &text);
    QString searchText() const { return m_search; }
    int mesajStatus() const { return m_state; }

    // Server paging: whether more reports wait, and reading the next page.
    bool fromServer() const;
    // Whether the built-in messages stand in while there is no session (yes by default).
    void setSamplesWithoutSession(bool samples) { m_samplesWithoutSession = samples; }
    ReportsClient *client() const { return m_client; }
    bool canFetchMore() const;
    void fetchMore();
    Loading loading() const { return m_loading; }
    // A page is being read.
    bool isFetching() const { return m_fetching; }
    // Reads the list again from its first page (keeping filter and search).
    void reload();
    // A report changed on the detail page: its card follows.
    void reportChanged(const ReportDetail &report);

    // What a screen needs of either world (built-in samples or the server's
    // reports), without asking which one it is:
    // A shell opened or came back into view: the server's reports are read
    // afresh (the filter and the search stay); the samples are already
    // there. True when a read started.
    bool shellOpened();
    // Reports the outbox delivers join the server's list.
    void followOutbox(ReportOutbox &outbox);
    // The server's report a card stands for, when it has a page of its own
    // (a sample card opens the sample page).
    std::optional<int> serverReportId(const TestMesaj &card) const;

Q_SIGNALS:
    // Around appending rows [first, last] to mesajList (a page arrived).
    void aboutToAppend(int first, int last);
    void appended();
    void rowChanged(int row);
    void loadingChanged();

private:
    void refillSamples();
    void setLoading(Loading loading);

    std::optional<QList<TestMesaj>> m_document; // decoded once; absent: the built-in document
    QList<TestMesaj> m_mesajList;
    QPointer<ReportsClient> m_client;
    int m_pageSize = 50;
    int m_state = 0;
    QString m_search;
    QString m_cursor;
    bool m_atEnd = true;
    bool m_fetching = false;
    bool m_serverList = false; // mesajList holds server reports
    quint64 m_generation = 0;  // answers to an older list are dropped
    Loading m_loading = Loading::DONE;
    bool m_samplesWithoutSession = true;
    QMetaObject::Connection m_outboxDelivered;
};
