#pragma once

#include "core/inbox/TestMesaj.h"

#include <QAbstractListModel>

class DocumentController;
class ReportOutbox;

// The report list's rows: the messages DocumentController holds now. Resets
// whenever the controller notifies; grows as pages of the server's reports
// arrive. With an outbox shown, the reports it still holds come first, each
// marked as not sent yet (they have no detail page until the server has them).
class DocumentListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DocumentListModel(DocumentController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The server's reports come a page at a time as the view scrolls.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The message of a valid row.
    const TestMesaj &mesaj(int row) const;
    // Shows the reports waiting in `outbox` on top, following it as it changes.
    void showOutbox(const ReportOutbox &outbox);
    // Only the reports `account` queued, whatever the list's filter (a person's own page).
    void showOwnOutbox(const ReportOutbox &outbox, const QString &account);
    // The first rows are the outbox's reports.
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    bool isPending(int row) const { return row >= 0 && row < pendingCount(); }
    DocumentController &controller() const { return m_controller; }

private:
    // The outbox's cards for the controller's filter now.
    QList<TestMesaj> pendingNow() const;

    DocumentController &m_controller;
    const ReportOutbox *m_outbox = nullptr;
    bool m_ownOnly = false; // showOwnOutbox: only m_account's reports
    QString m_account;
    QList<TestMesaj> m_pending;
};
