#pragma once

#include "core/analysis/AnalysisFigures.h"
#include "core/network/Loading.h"
#include "core/registry/Controller.h"

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class HttpClient;

// Holds the office's charts for the analysis page: the chosen period and
// states, and the server's aggregates fetched for them (the client never
// counts reports itself). Each refresh asks the four charts anew; answers to
// an earlier refresh are dropped. The bearer token comes from `token`, asked
// at every refresh, so a sign-in made later is used.
class AnalysisController final : public Controller
{
    Q_OBJECT
public:
    using TokenProvider = std::function<QString()>;
    using Clock = std::function<QDate()>;
    enum Chart { Causes, Sections, StateTimes, Deadlines, ChartCount };

    AnalysisController(HttpClient &client, TokenProvider token, QObject *parent = nullptr);

    // Today in the plant, for the period choices (tests pin it).
    void setClock(Clock today) { m_today = std::move(today); }

    AnalysisFigures::Period period() const { return m_period; }
    AnalysisFigures::DayRange range() const;
    QList<int> states() const { return m_states; }
    // Both refresh.
    void setPeriod(AnalysisFigures::Period period);
    void setStateChosen(int state, bool chosen);

    void refresh();

    Loading loading(Chart chart) const { return m_loading[chart]; }
    QString errorText(Chart chart) const { return m_errors[chart]; }
    const QList<AnalysisFigures::ParetoBar> &causes() const { return m_causes; }
    const QList<AnalysisFigures::ParetoBar> &sections() const { return m_sections; }
    const QList<AnalysisFigures::StateTime> &stateTimes() const { return m_stateTimes; }
    const QList<AnalysisFigures::DeadlineMonth> &deadlines() const { return m_deadlines; }
    AnalysisFigures::DeadlineMonth deadlineTotal() const { return AnalysisFigures::deadlineTotal(m_deadlines); }

    // The path and query of a chart's request (below the base address).
    QString pathFor(Chart chart) const;
    // Takes a chart's answer as the server gave it (the gallery and the
    // benchmarks hand in answers of their own).
    void applyAnswer(Chart chart, const QJsonValue &answer);

private:
    void fetch(Chart chart, int generation);

    HttpClient &m_client;
    TokenProvider m_token;
    Clock m_today;
    AnalysisFigures::Period m_period = AnalysisFigures::Period::Last12Months;
    QList<int> m_states { 1, 2, 3, 4, 5, 6 };
    int m_generation = 0;
    std::array<Loading, ChartCount> m_loading { Loading::LOADING, Loading::LOADING, Loading::LOADING,
        Loading::LOADING };
    std::array<QString, ChartCount> m_errors;
    QList<AnalysisFigures::ParetoBar> m_causes;
    QList<AnalysisFigures::ParetoBar> m_sections;
    QList<AnalysisFigures::StateTime> m_stateTimes;
    QList<AnalysisFigures::DeadlineMonth> m_deadlines;
};
