/*
 * Runs the server protocol of a catalogue and leaves the typed lists to the virtual methods of the
 * derived class. Every read takes a serial number, and its answer passes through onReadAnswer,
 * which drops it, fails it or replaces the lists and settles the load state. Changes go through
 * send, which starts a new read once the server has answered, so the lists are never edited
 * locally.
 */
#include "core/catalogue/CatalogueControllerBase.h"

#include "core/log/Console.h"
#include "core/network/HttpClient.h"

CatalogueControllerBase::CatalogueControllerBase(
    QString name, CataloguePaths paths, ReadStart readStart, HttpClient &client)
    : m_name(std::move(name))
    , m_paths(std::move(paths))
    , m_readStart(readStart)
    , m_client(&client)
{
}

CatalogueControllerBase::~CatalogueControllerBase() = default;

void CatalogueControllerBase::read()
{
    // If reads 1 and 2 are running and 2 answers first, m_newestApplied becomes 2 and the late
    // answer to 1 is dropped, since 1 < 2.
    const quint64 serial = ++m_readsStarted;
    if (m_readStart == ReadStart::ClearLists)
        clearLists(); // no update: a screen drawn meanwhile shows an empty catalogue
    ++m_readsInFlight;
    m_client->get(m_paths.all, this, [this, serial](const HttpResult &result) {
        // Lowered before the answer is judged, so dropped and failed reads also count as answered.
        --m_readsInFlight;
        onReadAnswer(serial, result);
    });
}

void CatalogueControllerBase::onReadAnswer(quint64 serial, const HttpResult &result)
{
    if (serial < m_newestApplied) {
        qCDebug(lcCatalogue) << m_name << "dropped the answer to read" << serial << "; read" << m_newestApplied
                             << "is newer";
        return;
    }
    // Set before the result is examined, so a failed read also shuts out older answers: once read
    // 2 has failed, a late answer to read 1 cannot replace FAILED.
    m_newestApplied = serial;

    if (!result.ok) {
        failRead(result.error.description + QStringLiteral(" (") + result.error.trace + QLatin1Char(')'));
        return;
    }
    const HttpResponse &answer = result.response;
    if (answer.status == 200) {
        if (!answer.isJson || !answer.json.isArray()) {
            failRead(QStringLiteral("%1: the answer to GET %2 is not a JSON array (%3)")
                         .arg(m_name, m_paths.all, answer.mediaType.isEmpty() ? QStringLiteral("no type") : answer.mediaType));
            return;
        }
        QString error;
        if (!replaceAll(answer.json.toArray(), &error)) {
            failRead(QStringLiteral("%1: unreadable answer to GET %2: %3").arg(m_name, m_paths.all, error));
            return;
        }
    }
    // Any other status in 200-299 keeps the records held and recomputes the state.
    settleAfterAnswer();
}

bool CatalogueControllerBase::applyAnswer(const QJsonArray &array, QString *error)
{
    // Counts as a read started and answered now: answers to earlier reads are dropped.
    const quint64 serial = ++m_readsStarted;
    // On failure m_newestApplied stays as it was, so reads still running can apply their answers.
    if (!replaceAll(array, error))
        return false;
    m_newestApplied = serial;
    settleAfterAnswer();
    return true;
}

void CatalogueControllerBase::settleAfterAnswer()
{
    // Shows the full list again, so a search made before the answer no longer narrows it.
    showAll();
    m_loading = allCount() > 0 ? Loading::DONE : Loading::EMPTY;
    Q_EMIT update();
}

void CatalogueControllerBase::failRead(const QString &description)
{
    // Nobody handles a failed read; it goes to the report of uncaught errors.
    Console::uncaught(description);
    // The lists are not touched here; with ReadStart::ClearLists they were already emptied when
    // the read began.
    m_loading = Loading::FAILED;
    Q_EMIT update();
}

void CatalogueControllerBase::search(const QString &text)
{
    if (text.isEmpty())
        showAll();
    else
        showMatching(fold(text));
    // Judged by the shown records, not all of them: a search without a hit gives EMPTY even when
    // the catalogue holds records.
    m_loading = shownCount() > 0 ? Loading::DONE : Loading::EMPTY;
    Q_EMIT update();
}

void CatalogueControllerBase::add(const QString &name)
{
    send(QStringLiteral("add"), m_paths.save, {{QStringLiteral("name"), name}, {QStringLiteral("status"), QStringLiteral("0")}});
}

void CatalogueControllerBase::rename(const QString &name, const QString &id)
{
    send(QStringLiteral("rename"), m_paths.update, {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

// The record leaves the lists only with the read that follows, because replaceAll keeps just those
// of status "0".
void CatalogueControllerBase::hide(const QString &id)
{
    send(QStringLiteral("hide"), m_paths.vis, {{QStringLiteral("id"), id}, {QStringLiteral("status"), QStringLiteral("1")}});
}

void CatalogueControllerBase::send(const QString &operation, const QString &path, const FormFields &fields)
{
    m_client->post(path, fields, QString::fromLatin1(FormEncoding::kContentType), this,
                   [this, operation](const HttpResult &result) {
                       if (!result.ok) {
                           // A failed change is caught: one console line, then on as after a success.
                           Console::line(result.error.description + QStringLiteral(" -> ") + result.error.trace
                                         + QStringLiteral(" <- ") + m_name + QLatin1Char('.') + operation);
                           Q_EMIT changeFailed(operation, result.error.status);
                       }
                       // Runs after success and failure alike, and only once the answer is in, so
                       // the read cannot overtake the change it should show.
                       read();
                   });
}
