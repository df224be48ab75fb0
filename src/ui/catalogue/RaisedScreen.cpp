/*
 * Fits the shared catalogue page to one catalogue: it hands over callbacks that forward to the
 * registered RaisedController, together with the page's texts and display mode.
 */
#include "ui/catalogue/RaisedScreen.h"

#include "core/catalogue/RaisedController.h"
#include "core/registry/ControllerRegistry.h"

namespace {
CatalogueScreenActions controllerActions()
{
    // The callbacks refer to this controller and do not copy it, so it has to outlive the screen
    // built from them.
    auto &c = Get::find<RaisedController>();
    return {&c,
            [&c] { c.fetchAllRaiseds(); },
            [&c](const QString &text) { c.raisedSearch(text); },
            [&c](const QString &name) { c.raisedAdd(name); },
            [&c](const QString &name, const QString &id) { c.raisedUpdate(name, id); },
            [&c](const QString &id) { c.raisedVisible(id); }};
}
} // namespace

RaisedScreen::RaisedScreen(CatalogueScreenState *state, QWidget *parent)
    : CataloguePage(controllerActions(),
                    {QStringLiteral("Adiyyat"), QStringLiteral("Yeni adiyyat əlavə et"), QStringLiteral("Məsələn: Prosses"),
                     QStringLiteral(""), CatalogueRegion::Shows::ByList},
                    state, parent)
{
    setObjectName(QStringLiteral("raisedScreen"));
}
