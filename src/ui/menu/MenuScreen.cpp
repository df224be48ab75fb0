/*
 * Builds the settings menu: a top bar over a scrolling column of nine buttons, each with a factory
 * for its page. The state objects the factories capture are created first, as children of the
 * menu; a click later calls the factory, which builds a fresh screen around the same state.
 * addEntry puts each button both in the column and in the list returned by entries().
 */
#include "ui/menu/MenuScreen.h"

#include "ui/catalogue/AppliesScreen.h"
#include "ui/catalogue/CatalogueScreenState.h"
#include "ui/catalogue/CausesScreen.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/catalogue/SectionScreen.h"
#include "ui/common/Icons.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/menu/CustomerMenuButton.h"
#include "ui/settings/CorrectiveScreen.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MenuScreen::MenuScreen(QWidget *parent)
    : QWidget(parent)
    , m_topBar(new PageTopBar(u"Menu"_s, this))
{
    setObjectName(u"menuScreen"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5));
    setPalette(pal);

    // A transparent top bar: dark title and back arrow on the screen's own background.
    m_topBar->setAutoFillBackground(false);
    QPalette barPal = m_topBar->palette();
    barPal.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    m_topBar->setPalette(barPal);
    // The icon is made in a fixed colour, so the palette change above does not reach it and the
    // dark colour is given again.
    m_topBar->backButton()->setIcon(Icons::icon(Icons::Back, QColor(0x21, 0x21, 0x21)));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"menuScrollArea"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(u"menuBody"_s);
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 8, 8, 8);
    m_column->setSpacing(8);

    // One page object per entry for this drawing of the menu. The holders are
    // children of the menu, so they live exactly as long as this drawing.
    auto *profil = new ProfilScreen::Holders(this);
    auto *workers = new WorkerScreen::Holders(this);
    auto *permissions = new PermisssionPage::Holders(this);
    auto *underSectionName = new TextEditingController(this);
    auto *correctiveName = new TextEditingController(this);
    // The four catalogue pages share a state type but get separate objects, so their contents stay
    // apart.
    auto *sections = new CatalogueScreenState(this);
    auto *raised = new CatalogueScreenState(this);
    auto *applies = new CatalogueScreenState(this);
    auto *causes = new CatalogueScreenState(this);

    // Each factory captures a pointer by value, so it does not depend on the constructor's local
    // variable, and the object behind it lives as long as the menu.
    addEntry([profil] { return new ProfilScreen(profil); }, u"Profil"_s);
    addEntry([workers] { return new WorkerScreen(workers); }, u"İşçilər"_s);
    addEntry([permissions] { return new PermisssionPage(permissions); }, u"İcazələr"_s);
    addEntry([sections] { return new SectionScreen(sections); }, u"Bölmə"_s);
    addEntry([underSectionName] { return new UnderSectionScreen(underSectionName); }, u"Alt bölmə"_s);
    addEntry([raised] { return new RaisedScreen(raised); }, u"Adiyyat"_s);
    addEntry([applies] { return new AppliesScreen(applies); }, u"Tətbiq olunacaq"_s);
    addEntry([causes] { return new CausesScreen(causes); }, u"Səbəb"_s);
    addEntry([correctiveName] { return new CorrectiveScreen(correctiveName); }, u"Tədbir"_s);
    // The stretch takes the spare height so the buttons stay at the top; entries added after it
    // would land below the gap.
    m_column->addStretch(1);
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(scroll, 1);
}

// Needs m_column, so the constructor creates the layout before the first call. The button is built
// without a parent and gets one from the layout; the order of calls sets both the display order
// and the order in m_entries.
void MenuScreen::addEntry(std::function<QWidget *()> page, const QString &label)
{
    auto *entry = new CustomerMenuButton(std::move(page), label);
    m_column->addWidget(entry);
    m_entries.append(entry);
}
