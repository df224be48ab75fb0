/*
 * Joins two sources into one list of rows: a copy of the outbox's waiting reports in m_pending,
 * then the controller's messages, read live from its list. Signals from either source become a
 * reset, an insert or a dataChanged, with the controller's rows shifted down by pendingCount().
 * m_pending is replaced only between beginResetModel() and endResetModel(), so that shift never
 * moves without the views being told.
 */
#include "ui/inbox/DocumentListModel.h"

#include "core/inbox/DocumentController.h"
#include "core/outbox/PendingReports.h"
#include "core/outbox/ReportOutbox.h"
#include "ui/inbox/DocumentWidget.h"

DocumentListModel::DocumentListModel(DocumentController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
{
    // The controller replaces its whole list on every change.
    // The outbox's cards follow its filter.
    connect(&controller, &Controller::update, this, [this] {
        beginResetModel();
        m_pending = pendingNow();
        endResetModel();
    });
    // aboutToAppend has to come before the controller's list grows and appended after it, because
    // rowCount() reads that list live. With 2 pending cards, new messages 20 to 39 are announced
    // as rows 22 to 41.
    connect(&controller, &DocumentController::aboutToAppend, this,
            [this](int first, int last) { beginInsertRows({}, pendingCount() + first, pendingCount() + last); });
    connect(&controller, &DocumentController::appended, this, [this] { endInsertRows(); });
    connect(&controller, &DocumentController::rowChanged, this, [this](int row) {
        const QModelIndex i = index(pendingCount() + row);
        Q_EMIT dataChanged(i, i);
    });
}

void DocumentListModel::showOwnOutbox(const ReportOutbox &outbox, const QString &account)
{
    // Both are set before the call because showOutbox() fills m_pending through pendingNow() at
    // once.
    m_account = account;
    m_ownOnly = true;
    showOutbox(outbox);
}

void DocumentListModel::showOutbox(const ReportOutbox &outbox)
{
    m_outbox = &outbox;
    connect(&outbox, &ReportOutbox::waitingChanged, this, [this] {
        QList<TestMesaj> now = pendingNow();
        // A reset costs the view its current card and the delegate its cached heights, so a change
        // that leaves this list's own cards equal is ignored.
        if (now == m_pending)
            return;
        beginResetModel();
        m_pending = std::move(now);
        endResetModel();
    });
    // When destroyed is emitted the ReportOutbox part of the object is already gone, so the
    // pointer is dropped first and the rows are cleared without calling waiting().
    connect(&outbox, &QObject::destroyed, this, [this] {
        m_outbox = nullptr;
        beginResetModel();
        m_pending.clear();
        endResetModel();
    });
    beginResetModel();
    m_pending = pendingNow();
    endResetModel();
}

QList<TestMesaj> DocumentListModel::pendingNow() const
{
    if (!m_outbox)
        return {};
    if (m_ownOnly)
        return PendingReports::forAccount(m_outbox->waiting(), m_account);
    return PendingReports::forInbox(m_outbox->waiting(), m_controller.mesajStatus(), m_controller.searchText());
}

bool DocumentListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_controller.canFetchMore();
}

void DocumentListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_controller.fetchMore();
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : pendingCount() + static_cast<int>(m_controller.mesajList().size());
}

// With 2 pending cards, row 1 is m_pending[1] and row 5 is the controller's message 3. The row is
// not checked here, and a reference into m_pending must not be kept across a reset.
const TestMesaj &DocumentListModel::mesaj(int row) const
{
    return isPending(row) ? m_pending.at(row) : m_controller.mesajList().at(row - pendingCount());
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The card keeps a reference to the message, so it lives only for this call. It is built
    // without the pending flag because only its texts are read, not its painting.
    const DocumentWidget card(mesaj(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const auto st = card.sendTime();
        return QStringList{st.date + QLatin1Char(' ') + st.time,
                           DocumentWidget::headerLabel() + card.infoMesajHeader(),
                           DocumentWidget::fromLabel() + card.infoMesajFrom(),
                           DocumentWidget::toLabel() + card.infoMesajTo().join(QStringLiteral(", ")),
                           DocumentWidget::acceptLabel() + card.infoMesajAccept()}
            .join(QStringLiteral("; "));
    }
    case Qt::ToolTipRole:
        return isPending(index.row()) ? PendingReports::notSentText() + QStringLiteral(": ") + card.infoMesajHeader()
                                      : card.infoMesajHeader();
    default:
        return {};
    }
}
