#pragma once

#include "core/catalogue/CatalogueController.h"
#include "core/catalogue/RaisedModel.h"

// The raised-to catalogue: to whom a finding is raised. Its paths come from
// RaisedServicePath; its read empties the lists before asking the server.
class RaisedController final : public CatalogueController<RaisedModel>
{
    Q_OBJECT
public:
    explicit RaisedController(HttpClient &client);

    // Reads the catalogue; replaces the lists, sets loading and calls update.
    void fetchAllRaiseds() { read(); }
    // Narrows shownList to the records whose name contains the text (case folded).
    void raisedSearch(const QString &text) { search(text); }
    // Sends an add of the name exactly as typed, then reads again.
    void raisedAdd(const QString &name) { add(name); }
    // Sends a rename of the record with that identifier, then reads again.
    void raisedUpdate(const QString &name, const QString &id) { rename(name, id); }
    // Sends a hide (status 1) of the record with that identifier, then reads again.
    void raisedVisible(const QString &id) { hide(id); }
};
