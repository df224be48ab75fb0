#pragma once

#include "core/catalogue/CatalogueRecord.h"

// A record of the causes catalogue (the cause of a finding): optional texts id, name and status.
struct CausesModel final : CatalogueRecord<CausesModel>
{
};
