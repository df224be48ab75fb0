#include "ui/common/Theme.h"

#include "core/settings/DataFolder.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void Theme::apply(QApplication &app)
{
    QFontDatabase::addApplicationFont(DataFolder::file(QStringLiteral("fonts/DejaVuSans.ttf")));
    QFontDatabase::addApplicationFont(DataFolder::file(QStringLiteral("fonts/DejaVuSans-Bold.ttf")));
    Icons::ensureLoaded();

    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = app.style()->standardPalette();
    // Light theme whatever the system's setting.
    pal.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
    pal.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    pal.setColor(QPalette::Highlight, AppConstantsColor::brandNavy());
    app.setPalette(pal);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    app.setFont(f);
}
