// The readers of the report server's aggregates (analysis page): any JSON is
// read into Pareto bars, stays and deadline months, and what they keep holds
// the promised shape: bars in falling order with shares between 0 and 1 and
// a last cumulative share of exactly 1, whole counts, sorted months.
#include "core/analysis/AnalysisFigures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QJsonValue answer = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const auto bars = AnalysisFigures::paretoBars(answer);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const auto &b = bars.at(i);
        if (b.count <= 0 || b.share <= 0 || b.share > 1 || b.cumulative <= 0 || b.cumulative > 1)
            std::abort();
        if (i > 0 && (bars.at(i - 1).count < b.count || bars.at(i - 1).cumulative > b.cumulative))
            std::abort();
    }
    if (!bars.isEmpty() && bars.last().cumulative != 1.0)
        std::abort();
    const auto stays = AnalysisFigures::stateTimes(answer);
    for (qsizetype i = 1; i < stays.size(); ++i)
        if (stays.at(i - 1).month > stays.at(i).month)
            std::abort();
    const auto months = AnalysisFigures::deadlineMonths(answer);
    for (const auto &m : months)
        if (m.onTime > m.closed || m.share < 0 || m.share > 1)
            std::abort();
    const auto total = AnalysisFigures::deadlineTotal(months);
    if (total.share < 0 || total.share > 1)
        std::abort();
    return 0;
}
