/*
 * Binds the shared list controller to worker records, passing it a name and a server path and
 * adding nothing else.
 */
#pragma once

#include "core/settingspages/org/OrgListController.h"
#include "core/settingspages/org/OrgRecords.h"

// The organisation's workers on the server (/workers).
class WorkersController final : public OrgListController<WorkerRecord>
{
public:
    explicit WorkersController(HttpClient &client)
        : OrgListController(QStringLiteral("WorkersController"), QStringLiteral("/workers"), client)
    { }
};
