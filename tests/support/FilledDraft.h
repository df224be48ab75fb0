#pragma once

#include "core/outbox/ReportDraft.h"

#include <QString>
#include <QStringList>

// A new report with every field the form asks for filled in with catalogue
// values the sample data holds, so the server accepts it as it is; a
// two-line description, so line breaks travel too.
ReportDraft filledDraft(const QString &title, const QStringList &photos = {});
