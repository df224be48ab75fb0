#pragma once

#include "core/settingspages/undersection/Section.h"

#include <QList>

namespace UnderSection {

// Built-in rows of the under-sections page.
class SectionList final
{
public:
    SectionList() = delete;
    // A new list on every call: eleven rows, all numbered 1 under "TX və TŞ".
    static QList<Section> list();
};

} // namespace UnderSection
