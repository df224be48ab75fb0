#pragma once

#include "core/catalogue/CatalogueController.h"
#include "core/catalogue/AppliesModel.h"

// The applies-to catalogue: what a finding applies to. Its read empties the
// lists before asking the server.
class AppliesController final : public CatalogueController<AppliesModel>
{
    Q_OBJECT
public:
    explicit AppliesController(HttpClient &client);

    // Reads the catalogue; replaces the lists, sets loading and calls update.
    void fetchAllApplies() { read(); }
    // Narrows shownList to the records whose name contains the text (case folded).
    void appliesSearch(const QString &text) { search(text); }
    // Sends an add of the name exactly as typed, then reads again.
    void appliesdAdd(const QString &name) { add(name); }
    // Sends a rename of the record with that identifier, then reads again.
    void appliesUpdate(const QString &name, const QString &id) { rename(name, id); }
    // Sends a hide (status 1) of the record with that identifier, then reads again.
    void raisedVisible(const QString &id) { hide(id); }
};
