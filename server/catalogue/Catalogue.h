#pragma once

#include <array>
#include <optional>
#include <string_view>

// The four catalogues the server keeps. Each has its own id sequence.
enum class Catalogue { Section, Applies, Causes, Raised };

inline constexpr std::array<Catalogue, 4> kAllCatalogues { Catalogue::Section, Catalogue::Applies, Catalogue::Causes,
    Catalogue::Raised };

// The name used in request paths and stored in the database.
constexpr std::string_view catalogueName(Catalogue c)
{
    switch (c) {
    case Catalogue::Section:
        return "section";
    case Catalogue::Applies:
        return "applies";
    case Catalogue::Causes:
        return "causes";
    case Catalogue::Raised:
        return "raised";
    }
    return "section";
}

constexpr std::optional<Catalogue> catalogueFromName(std::string_view name)
{
    for (Catalogue c : kAllCatalogues) {
        if (catalogueName(c) == name)
            return c;
    }
    return std::nullopt;
}

constexpr std::size_t catalogueIndex(Catalogue c)
{
    return static_cast<std::size_t>(c);
}
