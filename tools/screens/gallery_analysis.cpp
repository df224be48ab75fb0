// The analysis page "Təhlil" with a plant's year of figures (the answers the
// report server gives for them), so every chart and table is filled.
#include "Gallery.h"

#include "core/analysis/AnalysisController.h"
#include "core/network/ProjectNetworkManager.h"
#include "ui/analysis/AnalysisPage.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Keeps the caller's order and does no sorting, so pass the counts largest first.
QJsonObject pareto(const QList<std::pair<QString, int>> &counts)
{
    QJsonArray items;
    int key = 1;
    // A nameless entry gets an empty key and uses up no number: in the causes below, the fifth
    // entry has no key and the sixth gets "5".
    for (const auto &[name, count] : counts)
        items.append(QJsonObject { { QStringLiteral("key"), name.isEmpty() ? QString() : QString::number(key++) },
            { QStringLiteral("name"), name }, { QStringLiteral("count"), count } });
    return { { QStringLiteral("items"), items } };
}

// One item for each month and state, 48 in all, varied by remainders instead of random numbers so
// that each run gives the same figures.
QJsonObject stateTimes()
{
    QJsonArray items;
    const double base[] = { 6, 70, 30, 20 };
    for (int m = 1; m <= 12; ++m)
        for (int s = 1; s <= 4; ++s) {
            // The remainder runs from 0 to 10, so the base is scaled by 0.7 to 1.2. Month 1, state
            // 1: 10 % 11 = 10, giving 6 * 1.2 = 7.2 hours.
            const double hours = base[s - 1] * (0.7 + 0.05 * ((m * 7 + s * 3) % 11));
            items.append(QJsonObject { { QStringLiteral("month"), QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0')) },
                { QStringLiteral("state"), s }, { QStringLiteral("count"), 20 + (m * s) % 17 },
                { QStringLiteral("medianMs"), qint64(hours * 3600000) },
                { QStringLiteral("p90Ms"), qint64(hours * 2.2 * 3600000) } });
        }
    return { { QStringLiteral("items"), items } };
}

QJsonObject deadlines()
{
    QJsonArray items;
    for (int m = 1; m <= 12; ++m) {
        const int closed = 18 + (m * 5) % 13;
        // The late share is 0, 3 or 6 and closed is at least 18, so onTime stays between 12 and
        // closed. Month 1: 23 closed, 20 on time.
        items.append(QJsonObject { { QStringLiteral("month"), QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0')) },
            { QStringLiteral("closed"), closed }, { QStringLiteral("onTime"), closed - (m * 3) % 9 } });
    }
    return { { QStringLiteral("items"), items } };
}

QWidget *page()
{
    auto *controller = new AnalysisController(*ProjectNetworkManager::instance().client(), [] { return QString(); });
    controller->applyAnswer(AnalysisController::Causes,
        pareto({ { QStringLiteral("Avadanlıq xətası"), 46 }, { QStringLiteral("Təlimsiz operator"), 31 },
            { QStringLiteral("Sənəd çatışmır"), 17 }, { QStringLiteral("Xammal uyğunsuzluğu"), 12 },
            { QString(), 8 }, { QStringLiteral("Ölçmə cihazı kalibrlənməyib"), 6 },
            { QStringLiteral("Qaynaq rejimi pozulub"), 4 }, { QStringLiteral("İşıqlandırma zəifdir"), 2 } }));
    controller->applyAnswer(AnalysisController::Sections,
        pareto({ { QStringLiteral("KEYFIYYƏT"), 38 }, { QStringLiteral("SİPRAL"), 33 },
            { QStringLiteral("PORTAL"), 25 }, { QStringLiteral("KAPLAMA/QUMALAMA"), 18 },
            { QStringLiteral("ANBAR"), 9 }, { QStringLiteral("TƏCHİZAT"), 3 } }));
    controller->applyAnswer(AnalysisController::StateTimes, stateTimes());
    controller->applyAnswer(AnalysisController::Deadlines, deadlines());
    auto *p = new AnalysisPage(*controller);
    // The page holds a reference to the controller, so the controller is made first and handed to
    // the page afterwards, to be deleted with it.
    controller->setParent(p);
    return p;
}

// Passes the function itself without calling it: widgets need a running QApplication, which does
// not exist yet during static initialization.
const GalleryEntry analysis({ QStringLiteral("analysis-page"), page });

} // namespace
