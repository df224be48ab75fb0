#pragma once

class QCoreApplication;

// The program's own Azerbaijani words for the Qt dialogs it opens (the file
// dialog, the message boxes' standard buttons, the text fields' menu): Qt
// ships no Azerbaijani translation, so a small one is built into the program
// (translations/qtbase_az.ts, compiled to .qm by the build).
namespace Translations {

// Installs it on `app`; false when it could not be read.
bool installQtDialogs(QCoreApplication &app);

} // namespace Translations
