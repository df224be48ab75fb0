#pragma once

#include "core/catalogue/CatalogueRecord.h"

// A record of the section catalogue (a section of the plant): optional texts id, name and status.
struct SectionModel final : CatalogueRecord<SectionModel>
{
};
