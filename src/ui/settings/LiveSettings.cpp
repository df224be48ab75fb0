#include "ui/settings/LiveSettings.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/settingspages/org/OrgListController.h"
#include "ui/settings/SettingsPage.h"

namespace LiveSettings {

bool active()
{
    return ProjectNetworkManager::exists() && ProjectNetworkManager::instance().session()->throughServer();
}

void bind(SettingsPage *page, OrgListControllerBase &controller)
{
    QObject::connect(&controller, &Controller::update, page, [page] { page->reloadTable(); });
    // A page opens with every row: the search of an earlier visit is not kept.
    controller.search(QString());
    controller.read();
}

void report(const OrgChange &change, const std::function<void(bool, const QString &)> &done)
{
    if (done)
        done(change.ok, change.message);
}

} // namespace LiveSettings
