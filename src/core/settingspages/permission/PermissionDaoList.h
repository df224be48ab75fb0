#pragma once

#include "core/settingspages/permission/PermissionDAO.h"

#include <QList>

// Built-in rows of the permissions page.
class PermissionDaoList final
{
public:
    PermissionDaoList() = delete;
    // A new list on every call: three rows sharing the sample password.
    static QList<PermissionDAO> list();
};
