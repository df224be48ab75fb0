/*
 * Ties the shared list controller to AccountRecord and its server path; reading, searching,
 * adding, changing and hiding run in the base classes.
 */
#pragma once

#include "core/settingspages/org/OrgListController.h"
#include "core/settingspages/org/OrgRecords.h"

// The organisation's accounts on the server (/accounts).
class AccountsController final : public OrgListController<AccountRecord>
{
public:
    explicit AccountsController(HttpClient &client)
        : OrgListController(QStringLiteral("AccountsController"), QStringLiteral("/accounts"), client)
    { }
};
