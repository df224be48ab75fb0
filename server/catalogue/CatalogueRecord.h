#pragma once

#include "catalogue/Catalogue.h"

#include <cstdint>
#include <string>

// One stored record. The id is assigned by the server and never reused.
struct CatalogueRecord
{
    std::int64_t id = 0;
    std::string name;
    std::string status; // "0" in use, "1" hidden
};

// One change a client asked for; applied by the group committer.
struct CatalogueChange
{
    enum class Kind { Add, Rename, SetStatus };
    Kind kind = Kind::Add;
    Catalogue catalogue = Catalogue::Section;
    std::int64_t id = 0; // Rename, SetStatus
    std::string name; // Add, Rename
    std::string status; // Add, SetStatus
};
