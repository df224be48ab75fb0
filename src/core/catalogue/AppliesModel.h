#pragma once

#include "core/catalogue/CatalogueRecord.h"

// A record of the applies-to catalogue (what a finding applies to): optional texts id, name and status.
struct AppliesModel final : CatalogueRecord<AppliesModel>
{
};
