#pragma once

#include <QString>

// The under-sections page and the corrective-actions page each have a row
// record called Section with different fields. Each lives in the namespace of
// its page family (UnderSection::, Corrective::) and in that family's folder,
// so the two names never meet.
namespace UnderSection {

// One row of the under-sections table.
struct Section
{
    int number = 0;
    QString name;
    QString upperSection;

    friend bool operator==(const Section &, const Section &) = default;
};

} // namespace UnderSection
