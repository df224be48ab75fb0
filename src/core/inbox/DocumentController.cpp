/*
 * Keeps one message list that comes either from the server, page by page, or from samples filtered
 * in memory, and signals its changes. A new state or search text passes through editMesajList,
 * where fromServer() picks the source: refillSamples() filters locally, reload() starts the server
 * list over. fetchMore() then appends one page per call, with m_cursor, m_atEnd and m_fetching
 * deciding whether and where it reads on.
 */
#include "core/inbox/DocumentController.h"

#include "core/inbox/AllMesaj.h"
#include "core/outbox/ReportOutbox.h"
#include "core/reports/ReportsClient.h"

DocumentController::DocumentController()
    : m_mesajList(AllMesaj::mesajList(0))
{
}

// m_document is declared before m_mesajList, so it is already decoded when the list is built from
// it.
DocumentController::DocumentController(QByteArray document)
    : m_document(AllMesaj::decode(document))
    , m_mesajList(AllMesaj::mesajList(0, *m_document))
{
}

// The page size is held to 1..200: 0 becomes 1 and 500 becomes 200. The list starts with the
// samples, and fetchMore() does nothing until a reload() sets m_serverList.
DocumentController::DocumentController(ReportsClient *client, int pageSize)
    : m_mesajList(AllMesaj::mesajList(0))
    , m_client(client)
    , m_pageSize(qBound(1, pageSize, 200))
{
}

bool DocumentController::fromServer() const
{
    return m_client && m_client->hasSession();
}

void DocumentController::editMesajList(int mesajStatus)
{
    m_state = mesajStatus;
    if (fromServer()) {
        reload();
        return;
    }
    refillSamples();
    Q_EMIT update();
}

void DocumentController::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    editMesajList(m_state);
}

namespace {
// Every word of the search, case-folded, occurs in the title.
bool matches(const TestMesaj &m, const QStringList &words)
{
    const QString title = m.basliq.value_or(QString()).toCaseFolded();
    for (const QString &w : words)
        if (!title.contains(w))
            return false;
    return true;
}
} // namespace

void DocumentController::refillSamples()
{
    // With m_serverList off and m_atEnd on, canFetchMore() stays false while samples are shown.
    m_serverList = false;
    m_atEnd = true;
    if (!m_samplesWithoutSession) {
        m_mesajList.clear();
        setLoading(Loading::EMPTY);
        return;
    }
    m_mesajList = m_document ? AllMesaj::mesajList(m_state, *m_document) : AllMesaj::mesajList(m_state);
    const QStringList words = m_search.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        m_mesajList.removeIf([&](const TestMesaj &m) { return !matches(m, words); });
    setLoading(m_mesajList.isEmpty() ? Loading::EMPTY : Loading::DONE);
}

void DocumentController::setLoading(Loading loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void DocumentController::reload()
{
    if (!fromServer()) {
        refillSamples();
        Q_EMIT update();
        return;
    }
    // Raised before anything is read, so an answer still under way for the previous filter no
    // longer matches and is dropped.
    ++m_generation;
    m_serverList = true;
    m_mesajList.clear();
    m_cursor.clear();
    m_atEnd = false;
    m_fetching = false;
    setLoading(Loading::LOADING);
    // Views hear of the emptied list before the first page is asked for. If a slot calls
    // fetchMore() itself, m_fetching turns the call below into a no-op.
    Q_EMIT update();
    fetchMore();
}

bool DocumentController::canFetchMore() const
{
    return m_serverList && !m_atEnd && !m_fetching && m_loading != Loading::FAILED;
}

void DocumentController::fetchMore()
{
    // A FAILED state does not stop this method, only canFetchMore(). As a failure leaves m_cursor
    // alone, a direct call asks for the same page again.
    if (!m_serverList || m_atEnd || m_fetching || !m_client)
        return;
    m_fetching = true;
    const quint64 generation = m_generation;
    m_client->listPage({m_state, m_search}, m_cursor, m_pageSize, this,
                       [this, generation](const ReportPageAnswer &reply) {
                           if (generation != m_generation)
                               return; // an answer for a list since replaced
                           m_fetching = false;
                           if (!reply.ok) {
                               setLoading(Loading::FAILED);
                               return;
                           }
                           // The cursor moves first: a view that hears of the new
                           // rows may ask for the next page at once.
                           m_cursor = reply.page.nextCursor;
                           m_atEnd = m_cursor.isEmpty();
                           const auto &items = reply.page.items;
                           if (!items.isEmpty()) {
                               const int first = static_cast<int>(m_mesajList.size());
                               // Row numbers are inclusive: 50 rows held and 20 arriving give
                               // 50..69. The signal must precede the append and appended() must
                               // follow it, as a model's row insertion requires.
                               Q_EMIT aboutToAppend(first, first + static_cast<int>(items.size()) - 1);
                               m_mesajList.append(items);
                               Q_EMIT appended();
                           }
                           setLoading(m_mesajList.isEmpty() ? Loading::EMPTY : Loading::DONE);
                       });
}

bool DocumentController::shellOpened()
{
    if (!fromServer())
        return false;
    reload();
    return true;
}

void DocumentController::followOutbox(ReportOutbox &outbox)
{
    disconnect(m_outboxDelivered); // one outbox, followed once
    m_outboxDelivered = connect(&outbox, &ReportOutbox::delivered, this, [this] {
        // The session is checked at each delivery, not when the outbox is connected, so signing in
        // or out later needs no new call.
        if (fromServer())
            reload();
    });
}

std::optional<int> DocumentController::serverReportId(const TestMesaj &card) const
{
    if (!fromServer() || !card.id)
        return std::nullopt;
    return card.id;
}

void DocumentController::reportChanged(const ReportDetail &report)
{
    for (int row = 0; row < m_mesajList.size(); ++row) {
        // Only the first card with this id is updated; a report that is not in the loaded pages
        // changes nothing.
        if (m_mesajList[row].id == report.id) {
            report.applyTo(m_mesajList[row]);
            Q_EMIT rowChanged(row);
            return;
        }
    }
}
