#pragma once

class QLineEdit;

// Offers the organisation's workers as the text of a person field while
// signed in through the server: typing shows the workers whose name and
// surname contain the text (any case), and choosing one fills the field in.
// Without a server session the field stays as it is.
namespace WorkerCompleter {
void attach(QLineEdit *edit);
}
