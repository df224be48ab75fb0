#pragma once

#include <QString>

#include <functional>

class OrgListControllerBase;
class SettingsPage;
struct OrgChange;

// What the settings pages share while signed in through the server.
namespace LiveSettings {

// True while the run is signed in through the server: the pages then show
// and change the organisation's records instead of their built-in rows.
bool active();

// Binds `page` to `controller`: its table is redrawn at every update and
// the search field narrows the controller's rows. Starts a read.
void bind(SettingsPage *page, OrgListControllerBase &controller);

// What a save's outcome tells the dialog: taken, or refused with the reason.
void report(const OrgChange &change, const std::function<void(bool, const QString &)> &done);

} // namespace LiveSettings
