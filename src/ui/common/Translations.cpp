/*
 * Loads the translation compiled into the program's resources and installs it on the application.
 */
#include "ui/common/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

bool Translations::installQtDialogs(QCoreApplication &app)
{
    // The application owns the translator, since installing it does not transfer ownership.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/qtbase_az.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
