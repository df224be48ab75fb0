#pragma once

#include "core/settingspages/worker/Worker.h"

#include <QList>

// Generated sample rows of the workers page.
class WorkerList final
{
public:
    WorkerList() = delete;
    static constexpr int rowCount = 60;
    // A new list on every call: rows "name 0" .. "name 59" in ascending order.
    static QList<Worker> getList();
};
