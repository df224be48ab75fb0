#pragma once

#include "core/catalogue/CatalogueController.h"
#include "core/catalogue/CausesModel.h"

// The causes catalogue: the causes a finding can have.
class CausesController final : public CatalogueController<CausesModel>
{
    Q_OBJECT
public:
    explicit CausesController(HttpClient &client);

    // Reads the catalogue; replaces the lists, sets loading and calls update.
    void fetchAllCauses() { read(); }
    // Narrows shownList to the records whose name contains the text (case folded).
    void causesSearch(const QString &text) { search(text); }
    // Sends an add of the name exactly as typed, then reads again.
    void causesdAdd(const QString &name) { add(name); }
    // Sends a rename of the record with that identifier, then reads again.
    void causesUpdate(const QString &name, const QString &id) { rename(name, id); }
    // Sends a hide (status 1) of the record with that identifier, then reads again.
    void causesVisible(const QString &id) { hide(id); }
};
