#include "app/CommandLine.h"
#include "app/Controllers.h"
#include "app/MyApp.h"
#include "ui/common/Theme.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ncrdesk"));
    QApplication::setOrganizationName(QStringLiteral("NcrDesk"));
    QApplication::setApplicationVersion(QStringLiteral(NCRDESK_VERSION));

    const CommandLine cl = CommandLine::parse(QApplication::arguments());
    if (cl.action == CommandLine::Action::Exit) {
        std::fputs(qPrintable(cl.message + QLatin1Char('\n')), cl.exitCode == 0 ? stdout : stderr);
        return cl.exitCode;
    }

    registerControllers();
    Theme::apply(app);
    MyApp root;
    root.resize(1200, 800);
    root.show();
    return QApplication::exec();
}
