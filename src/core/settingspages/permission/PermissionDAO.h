#pragma once

#include <QString>

// One row of the permissions table. `password` carries the sample password
// from the settings; no screen, log or console line ever shows it.
struct PermissionDAO
{
    QString fullName;
    QString position;
    QString username;
    QString password;
    QString status;
    QString vision;
};
