// The catalogue screens end to end against the real ncrdesk-server on
// 127.0.0.1 with a throw-away database: list, add, rename, hide and search.
#include "core/catalogue/AppliesController.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/RaisedController.h"
#include "core/catalogue/SectionController.h"
#include "core/log/Console.h"
#include "core/network/HttpClient.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/CatalogueUi.h"
#include "support/ClientWait.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/catalogue/AppliesScreen.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/CausesScreen.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/catalogue/SectionScreen.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/CustomerSearchTextField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueUi;

namespace {
// Takes four screens through one scenario of adding, renaming, searching, hiding and coming back,
// against a live server process, and checks a refused change on the section screen. The section
// screen and the three catalogue pages have different accessors, so open() wraps either sort in an
// Opened and the tests work through that. Each row starts its own server and signs in before a
// screen opens. Changes are proved by what the list shows after the next read, as there is no
// request log here.
enum class Kind { Section, Applies, Causes, Raised };

// The callables hold a raw pointer to the screen, so an Opened is good only while that screen
// exists. dialog() gives null when no dialog is open, which addThroughDialog() waits for.
struct Opened
{
    QWidget *screen = nullptr;
    CatalogueRegion *region = nullptr;
    std::function<void()> add;       // presses the add button
    std::function<CatalogueDialog *()> dialog;
};

Opened open(Kind k, Navigator *nav)
{
    Opened o;
    if (k == Kind::Section) {
        auto *s = new SectionScreen;
        nav->push(s);
        o = {s, s->sectionView()->region(), [s] { s->appBarButton()->click(); }, [s] { return s->openDialog(); }};
        return o;
    }
    CataloguePage *p = nullptr;
    switch (k) {
    case Kind::Applies: p = new AppliesScreen; break;
    case Kind::Causes: p = new CausesScreen; break;
    // Section has returned above, so this stands for Raised; a further enumerator would land here
    // too.
    default: p = new RaisedScreen; break;
    }
    nav->push(p);
    return {p, p->view()->region(), [p] { p->column()->addButton()->click(); }, [p] { return p->openDialog(); }};
}
} // namespace

Q_DECLARE_METATYPE(Kind)

class TestCatalogueServer : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<CatalogueServerProcess> server;
    std::unique_ptr<Window> window;

    void settle()
    {
        QVERIFY2(ClientWait::settled(ProjectNetworkManager::instance().client(), 15000), "a request is still pending");
    }

    // Returns once the dialog has closed and the client is idle, so the caller can look at the
    // list. A failed check leaves this helper only, and the calling test runs on.
    void addThroughDialog(Opened &o, const QString &name)
    {
        o.add();
        CatalogueDialog *d = o.dialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The name field keeps the last dialog's text, so it is emptied first; otherwise a second
        // add would send both names joined.
        retype(nameEdit(d), name);
        confirmButton(d)->click();
        QTRY_VERIFY(!o.dialog());
        settle();
    }

private Q_SLOTS:
    void init()
    {
        // Changes need an administrator's session: the sample administrator signs in (the sample
        // users only: --sample-data would fill the section catalogue).
        server = std::make_unique<CatalogueServerProcess>(QString(), QStringList { QStringLiteral("--sample-users") });
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        TestEnv::freshRegistry();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        const QByteArray token = ServerSignIn::adminToken(server->port());
        QVERIFY(!token.isEmpty());
        // The session must begin before a screen opens, since opening one already sends a read.
        ProjectNetworkManager::instance().session()->begin(QString::fromLatin1(token), ServerSignIn::kAdminMail, 1);
        window = std::make_unique<Window>();
        window->nav->clearAndShow(new QWidget);
        // open() in this file only pushes the screen, while rowButton() finds visible buttons
        // only, so the window is shown here.
        QVERIFY(window->show());
    }
    // The server process ends last, after the screens and controllers that could still send to it.
    void cleanup()
    {
        window.reset();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    void addRenameHideAndSearch_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("section") << Kind::Section;
        QTest::newRow("applies") << Kind::Applies;
        QTest::newRow("causes") << Kind::Causes;
        QTest::newRow("raised") << Kind::Raised;
    }
    void addRenameHideAndSearch()
    {
        QFETCH(Kind, kind);
        Opened o = open(kind, window->nav);
        settle();
        // A fresh database: nothing to list.
        QCOMPARE(o.region->page(), CatalogueRegion::Page::Empty);

        addThroughDialog(o, u"Ağac bölmə"_s);
        QTRY_COMPARE(names(o.region), QStringList{u"Ağac bölmə"_s});
        // The & has to be escaped in the form body; sent raw, it would end the name field after
        // "İstehsal ".
        addThroughDialog(o, u"İstehsal & Qəbul"_s);
        QTRY_COMPARE(names(o.region), (QStringList{u"Ağac bölmə"_s, u"İstehsal & Qəbul"_s}));
        QCOMPARE(o.region->page(), CatalogueRegion::Page::Table);

        // Rename the second record through its pencil.
        rowButton(o.screen, u"editRecordButton"_s, 1)->click();
        CatalogueDialog *d = o.dialog();
        QVERIFY(d);
        QCOMPARE(nameEdit(d)->text(), u"İstehsal & Qəbul"_s);
        retype(nameEdit(d), u"Qəbul"_s);
        confirmButton(d)->click();
        settle();
        QTRY_COMPARE(names(o.region), (QStringList{u"Ağac bölmə"_s, u"Qəbul"_s}));

        // Search with case folding, numbering from 1.
        auto *search = o.screen->findChild<CustomerSearchTextField *>(u"searchLineEdit"_s);
        // Ə must fold to ə for this to match Qəbul, which folding of ASCII letters alone would not
        // do.
        TestUtil::typeText(search, u"QƏB"_s);
        QCOMPARE(names(o.region), QStringList{u"Qəbul"_s});
        QCOMPARE(o.region->model()->index(0, 0).data().toInt(), 1);

        // Hide the first record: gone after the following read, the whole catalogue shown again.
        search->clear();
        // Row 0 is Ağac bölmə only because the search was cleared first; in the narrowed list it
        // was Qəbul.
        rowButton(o.screen, u"hideRecordButton"_s, 0)->click();
        settle();
        QTRY_COMPARE(names(o.region), QStringList{u"Qəbul"_s});

        // Records stay with the controller between visits and the server is read again.
        QTest::mouseClick(o.screen->findChild<QToolButton *>(u"backButton"_s), Qt::LeftButton);
        // A new Opened is needed, as the pointers in the old one belong to the screen just left.
        Opened again = open(kind, window->nav);
        settle();
        QTRY_COMPARE(names(again.region), QStringList{u"Qəbul"_s});
    }

    void refusedChangeIsOneConsoleLineAndTheCatalogueIsReadAgain()
    {
        Opened o = open(Kind::Section, window->nav);
        settle();
        addThroughDialog(o, u"Anbar"_s);
        QTRY_COMPARE(names(o.region), QStringList{u"Anbar"_s});
        // The empty name goes out exactly as typed; this server refuses it.
        ConsoleCapture console;
        // Retyping with an empty text still deletes "Anbar", left by the add before; otherwise
        // that name would be sent again.
        addThroughDialog(o, QString());
        QTRY_COMPARE(console.lines.size(), 1);
        QVERIFY(console.lines.first().contains(u"400"_s));
        QVERIFY(console.lines.first().contains(u" -> "_s));
        settle();
        // A refusal must leave the list as it was, and the page must be the table, not the failure
        // page.
        QCOMPARE(names(o.region), QStringList{u"Anbar"_s});
        QCOMPARE(o.region->page(), CatalogueRegion::Page::Table);
    }
};

QTEST_MAIN(TestCatalogueServer)
#include "tst_catalogueserver.moc"
