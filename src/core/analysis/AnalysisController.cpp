/*
 * Turns the chosen period and states into one request per chart and files each answer under that
 * chart. A changed choice runs refresh, which marks the charts as loading and starts the fetches;
 * the callback of each fetch passes the JSON to applyAnswer or records the error. The charts
 * therefore finish or fail independently, tied to their refresh by a shared generation number.
 */
#include "core/analysis/AnalysisController.h"

#include "core/network/HttpClient.h"

AnalysisController::AnalysisController(HttpClient &client, TokenProvider token, QObject *parent)
    : Controller(parent)
    , m_client(client)
    , m_token(std::move(token))
    , m_today([] { return QDate::currentDate(); })
{ }

AnalysisFigures::DayRange AnalysisController::range() const
{
    return AnalysisFigures::rangeFor(m_period, m_today());
}

void AnalysisController::setPeriod(AnalysisFigures::Period period)
{
    m_period = period;
    refresh();
}

void AnalysisController::setStateChosen(int state, bool chosen)
{
    // With only state 3 chosen, unticking 3 gives back the same list, so nothing is fetched.
    const QList<int> next = AnalysisFigures::toggledStates(m_states, state, chosen);
    if (next == m_states) {
        Q_EMIT update(); // a refused untick: the page shows the state ticked again
        return;
    }
    m_states = next;
    refresh();
}

QString AnalysisController::pathFor(Chart chart) const
{
    switch (chart) {
    case Causes:
        return QStringLiteral("/analysis/pareto?by=cause&") + AnalysisFigures::query(range(), m_states);
    case Sections:
        return QStringLiteral("/analysis/pareto?by=section&") + AnalysisFigures::query(range(), m_states);
    case StateTimes:
        return QStringLiteral("/analysis/state-times?") + AnalysisFigures::query(range());
    case Deadlines:
    case ChartCount:
        break;
    }
    return QStringLiteral("/analysis/deadlines?") + AnalysisFigures::query(range());
}

void AnalysisController::refresh()
{
    // Raised before the requests go out: after two quick choices it stands at 2, and answers
    // carrying 1 are ignored.
    const int generation = ++m_generation;
    for (int c = 0; c < ChartCount; ++c) {
        m_loading[c] = Loading::LOADING;
        m_errors[c].clear();
    }
    Q_EMIT update();
    for (int c = 0; c < ChartCount; ++c)
        fetch(Chart(c), generation);
}

void AnalysisController::fetch(Chart chart, int generation)
{
    HttpClient::Request request;
    request.path = pathFor(chart);
    request.answer = HttpClient::Answer::List;
    // Calling an empty std::function throws, so without a provider the request keeps its default
    // token.
    if (m_token)
        request.token = m_token();
    m_client.send(std::move(request), this, [this, chart, generation](const HttpResult &result) {
        if (generation != m_generation)
            return; // an answer to an earlier choice
        if (result.ok) {
            applyAnswer(chart, result.response.json);
            return;
        }
        // The figures of the last good answer stay held; only the state and the error text change.
        m_loading[chart] = Loading::FAILED;
        m_errors[chart] = result.error.serverMessage.isEmpty() ? result.error.description : result.error.serverMessage;
        Q_EMIT update();
    });
}

// Makes no generation check, so figures handed in directly are replaced when a running refresh
// answers.
void AnalysisController::applyAnswer(Chart chart, const QJsonValue &answer)
{
    bool empty = true;
    switch (chart) {
    case Causes:
        m_causes = AnalysisFigures::paretoBars(answer);
        empty = m_causes.isEmpty();
        break;
    case Sections:
        m_sections = AnalysisFigures::paretoBars(answer);
        empty = m_sections.isEmpty();
        break;
    case StateTimes:
        m_stateTimes = AnalysisFigures::stateTimes(answer);
        empty = m_stateTimes.isEmpty();
        break;
    case Deadlines:
    case ChartCount:
        m_deadlines = AnalysisFigures::deadlineMonths(answer);
        empty = m_deadlines.isEmpty();
        break;
    }
    // An answer without a single well-formed item ends as EMPTY, not FAILED.
    m_loading[chart] = empty ? Loading::EMPTY : Loading::DONE;
    m_errors[chart].clear();
    Q_EMIT update();
}
