#pragma once

#include <QString>

// The corrective-actions page's own row record. It shares its name with the
// under-sections row (UnderSection::Section) but not its fields; the
// Corrective namespace keeps the two apart.
namespace Corrective {

struct Section
{
    int number = 0;
    QString name;

    friend bool operator==(const Section &, const Section &) = default;
};

} // namespace Corrective
