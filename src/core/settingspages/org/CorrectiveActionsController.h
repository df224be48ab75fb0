/*
 * Supplies just a record type, a log name and a server path; the base classes do the reads, the
 * local search and the changes.
 */
#pragma once

#include "core/settingspages/org/OrgListController.h"
#include "core/settingspages/org/OrgRecords.h"

// The organisation's corrective actions on the server (/corrective-actions).
class CorrectiveActionsController final : public OrgListController<CorrectiveRecord>
{
public:
    explicit CorrectiveActionsController(HttpClient &client)
        : OrgListController(
            QStringLiteral("CorrectiveActionsController"), QStringLiteral("/corrective-actions"), client)
    { }
};
