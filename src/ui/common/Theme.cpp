#include "ui/common/Theme.h"

#include "core/settings/DataFolder.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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

    // The canvas colour is the background of drawers (DrawerPage paints it) and
    // of the open lists of drop-down fields. An open list is a popup window of
    // Qt's own classes; giving those classes the canvas palette reaches the
    // drop-downs of every screen. (A plain QComboBox with the item delegate of
    // its own opens a menu-like list that follows the menu palette instead; the
    // program's drop-downs all draw their entries with delegates of their own.)
    QPalette openList = pal;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        openList.setColor(role, AppConstantsColor::canvas());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        openList.setColor(role, Qt::white);
    openList.setColor(QPalette::Highlight, AppConstantsColor::brandNavy().lighter(170));
    openList.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 110));
    for (const char *popupClass : {"QComboBoxPrivateContainer", "QComboBoxListView"})
        QApplication::setPalette(openList, popupClass);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    app.setFont(f);
}

void Theme::openListOnCanvas(QComboBox *dropDown)
{
    // Under a screen's style sheet the open list is drawn by the style sheet
    // engine, which does not take the palette above: rules of the drop-down's
    // own reach its list.
    const QString canvas = AppConstantsColor::canvas().name();
    dropDown->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView { background: %1; color: white; border: none;"
                                           " selection-background-color: %2; selection-color: white; }"
                                           "QComboBoxPrivateContainer { background: %1; border: none; }")
                                .arg(canvas, AppConstantsColor::brandNavy().lighter(170).name()));
}
