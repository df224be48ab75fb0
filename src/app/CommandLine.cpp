#include "app/CommandLine.h"

#include "core/settings/AppSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "NCR Desk: nonconformity reports and catalogues for the quality-management office."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption baseUrl(QStringList{QStringLiteral("base-url")},
                                     QStringLiteral("Catalogue server base address (default %1).")
                                         .arg(AppSettings::instance().defaultValue(AppSettings::Key::BaseUrl).toString()),
                                     QStringLiteral("URL"));
    const QCommandLineOption users(QStringList{QStringLiteral("users")},
                                   QStringLiteral("User directory file used at sign-in."), QStringLiteral("FILE"));
    const QCommandLineOption exportForm(QStringList{QStringLiteral("export-form")},
                                        QStringLiteral("Write the nonconformity report workbook to FILE and exit."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption logo(QStringList{QStringLiteral("logo")},
                                  QStringLiteral("Logo picture (PNG or JPEG) for the workbook."), QStringLiteral("FILE"));
    parser.addOption(baseUrl);
    parser.addOption(users);
    parser.addOption(exportForm);
    parser.addOption(logo);

    CommandLine cl;
    if (!parser.parse(arguments)) {
        cl.action = Action::Exit;
        cl.exitCode = 2;
        cl.message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return cl;
    }
    if (parser.isSet(help)) {
        cl.action = Action::Exit;
        cl.message = parser.helpText();
        return cl;
    }
    if (parser.isSet(version)) {
        cl.action = Action::Exit;
        cl.message = QStringLiteral("ncrdesk " NCRDESK_VERSION);
        return cl;
    }
    auto &settings = AppSettings::instance();
    if (parser.isSet(baseUrl)) {
        const QString value = parser.value(baseUrl);
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty()) {
            cl.action = Action::Exit;
            cl.exitCode = 2;
            cl.message = QStringLiteral("ncrdesk: --base-url needs an http(s) address, got \"%1\"").arg(value);
            return cl;
        }
        QString normalised = value;
        while (normalised.endsWith(QLatin1Char('/')))
            normalised.chop(1);
        settings.setOverride(AppSettings::Key::BaseUrl, normalised);
    }
    if (parser.isSet(users))
        settings.setOverride(AppSettings::Key::UserDirectoryPath, parser.value(users));
    if (parser.isSet(logo))
        settings.setOverride(AppSettings::Key::LogoPath, parser.value(logo));
    if (parser.isSet(exportForm)) {
        cl.action = Action::ExportForm;
        cl.exportFile = parser.value(exportForm);
    }
    return cl;
}
