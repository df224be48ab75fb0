#include "app/CommandLine.h"
#include "app/MyApp.h"
#include "app/ReportExportCommand.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"
#include "core/settings/DataFolder.h"
#include "core/signin/UserDirectory.h"
#include "export/ExcelSave.h"
#include "ui/common/AccessibleComboBox.h"
#include "ui/common/Theme.h"
#include "ui/common/Translations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
// The arguments as QCoreApplication will see them, read before any
// application object exists.
QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Start-up measurement: with NCRDESK_QUIT_AFTER_FIRST_FRAME set, the program
// prints the time from its start to the first painted frame of the home screen
// and quits (bench/cold_start.sh).
class FirstFrameProbe final : public QObject
{
public:
    explicit FirstFrameProbe(QObject *parent)
        : QObject(parent)
    {
        m_clock.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first frame after %.1f ms\n", static_cast<double>(m_clock.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_clock;
    bool m_done = false;
};

int exportForm(const QString &file)
{
    QString error;
    if (!ExcelSave::exportTo(file, AppSettings::instance().logoPath(), &error)) {
        std::fputs(qPrintable(QStringLiteral("ncrdesk: export failed: ") + error + QLatin1Char('\n')), stderr);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    auto *probe = qEnvironmentVariableIsSet("NCRDESK_QUIT_AFTER_FIRST_FRAME") ? new FirstFrameProbe(nullptr) : nullptr;
    // The help, the version, the workbook export and a bad command line run
    // without a window, so they must not need a display.
    // The report export paints (fonts, PDF) without a window.
    const QStringList raw = rawArguments(argc, argv);
    const bool exportsReport = CommandLine::exportsReport(raw);
    if (exportsReport)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = CommandLine::needsWindow(raw) ? std::make_unique<QApplication>(argc, argv)
        : exportsReport ? std::make_unique<QGuiApplication>(argc, argv)
                        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ncrdesk"));
    QCoreApplication::setOrganizationName(QStringLiteral("NcrDesk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NCRDESK_VERSION));

    const CommandLine cl = CommandLine::parse(QCoreApplication::arguments());
    if (cl.action == CommandLine::Action::Exit) {
        std::fputs(qPrintable(cl.message + QLatin1Char('\n')), cl.exitCode == 0 ? stdout : stderr);
        return cl.exitCode;
    }
    if (cl.action == CommandLine::Action::ExportForm)
        return exportForm(cl.exportFile);
    if (cl.action == CommandLine::Action::ExportReport) {
        ReportExportCommand::Options options;
        options.reportId = cl.reportId;
        options.output = cl.exportFile;
        options.email = cl.email;
        options.token = qEnvironmentVariable("NCRDESK_TOKEN");
        const int code = ReportExportCommand::run(options);
        ProjectNetworkManager::close();
        return code;
    }

    // The inbox lists the server's reports while a sign-in through the server
    // holds a session; a sign-in against the local directory shows the samples.
    registerControllers([] { return ProjectNetworkManager::instance().session()->token(); });
    UserDirectory::installSampleAtDefault(DataFolder::file(QStringLiteral("users/sample-users.json")));
    QLocale::setDefault(MyApp::appLocale());
    Translations::installQtDialogs(*app);
    AccessibleComboBox::install();
    Theme::apply(*qApp);
    MyApp root;
    root.resize(1200, 800);
    if (probe) {
        probe->setParent(&root);
        qApp->installEventFilter(probe);
    }
    root.show();
    return QApplication::exec();
}
