/*
 * Fills an organisation that has no workers with sample data, in an order set by ids. Section ids
 * come first, read from the catalogue or made there, because under-sections and workers refer to
 * them. Worker ids are then kept by full name, so that existing sample accounts can be linked
 * last. Stores are reached only through the two references passed in, and a refused item is passed
 * over while the rest goes on.
 */
#include "org/SampleOrganisation.h"

#include "auth/SampleUsers.h"
#include "catalogue/CatalogueStore.h"
#include "org/OrgStore.h"

#include <map>
#include <string>
#include <vector>

namespace SampleOrganisation {

namespace {

struct SampleSection
{
    const char *name;
    std::vector<const char *> areas;
};

struct SampleWorker
{
    const char *name;
    const char *surname;
    const char *position;
    // Looked up byte for byte among the section names, so it must be spelled as in the catalogue.
    const char *section;
    const char *mail;
};

} // namespace

// Accounts are linked here but not created, so they must exist before the call: once workers are
// stored, a later call returns at the first check.
int install(OrgStore &org, CatalogueStore &catalogues)
{
    // Hidden workers count too, so hiding every worker does not bring the samples back.
    if (!org.workers({}, true).empty())
        return 0;
    // The sections and areas of the new report form; a line break is no part
    // of a catalogue name, so "KAPLAMA/\nQUMALAMA" is stored on one line.
    const std::vector<SampleSection> sections {
        { "KEYFIYYƏT",
            { "1 ULTRASON", "2 ULTRASON", "3 ULTRASON", "1 İLK GÖZ", "2 İLK GÖZ", "3 İLK GÖZ", "RENTGEN/RENTGEN" } },
        { "SİPRAL", { "1s", "2s", "3s", "4s" } },
        { "PORTAL", { "1p", "2p", "3p", "4p" } },
        { "KAPLAMA/QUMALAMA", { "1k", "2k", "3k", "4k" } },
    };
    std::map<std::string, std::int64_t> sectionIds;
    // Where two records share a name, the first one keeps it.
    for (const CatalogueRecord &r : catalogues.records(Catalogue::Section))
        if (r.status == "0" && !sectionIds.count(r.name))
            sectionIds[r.name] = r.id;
    // One usable section is enough to leave the catalogue as it is. If that is only "PORTAL", just
    // the areas 1p to 4p are tried, and 9 of the 11 workers go in without a section.
    if (sectionIds.empty()) {
        // At start, before the catalogue's committer runs: one batch of its own.
        std::vector<CatalogueChange> adds;
        for (const SampleSection &s : sections) {
            CatalogueChange add;
            add.kind = CatalogueChange::Kind::Add;
            add.catalogue = Catalogue::Section;
            add.name = s.name;
            add.status = "0";
            adds.push_back(add);
        }
        for (const auto &record : catalogues.apply(adds))
            if (record)
                sectionIds[record->name] = record->id;
    }
    for (const SampleSection &s : sections) {
        const auto section = sectionIds.find(s.name);
        if (section == sectionIds.end())
            continue;
        for (const char *area : s.areas) {
            OrgStore::UnderSectionChange add;
            add.name = area;
            add.sectionId = section->second;
            org.addUnderSection(add);
        }
    }

    // The names of the sample inbox (sender, acceptor, recipients, the
    // responsible person) and of the new report form's persons.
    const std::vector<SampleWorker> workers {
        { "Rovan", "Dalbeyov", "Temir isleri uzure koordinator", "KEYFIYYƏT", "rovan.dalbeyov@ncrdesk.az" },
        { "Semir", "Torqalov", "Mühəndis", "KEYFIYYƏT", "semir.torqalov@ncrdesk.az" },
        { "Tagir", "Mesdanov", "İnspector", "KEYFIYYƏT", "tagir.mesdanov@ncrdesk.az" },
        { "Aqil", "Vemsurov", "İnspector", "KEYFIYYƏT", "aqil.vemsurov@ncrdesk.az" },
        { "Aqli", "Vemsurov", "Operator", "SİPRAL", "aqli.vemsurov@ncrdesk.az" },
        { "Orkan", "Tesmirov", "Mühəndis", "SİPRAL", "orkan.tesmirov@ncrdesk.az" },
        { "Nidar", "Kelbinov", "İnspector", "PORTAL", "nidar.kelbinov@ncrdesk.az" },
        { "Zoverav", "rerireraz", "Operator", "PORTAL", "zoverav.rerireraz@ncrdesk.az" },
        { "Sabir", "Qelinov", "Usta", "KAPLAMA/QUMALAMA", "sabir.qelinov@ncrdesk.az" },
        { "Hilal", "Berdanov", "Usta", "KAPLAMA/QUMALAMA", "hilal.berdanov@ncrdesk.az" },
        { "Zamir", "Orxalov", "Mühəndis", "KEYFIYYƏT", "zamir.orxalov@ncrdesk.az" },
    };
    std::map<std::string, std::int64_t> workerIds;
    int added = 0;
    for (const SampleWorker &w : workers) {
        OrgStore::WorkerChange add;
        add.name = w.name;
        add.surname = w.surname;
        add.position = w.position;
        add.phone = "+994 12 000 00 00";
        add.mail = w.mail;
        const auto section = sectionIds.find(w.section);
        // 0 stands for no section, so a worker whose section is missing is still added, unlike the
        // areas above, which are skipped.
        add.sectionId = section == sectionIds.end() ? 0 : section->second;
        if (const auto stored = org.addWorker(add); stored.value) {
            // The key has to equal the full names in the account list below. A refused worker gets
            // no key, and its account then stays unlinked.
            workerIds[std::string(w.name) + " " + w.surname] = stored.value->id;
            ++added;
        }
    }

    for (const char *name : { "Düzəltmə", "Düzəldici tədbir" }) {
        OrgStore::CorrectiveActionChange add;
        add.name = name;
        org.addCorrectiveAction(add);
    }

    // The sample accounts, when they exist and stand for nobody yet.
    for (const auto &[mail, worker] : { std::pair { SampleUsers::kAdminMail, "Rovan Dalbeyov" },
             std::pair { SampleUsers::kUserMail, "Semir Torqalov" } })
        for (const OrgStore::Account &a : org.accounts(true))
            if (a.mail == mail && a.workerId == 0 && workerIds.count(worker))
                org.linkAccount(a.mail, workerIds[worker]);
    // Counts stored workers only, not sections, areas or actions.
    return added;
}

} // namespace SampleOrganisation
