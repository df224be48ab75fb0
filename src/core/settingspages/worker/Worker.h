#pragma once

#include <QString>

// One row of the workers table.
struct Worker
{
    QString name;
    QString position;
    QString phone;
    QString mail;
    QString structure;

    friend bool operator==(const Worker &, const Worker &) = default;
};
