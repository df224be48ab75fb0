/*
 * Puts the applies-to catalogue on the common page: the AppliesController operations are wrapped
 * as callbacks and handed to CataloguePage with the screen's texts.
 */
#include "ui/catalogue/AppliesScreen.h"

#include "core/catalogue/AppliesController.h"
#include "core/registry/ControllerRegistry.h"

namespace {
CatalogueScreenActions controllerActions()
{
    // The callbacks keep a reference to this controller, so it must outlive the screen.
    auto &c = Get::find<AppliesController>();
    return {&c,
            [&c] { c.fetchAllApplies(); },
            [&c](const QString &text) { c.appliesSearch(text); },
            [&c](const QString &name) { c.appliesdAdd(name); },
            [&c](const QString &name, const QString &id) { c.appliesUpdate(name, id); },
            [&c](const QString &id) { c.raisedVisible(id); }};
}
} // namespace

// ByList picks table or empty text by record count, so this screen shows no spinner during a read.
AppliesScreen::AppliesScreen(CatalogueScreenState *state, QWidget *parent)
    : CataloguePage(controllerActions(),
                    {QStringLiteral("Tətbiq olunacaq"), QStringLiteral("Yeni tətbiq olunacaq əlavə et"), QStringLiteral("Məsələn: Məhsul"),
                     QStringLiteral("SS "), CatalogueRegion::Shows::ByList},
                    state, parent)
{
    setObjectName(QStringLiteral("appliesScreen"));
}
