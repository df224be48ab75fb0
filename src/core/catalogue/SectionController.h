#pragma once

#include "core/catalogue/CatalogueController.h"
#include "core/catalogue/SectionModel.h"

// The section catalogue: the plant's sections, kept on the server.
class SectionController final : public CatalogueController<SectionModel>
{
    Q_OBJECT
public:
    explicit SectionController(HttpClient &client);

    // Reads the catalogue; replaces the lists, sets loading and calls update.
    void fetchAllSection() { read(); }
    // Narrows shownList to the records whose name contains the text (case folded).
    void sectionSearch(const QString &text) { search(text); }
    // Sends an add of the name exactly as typed, then reads again.
    void sectionAdd(const QString &name) { add(name); }
    // Sends a rename of the record with that identifier, then reads again.
    void sectionUpdate(const QString &name, const QString &id) { rename(name, id); }
    // Sends a hide (status 1) of the record with that identifier, then reads again.
    void sectionVisible(const QString &id) { hide(id); }
};
