/*
 * Ties the shared list controller to under-section records by handing it a name and a server path;
 * it adds no behaviour of its own.
 */
#pragma once

#include "core/settingspages/org/OrgListController.h"
#include "core/settingspages/org/OrgRecords.h"

// The organisation's under-sections on the server (/under-sections).
class UnderSectionsController final : public OrgListController<UnderSectionRecord>
{
public:
    explicit UnderSectionsController(HttpClient &client)
        : OrgListController(QStringLiteral("UnderSectionsController"), QStringLiteral("/under-sections"), client)
    { }
};
