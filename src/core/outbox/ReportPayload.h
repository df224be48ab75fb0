#pragma once

#include "core/outbox/ReportDraft.h"

#include <QJsonObject>

// The JSON part "report" of a filing request, built from a draft.
namespace ReportPayload {
QJsonObject reportJson(const ReportDraft &draft);
}
