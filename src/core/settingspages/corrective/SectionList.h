#pragma once

#include "core/settingspages/corrective/Section.h"

#include <QList>

namespace Corrective {

// Built-in rows of the corrective-actions page.
class SectionList final
{
public:
    SectionList() = delete;
    // A new list on every call: "Düzəltmə" and "Düzəldici tədbir", both numbered 1.
    static QList<Section> list();
};

} // namespace Corrective
