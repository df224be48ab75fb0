#pragma once

class CatalogueStore;
class OrgStore;

// A first run with --sample-data shows a coherent organisation: the four
// sections of the new report form (when the section catalogue is empty) with
// their areas as under-sections, workers for the names the sample inbox and
// form use, the two kinds of corrective action, and the two sample accounts
// linked to two of the workers (the administrator to Rovan Dalbeyov, the
// ordinary user to Semir Torqalov).
namespace SampleOrganisation {

// Adds all that to a database without workers; returns the workers added
// (0 when there were some already).
int install(OrgStore &org, CatalogueStore &catalogues);

} // namespace SampleOrganisation
