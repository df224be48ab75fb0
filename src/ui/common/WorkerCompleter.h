#pragma once

#include <QString>

class QLineEdit;

// Offers the organisation's workers as the text of a person field while
// signed in through the server: typing shows the workers whose name and
// surname contain the text (any case), and choosing one fills the field in.
// Without a server session the field stays as it is.
namespace WorkerCompleter {
void attach(QLineEdit *edit);
// The worker whose name and surname are exactly `name` (the first such),
// empty when none is or without a server session.
QString workerIdOf(const QString &name);
} // namespace WorkerCompleter
