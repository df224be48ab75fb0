#pragma once

#include "core/catalogue/CatalogueRecord.h"

// A record of the raised-to catalogue (to whom a finding is raised): optional texts id, name and status.
struct RaisedModel final : CatalogueRecord<RaisedModel>
{
};
