/*
 * Puts the causes catalogue on the common page: the CausesController operations become callbacks,
 * and CataloguePage does the reading, drawing and dialogs.
 */
#include "ui/catalogue/CausesScreen.h"

#include "core/catalogue/CausesController.h"
#include "core/registry/ControllerRegistry.h"

namespace {
CatalogueScreenActions controllerActions()
{
    // Held by reference in each callback, so the controller has to outlive the screen.
    auto &c = Get::find<CausesController>();
    return {&c,
            [&c] { c.fetchAllCauses(); },
            [&c](const QString &text) { c.causesSearch(text); },
            [&c](const QString &name) { c.causesdAdd(name); },
            [&c](const QString &name, const QString &id) { c.causesUpdate(name, id); },
            [&c](const QString &id) { c.causesVisible(id); }};
}
} // namespace

// ByLoading follows the controller's loading value, so a running read shows the spinner instead of
// the table.
CausesScreen::CausesScreen(CatalogueScreenState *state, QWidget *parent)
    : CataloguePage(controllerActions(),
                    {QStringLiteral("Səbəb"), QStringLiteral("Yeni tətbiq olunacaq əlavə et"), QStringLiteral("Məsələn: Məhsul"),
                     QStringLiteral("SS "), CatalogueRegion::Shows::ByLoading},
                    state, parent)
{
    setObjectName(QStringLiteral("causesScreen"));
}
