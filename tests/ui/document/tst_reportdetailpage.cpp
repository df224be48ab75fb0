// The detail page of a report kept by the server, against the real report
// routes: the four panels and the photos' tiles, the history newest first,
// the actions the server offers for each state and role (and what sending for
// approval still waits for), the whole workflow through the page with the
// signature dialog, and a conflict that keeps what was typed.
#include "ReportTestServer.h"
#include "../../export/ExportCheck.h"
#include "../../export/ReportSamples.h"

#include "core/catalogue/CausesController.h"
#include "core/catalogue/SectionController.h"
#include "core/network/HttpClient.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/DateField.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/Navigator.h"
#include "ui/document/CustomerImage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/PictureDialog.h"
#include "ui/document/PictureView.h"
#include "ui/document/ReportDetailPage.h"
#include "ui/document/SignatureDialog.h"
#include "ui/document/TwoStringWithRowAndExpanded.h"
#include "ui/export/ReportExportAction.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The names keep the order in which findChildren() returns the buttons, and callers compare whole
// lists, so a moved, added or missing button fails them. The page must already have its
// reportActionsBox.
QStringList buttonNames(QWidget *page)
{
    QStringList names;
    const auto buttons = page->findChild<QWidget *>(u"reportActionsBox"_s)->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        names << b->objectName();
    return names;
}

// Row 0 is the newest change. A row that is not there gives an empty string, so the caller's
// comparison fails with a readable difference instead of reading past the list.
QString historyText(QWidget *page, int row)
{
    const auto rows = page->findChildren<QWidget *>(u"historyRow"_s);
    if (row >= rows.size())
        return {};
    return rows[row]->findChild<QLabel *>(u"historyWhat"_s)->text();
}
} // namespace

// The tests share one server and one database, filled once in initTestCase(). Those that change a
// report file a new one for it, or use samples 5 and 7, which no other test opens; the other
// samples are only looked at. Keep to this when adding a test, since a changed sample would break
// the expectations of those that run after it.
class TestReportDetailPage : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // QDesktopServices calls its handler by name through the meta-object, so this and recordOpen()
    // must stay slots taking a QUrl. Renaming one also means changing the string at
    // setUrlHandler(), which the compiler does not check.
    void ignoreOpen(const QUrl &) {}
    void recordOpen(const QUrl &url) { m_opened << url; }

private:
    std::unique_ptr<TestEnv> m_env;
    // Filled by recordOpen() while it is the handler for file URLs; the test clears it before the
    // clicks it wants to judge.
    QList<QUrl> m_opened;
    QTemporaryDir m_dir;
    ReportTestServer m_server;
    // Both clients are built on this HttpClient by reference, so it is declared before them and
    // reset after them.
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<ReportsClient> m_admin;
    std::unique_ptr<ReportsClient> m_user;

    // Shows a page in a real top-level window, as visibility, mouse clicks and grab() need one. It
    // lives on the test's stack, so the window closes when the test ends, also on a failed check.
    struct Window
    {
        QMainWindow window;
        Navigator *nav = new Navigator(&window);
        ReportDetailPage *page;
        // The page is made in the initialiser list, after window and nav, which are declared
        // before it. The client comes by reference and must outlive the window, as the fixture's
        // two clients do.
        Window(ReportsClient &client, int id, bool office, QSize size = QSize(1200, 900))
            : page(new ReportDetailPage(client, id, office))
        {
            window.setCentralWidget(nav);
            nav->clearAndShow(page);
            window.resize(size);
            window.show();
        }
        template <typename T> T *find(const QString &name) const { return page->findChild<T *>(name); }
        // A failed QVERIFY2 returns only from this helper: the test is marked failed, but its
        // caller runs on to the next line.
        void click(const QString &button) const
        {
            auto *b = find<QPushButton>(button);
            QVERIFY2(b, qPrintable(button));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    };

private Q_SLOTS:
    // The order matters: the port is known only once the server runs, and the base URL is
    // overridden before the registry is made anew, so that controllers it creates find this server
    // and not a configured one.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QString error;
        QVERIFY2(m_server.start(u"sqlite:"_s + m_dir.filePath(u"reports.db"_s), m_dir.filePath(u"photos"_s), &error),
                 qPrintable(error));
        // Later tests name samples by fixed ids, from 1 to 12, which relies on the database being
        // new and the samples going in first.
        QCOMPARE(ReportFixtures::installSamples(m_server), 14);
        QVERIFY(ReportFixtures::addRecord(m_server.port(), "causes", u"AVADANLIQ XƏTASI / EQUIPMENT FAILURE"_s));
        QVERIFY(ReportFixtures::addRecord(m_server.port(), "causes", u"İNSAN XƏTASI / HUMAN ERROR"_s));
        QVERIFY(ReportFixtures::addRecord(m_server.port(), "section", u"KEYFIYYƏT"_s));
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, ReportFixtures::baseUrl(m_server.port()));
        TestEnv::freshRegistry();
        m_http = std::make_unique<HttpClient>(ReportFixtures::baseUrl(m_server.port()));
        // The token is supplied by a function, one for each client. The two clients differ in
        // nothing else, so the role a test sees depends on the client it passes to Window.
        m_admin = std::make_unique<ReportsClient>(*m_http, [] { return QString::fromLatin1(ReportTestServer::adminToken); });
        m_user = std::make_unique<ReportsClient>(*m_http, [] { return QString::fromLatin1(ReportTestServer::userToken); });
    }
    void cleanupTestCase()
    {
        // The clients go before the HttpClient they refer to, and the server stops only when no
        // client is left.
        m_admin.reset();
        m_user.reset();
        m_http.reset();
        m_server.stop();
        m_env.reset();
    }

    // The page shows what the server offers: the open actions, and sending
    // for approval greyed out with what it still waits for.
    void actionsFollowStateAndRole_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("buttons");
        // An empty text means that sending is either possible or not offered at all; the buttons
        // column tells which.
        QTest::addColumn<QString>("missing"); // what sending for approval waits for; its button is greyed out
        const QStringList office { u"saveOfficeButton"_s, u"submitButton"_s, u"cancelReportButton"_s };
        QTest::newRow("waiting") << 1 << QStringList { u"acceptButton"_s, u"cancelReportButton"_s } << QString();
        // Report 4 lacks all three things, so its text joins three phrases with commas. Report 8
        // below lacks one and shows that phrase alone.
        QTest::newRow("accepted")
            << 4 << office << u"Səbəb seçilməyib, «Niyə?» sualına cavab yazılmayıb, Düzəldici tədbir yazılmayıb"_s;
        QTest::newRow("awaiting approval")
            << 6 << QStringList { u"approveButton"_s, u"returnButton"_s, u"cancelReportButton"_s } << QString();
        // Its whys and corrective action came with the sample data, its cause did not.
        QTest::newRow("returned") << 8 << office << u"Səbəb seçilməyib"_s;
        QTest::newRow("approved") << 10 << QStringList {} << QString();
        QTest::newRow("cancelled") << 12 << QStringList {} << QString();
    }
    void actionsFollowStateAndRole()
    {
        QFETCH(int, id);
        QFETCH(QStringList, buttons);
        QFETCH(QString, missing);
        // All rows open the page as the administrator with the office view; the ordinary user's
        // page has its own test further down.
        Window w(*m_admin, id, true);
        QTRY_COMPARE(w.page->controller().loading(), Loading::DONE);
        QCOMPARE(buttonNames(w.page), buttons);
        // The lookups by name cannot give null here, because the comparison just before proved
        // that exactly these buttons exist.
        QStringList greyed;
        for (const QString &name : buttons)
            if (!w.find<QPushButton>(name)->isEnabled())
                greyed << name;
        // At most one button may be greyed out. For report 4 the list is submitButton alone, while
        // saving and cancelling stay enabled.
        QCOMPARE(greyed, missing.isEmpty() ? QStringList {} : QStringList { u"submitButton"_s });
        auto *missingLabel = w.find<QLabel>(u"actionsMissingLabel"_s);
        // isVisibleTo() asks whether the label would show if the page did, so a closed or covered
        // window does not change the answer.
        QCOMPARE(missingLabel->isVisibleTo(w.page), !missing.isEmpty());
        if (!missing.isEmpty()) {
            // The label puts the action's name before the reasons and a full stop after them. The
            // button's accessible description carries the bare reasons, so a screen reader gives
            // them too.
            QCOMPARE(missingLabel->text(), u"Təsdiqə göndər: "_s + missing + u"."_s);
            QCOMPARE(w.find<QPushButton>(u"submitButton"_s)->accessibleDescription(), missing);
        }
        // The editors follow the save button: where the server offers no saving, neither editor
        // may be shown, or text could be typed that has nowhere to go.
        const bool editing = buttons.contains(u"saveOfficeButton"_s);
        QCOMPARE(w.find<QWidget>(u"rootCauseEditor"_s)->isVisibleTo(w.page), editing);
        QCOMPARE(w.find<QWidget>(u"correctionEditor"_s)->isVisibleTo(w.page), editing);
        QVERIFY(!w.find<QLabel>(u"causesEmptyLabel"_s)->isVisibleTo(w.page)); // the causes are there
    }

    // A returned report, its office work filled, is sent for approval again
    // from the page: the server offers it, the page shows it, and it goes.
    void returnedReport_isSentForApprovalAgain()
    {
        // file() returns the new report's id, and the steps below bring that report to the
        // returned state over HTTP, without the page.
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Geri qaytarılan"_s);
        // Sends one change as the administrator and returns its HTTP status. An empty path
        // addresses the report itself, which is what the PATCH below uses.
        const auto step = [&](const QByteArray &method, const QByteArray &path, QJsonObject body) {
            const QByteArray full = "/brenmor/reports/" + QByteArray::number(id) + path;
            // The version is fetched anew before each step, because an accepted change moves it on
            // and the server refuses one made against an older version. The body is taken by
            // value, so the insertion stays local.
            body.insert(u"version"_s,
                httpExchange(
                    m_server.port(), "GET", "/brenmor/reports/" + QByteArray::number(id), ReportTestServer::adminToken)
                    .object()
                    .value(u"version"_s));
            return httpExchange(m_server.port(), method, full, ReportTestServer::adminToken, "application/json",
                QJsonDocument(body).toJson(QJsonDocument::Compact))
                .status;
        };
        // The server gives causes their ids, so the test reads one from the catalogue instead of
        // writing it down. It needs the causes added in initTestCase().
        const QString cause
            = QJsonDocument::fromJson(httpExchange(m_server.port(), "GET", "/brenmor/causes/all", {}).body)
                  .array()
                  .first()
                  .toObject()
                  .value(u"id"_s)
                  .toString();
        // The steps depend on each other: waiting becomes accepted, then the office part is
        // filled, then the report is sent, then returned. Checking 200 at each one shows where a
        // broken chain stopped.
        QCOMPARE(step("POST", "/transitions", { { u"action"_s, u"accept"_s } }), 200);
        // This fills all that sending waits for: a cause, one answered why and a corrective
        // action. Without one of them the submit below would not give 200.
        QCOMPARE(step("PATCH", {},
                     { { u"rootCause"_s,
                           QJsonObject { { u"causeId"_s, cause }, { u"whys"_s, QJsonArray { u"Plan yoxdur"_s } } } },
                         { u"correctiveAction"_s, u"Plan yazılsın"_s } }),
            200);
        QCOMPARE(step("POST", "/transitions", { { u"action"_s, u"submit"_s } }), 200);
        // Returning is a signed step, so the body carries the password beside the comment.
        QCOMPARE(step("POST", "/transitions",
                     { { u"action"_s, u"return"_s }, { u"comment"_s, u"Natamam"_s },
                         { u"password"_s, u"right-password"_s } }),
            200);
        Window w(*m_admin, id, true);
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        QCOMPARE(c.report().state, ReportState::Returned);
        QCOMPARE(
            buttonNames(w.page), (QStringList { u"saveOfficeButton"_s, u"submitButton"_s, u"cancelReportButton"_s }));
        // The button is enabled with nothing typed on the page, so what counts here is the office
        // work the server already holds.
        QVERIFY(w.find<QPushButton>(u"submitButton"_s)->isEnabled());
        QVERIFY(!w.find<QLabel>(u"actionsMissingLabel"_s)->isVisibleTo(w.page));
        w.click(u"submitButton"_s);
        QTRY_COMPARE(c.report().state, ReportState::AwaitingApproval);
        // Row 0 names the state the report came from, here returned and not accepted, which tells
        // this sending from the first one.
        QCOMPARE(historyText(w.page, 0), u"Təsdiqə göndərildi: Geri dönüş → Təsdiq gözləyən"_s);
    }

    // What was typed is saved first; the server then says the report still
    // lacks a cause, and the page says so beside the greyed-out button.
    void submitWithoutACause_savesAndSaysWhatIsMissing()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Səbəbsiz"_s);
        Window w(*m_admin, id, true);
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        w.click(u"acceptButton"_s);
        QTRY_COMPARE(c.report().state, ReportState::Accepted);
        // The actions are awaited too, since they may be rebuilt after the state has changed;
        // find() gives null until the button is there.
        QTRY_VERIFY(w.find<QPushButton>(u"submitButton"_s));
        QVERIFY(!w.find<QPushButton>(u"submitButton"_s)->isEnabled());
        // The cause is left out on purpose: of the three things needed, only the why and the
        // corrective action are filled in.
        TestUtil::typeText(w.find<QLineEdit>(u"whyLineEdit1"_s), u"Təlimat yoxdur"_s);
        w.find<QPlainTextEdit>(u"correctiveActionEdit"_s)->setPlainText(u"Təlimat yazılsın"_s);
        // Typed, not saved: the button saves first and lets the server judge.
        QTRY_VERIFY(w.find<QPushButton>(u"submitButton"_s)->isEnabled());
        QVERIFY(!w.find<QLabel>(u"actionsMissingLabel"_s)->isVisibleTo(w.page));
        // Taken before the click, so that exactly one step more, say from 2 to 3, shows the save
        // was stored and nothing after it was.
        const int version = c.report().version;
        w.click(u"submitButton"_s);
        QTRY_COMPARE(c.report().version, version + 1);
        // The version moves on with the save, but the controller may still be busy with what
        // follows, so the state is read only once it is idle.
        QTRY_VERIFY(!c.busy());
        QCOMPARE(c.report().state, ReportState::Accepted);
        QCOMPARE(c.report().office.correctiveAction, u"Təlimat yazılsın"_s);
        // Before the click the typed text had hidden this label; now it is back with the one
        // reason left, as the other two were met by the save.
        QTRY_VERIFY(w.find<QLabel>(u"actionsMissingLabel"_s)->isVisibleTo(w.page));
        QCOMPARE(w.find<QLabel>(u"actionsMissingLabel"_s)->text(), u"Təsdiqə göndər: Səbəb seçilməyib."_s);
        QVERIFY(!w.find<QPushButton>(u"submitButton"_s)->isEnabled());
    }

    // With no causes in the catalogue the page says where they are added.
    void emptyCausesCatalogue_saysWhereToAddThem()
    {
        // This second server has an empty catalogue and serves only the two catalogue controllers.
        // The report itself still comes through m_admin from the shared server, where sample 4 is.
        QTemporaryDir dir;
        ReportTestServer empty;
        QString error;
        QVERIFY2(empty.start(u"sqlite:"_s + dir.filePath(u"empty.db"_s), dir.filePath(u"photos"_s), &error),
            qPrintable(error));
        HttpClient http(ReportFixtures::baseUrl(empty.port()));
        // The page takes both controllers by reference. They are declared before the window and so
        // destroyed after it, and the page never outlives them.
        CausesController causes(http);
        SectionController sections(http);
        QMainWindow window;
        auto *page = new ReportDetailPage(*m_admin, 4, true, causes, sections);
        window.setCentralWidget(page);
        window.resize(1200, 900);
        window.show();
        QTRY_COMPARE(page->controller().loading(), Loading::DONE);
        auto *note = page->findChild<QLabel *>(u"causesEmptyLabel"_s);
        // The catalogue arrives by its own request, which may finish after the report's, so the
        // note is awaited although loading is done.
        QTRY_VERIFY(note->isVisibleTo(page));
        QCOMPARE(note->text(), u"Səbəblər kataloqu boşdur: səbəbləri Menu → Səbəb səhifəsində əlavə edin."_s);
        QCOMPARE(page->findChild<QComboBox *>(u"causeComboBox"_s)->count(), 1); // only "—"
    }

    // The report is filed and opened with the same user's token, so it is the user's own. One
    // photo gives one tile, and one history row stands for the filing itself.
    void ordinaryUser_seesTheOwnReportWithoutActions()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Öz hesabatım"_s, 1);
        Window w(*m_user, id, false);
        QTRY_COMPARE(w.page->controller().loading(), Loading::DONE);
        QVERIFY(buttonNames(w.page).isEmpty());
        QVERIFY(!w.find<QWidget>(u"rootCauseEditor"_s)->isVisibleTo(w.page));
        QCOMPARE(w.find<QWidget>(u"picturesBox"_s)->findChildren<CustomerImage *>().size(), 1);
        QCOMPARE(w.page->findChildren<QWidget *>(u"historyRow"_s).size(), 1);
    }

    // Each field of the filed report stands in its own row of the finding panel.
    void findingPanel_showsEachFieldInItsRow()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Qaynaq tikişi"_s);
        QVERIFY(id > 0);
        Window w(*m_user, id, false);
        // isValid() turns true when the report has arrived, and only then do the rows hold its
        // values.
        QTRY_VERIFY(w.page->controller().report().isValid());
        // Comparing whole maps catches a missing row, a wrong value and a row too many alike. Two
        // rows with the same title would fall together into one entry.
        QMap<QString, QString> rows;
        for (const auto *row : w.page->panel(1)->findChildren<TwoStringWithRowAndExpanded *>())
            rows.insert(row->title(), row->value());
        const QMap<QString, QString> expected {
            { u"Tapıntının növü/Type of discovery"_s, u"UYĞUNSUZLUQ"_s },
            { u"Xəta başlığı / Title"_s, u"Qaynaq tikişi"_s },
            { u"Bölmə / Section"_s, u"KEYFIYYƏT"_s },
            { u"Kim / Persons"_s, u"Aqil Vemsurov, Nidar Kelbinov"_s },
            { u"Əlavə açıqlama/Additional disclosure"_s, u"Ölçmə nəticələri etalondan 3% fərqlənir."_s },
            { u"Standart və Maddə № \n Standard & Clause#"_s, u"ISO 9001 7.1.5"_s },
        };
        QCOMPARE(rows, expected);
    }

    void photos_tilesFromTheServer_dialogShowsThePhoto()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Şəkilli"_s, 3);
        Window w(*m_admin, id, true);
        QTRY_COMPARE(w.page->controller().loading(), Loading::DONE);
        w.page->panel(1)->setOpen(true);
        const auto tiles = w.find<QWidget>(u"picturesBox"_s)->findChildren<CustomerImage *>();
        QCOMPARE(tiles.size(), 3);
        const ReportDetail &r = w.page->controller().report();
        // The tile's path has the server's address in front of what the report gives, so only its
        // end is compared.
        QVERIFY(tiles[0]->image().path.endsWith(r.photos[0].tileUrl));
        // The tiles come with the session's token.
        QTRY_COMPARE(tiles[0]->view()->state(), PictureView::State::Loaded);
        // The click has to return while the dialog stays open: a dialog run by a nested exec()
        // would hold the test on this line until someone closed it.
        QTest::mouseClick(tiles[1], Qt::LeftButton);
        PictureDialog *dialog = nullptr;
        // The search is repeated at each poll and its result assigned inside the condition, so
        // dialog is set once the wait succeeds. It is looked for as the active modal widget and as
        // a child of the window, as a platform may not make it active.
        QTRY_VERIFY((dialog = qobject_cast<PictureDialog *>(QApplication::activeModalWidget()))
                    || (dialog = w.window.findChild<PictureDialog *>()));
        // The tile showed photos[1].tileUrl, but the dialog has to load photos[1].url, so the two
        // addresses must not be mixed up.
        QVERIFY(dialog->view()->url().endsWith(r.photos[1].url));
        QTRY_COMPARE(dialog->view()->state(), PictureView::State::Loaded);
        dialog->close();
    }

    void wholeWorkflowThroughThePage()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Kalibrləmə"_s, 2);
        Window w(*m_admin, id, true);
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        // The header is built from the report's number and the name of its state, so for report 20
        // it would read "№ 20 · Gözləyən".
        QCOMPARE(w.find<QLabel>(u"reportStateLabel"_s)->text(), u"№ %1 · Gözləyən"_s.arg(id));
        w.click(u"acceptButton"_s);
        QTRY_COMPARE(c.report().state, ReportState::Accepted);
        QTRY_COMPARE(
            buttonNames(w.page), (QStringList { u"saveOfficeButton"_s, u"submitButton"_s, u"cancelReportButton"_s }));
        QVERIFY(!w.find<QPushButton>(u"submitButton"_s)->isEnabled()); // nothing filled yet

        // Root cause: cause and section from the catalogues, a why-chain.
        auto *cause = w.find<QComboBox>(u"causeComboBox"_s);
        // findText() gives -1 for a missing text, and index 0 is the "—" entry for no choice, so a
        // catalogue entry is found only above 0.
        QTRY_VERIFY(cause->findText(u"İNSAN XƏTASI / HUMAN ERROR"_s) > 0);
        cause->setCurrentIndex(cause->findText(u"İNSAN XƏTASI / HUMAN ERROR"_s));
        auto *section = w.find<QComboBox>(u"sectionComboBox"_s);
        QTRY_VERIFY(section->findText(u"KEYFIYYƏT"_s) > 0);
        section->setCurrentIndex(section->findText(u"KEYFIYYƏT"_s));
        auto *why1 = w.find<QLineEdit>(u"whyLineEdit1"_s);
        auto *why2 = w.find<QLineEdit>(u"whyLineEdit2"_s);
        auto *why3 = w.find<QLineEdit>(u"whyLineEdit3"_s);
        QVERIFY(why1->isEnabled());
        QVERIFY(!why2->isEnabled()); // each answer builds on the one before
        // Typing enables the next field at once, within the same call, so the checks that follow
        // do not wait.
        TestUtil::typeText(why1, u"Təlimat oxunmayıb"_s);
        QVERIFY(why2->isEnabled());
        QVERIFY(!why3->isEnabled());
        TestUtil::typeText(why2, u"Təlimat çətin tapılır"_s);
        QVERIFY(why3->isEnabled());
        auto *action = w.find<QPlainTextEdit>(u"correctiveActionEdit"_s);
        action->setPlainText(u"Təlimat hər iş yerinə asılsın."_s);
        TestUtil::typeText(w.find<QLineEdit>(u"responsiblePersonLineEdit"_s), u"Zamir Orxalov"_s);
        // All three things are now filled but not saved; the button counts what is typed, so it is
        // enabled before the server knows of it.
        QTRY_VERIFY(w.find<QPushButton>(u"submitButton"_s)->isEnabled());
        w.click(u"submitButton"_s); // saves what was typed, then sends
        QTRY_COMPARE(c.report().state, ReportState::AwaitingApproval);
        QCOMPARE(c.report().office.rootCause.causeName, u"İNSAN XƏTASI / HUMAN ERROR"_s);
        // The third answer was enabled but left empty, and the stored chain holds just the two
        // that were typed, without an empty entry.
        QCOMPARE(c.report().office.rootCause.whys,
                 (QStringList{u"Təlimat oxunmayıb"_s, u"Təlimat çətin tapılır"_s}));
        QCOMPARE(c.report().office.responsiblePerson, u"Zamir Orxalov"_s);

        // Approval is signed: the password again, and the effectiveness check.
        QTRY_COMPARE(buttonNames(w.page),
                     (QStringList{u"approveButton"_s, u"returnButton"_s, u"cancelReportButton"_s}));
        w.click(u"approveButton"_s);
        // The dialog is there as soon as the click returns, so it is read without waiting. The
        // click must not block, or the signing below would never run.
        SignatureDialog *dialog = w.page->signatureDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->signButton()->isEnabled());
        dialog->findChild<QPlainTextEdit *>(u"effectivenessEdit"_s)->setPlainText(u"Təkrarlanmadı."_s);
        // A wrong password first: nothing is stored, the text neither.
        TestUtil::typeText(dialog->findChild<QLineEdit *>(u"signaturePasswordLineEdit"_s), u"wrong"_s);
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->refusal(), u"İmza qəbul olunmadı: şifrə yanlışdır."_s);
        // The same pointer means the dialog stayed open and was not made anew, which would have
        // lost the typed effectiveness check.
        QCOMPARE(w.page->signatureDialog(), dialog);
        // Taken before the reload, so that a refused signature that left a trace in the history
        // would show as one row more.
        const int historyBefore = int(c.report().history.size());
        // The controller's own copy proves nothing about what was stored, so the report is fetched
        // again before its state, text and history are compared.
        c.load(); // the report as the server holds it now
        QTRY_VERIFY(!c.busy());
        QCOMPARE(c.report().state, ReportState::AwaitingApproval);
        QVERIFY(c.report().office.effectivenessCheck.isEmpty());
        QCOMPARE(int(c.report().history.size()), historyBefore);
        QCOMPARE(dialog->effectivenessCheck(), u"Təkrarlanmadı."_s); // still typed in the dialog
        // A refusal empties the password field but not the text, so only the password is typed
        // again before signing.
        TestUtil::typeText(dialog->findChild<QLineEdit *>(u"signaturePasswordLineEdit"_s), u"right-password"_s);
        QVERIFY(dialog->signButton()->isEnabled());
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        QTRY_COMPARE(c.report().state, ReportState::Approved);
        QTRY_VERIFY(buttonNames(w.page).isEmpty());
        QCOMPARE(w.find<QLabel>(u"reportStateLabel"_s)->text(), u"№ %1 · Təsdiqlənən"_s.arg(id));

        // The history, newest first: who, when, what, and the signature.
        // The approval and its effectiveness check are one signed change.
        const auto rows = w.page->findChildren<QWidget *>(u"historyRow"_s);
        // One row for each change: filing is row 4, accepting 3, the edit 2, sending 1 and
        // approving 0. A sixth row would mean that the approval and its effectiveness check were
        // stored apart.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(historyText(w.page, 0), u"Təsdiqləndi: Təsdiq gözləyən → Təsdiqlənən (Effektivliyin yoxlanması)"_s);
        QCOMPARE(c.report().office.effectivenessCheck, u"Təkrarlanmadı."_s);
        // The signature must name the administrator who gave the password, while the oldest row
        // ends with the user who filed the report.
        QVERIFY(rows[0]->findChild<QLabel *>(u"historySignature"_s)->text().contains(u"Tagir Mesdanov"_s));
        QVERIFY(rows[0]->findChild<QLabel *>(u"historyWhoWhen"_s)->text().endsWith(u"Tagir Mesdanov"_s));
        QCOMPARE(historyText(w.page, 1), u"Təsdiqə göndərildi: Qəbul edilən → Təsdiq gözləyən"_s);
        // What an edit changed, in words.
        QCOMPARE(historyText(w.page, 2), u"Dəyişdirildi: Düzəldici tədbir, Təyin olunan şəxs, Kök səbəb"_s);
        // The edit stands between accepting and sending although one click did both, because the
        // submit button saves first and sends afterwards.
        QCOMPARE(historyText(w.page, 3), u"Qəbul edildi: Gözləyən → Qəbul edilən"_s);
        QVERIFY(historyText(w.page, 4).startsWith(u"Göndərildi"_s));
        QVERIFY(rows[4]->findChild<QLabel *>(u"historyWhoWhen"_s)->text().endsWith(u"Rovan Dalbeyov"_s));
    }

    // The page's header line "№ … · state" is readable on the page: the
    // contrast of its text to the background around it is at least 4.5:1.
    void stateHeader_isReadable()
    {
        Window w(*m_admin, 4, true);
        QTRY_COMPARE(w.page->controller().loading(), Loading::DONE);
        auto *label = w.find<QLabel>(u"reportStateLabel"_s);
        QVERIFY(label->isVisible());
        QVERIFY(label->text().startsWith(u"№ 4 · "_s));
        // The picture is taken from the window and not from the label, so that the background
        // painted by the widgets behind the label is in it. mapTo() gives the label's corner in
        // window coordinates.
        const QImage shot = w.window.grab(QRect(label->mapTo(&w.window, QPoint(0, 0)), label->size())).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // The most frequent colour is taken as the background, since text covers less of the label
        // than the space around it. The start value 0, transparent black, counts as zero when
        // absent, so the first real colour replaces it.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        // Relative luminance as WCAG defines it, from 0 for black to 1 for white. A channel of 10
        // is 0.0392 and takes the linear branch; 11 is 0.0431 and takes the power.
        const auto luminance = [](QRgb c) {
            const auto channel = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        // The smoothed edges of letters lie between text and background, so the strongest contrast
        // found stands for the text's own colour. Black on white gives 1.05 / 0.05 = 21; grey 118
        // on white gives about 4.54 and passes, grey 119 about 4.48 and fails.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const double a = luminance(it.key()) + 0.05;
            const double b = luminance(background) + 0.05;
            best = std::max(best, std::max(a, b) / std::min(a, b));
        }
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    // The due date is typed as it reads, dd.MM.yyyy, and saved as that day.
    void dueDate_typedAsItReadsIsSaved()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Tarixli"_s, 0);
        Window w(*m_admin, id, true);
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        w.click(u"acceptButton"_s);
        QTRY_COMPARE(c.report().state, ReportState::Accepted);
        // Whether a root cause analysis is needed reads in the form's words.
        bool answered = false;
        // The row is found by the start of its title, so the rest of the title may change. Without
        // the flag, a page that lacks the row would pass unnoticed.
        for (auto *row : w.find<QWidget>(u"rootCausePanel"_s)->findChildren<TwoStringWithRowAndExpanded *>())
            if (row->title().startsWith(u"Tələb olunur?"_s)) {
                QCOMPARE(row->value(), c.report().rcaRequired ? u"Bəli"_s : u"Xeyir"_s);
                answered = true;
            }
        QVERIFY(answered);
        auto *due = w.find<DateField>(u"dueDateEdit"_s);
        QVERIFY(due);
        // A report without a due date shows an invalid date, not today's, so saving other fields
        // does not invent one.
        QVERIFY(!due->date().isValid());
        QCOMPARE(due->lineEdit()->accessibleName(), u"HƏDƏF BİTMƏ TARİXİ / TARGET COMP. DATE"_s);
        QTest::mouseClick(due->lineEdit(), Qt::LeftButton);
        // The keys go into the line edit as a user would press them, dots included, so the parsing
        // of typed text is tested and not just a date set by code.
        QTest::keyClicks(due->lineEdit(), u"15.02.2027"_s);
        QCOMPARE(due->lineEdit()->text(), u"15.02.2027"_s);
        QTRY_VERIFY(buttonNames(w.page).contains(u"saveOfficeButton"_s));
        w.click(u"saveOfficeButton"_s);
        // The controller holds the date as ISO text, year first: 15.02.2027 becomes 2027-02-15.
        // Day and month swapped would give month 15, which does not exist.
        QTRY_COMPARE(c.report().office.actionDueDate, u"2027-02-15"_s);
        QCOMPARE(due->date(), QDate(2027, 2, 15));
    }

    // "PDF-ə çıxar" stands beside "Excelə çıxar"; once saved the page says
    // where, with buttons that open the file and its folder.
    void exportPdf_savesAndSaysWhere()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"PDF kimi"_s, 1);
        Window w(*m_admin, id, true);
        QTRY_VERIFY(w.page->controller().report().isValid());
        auto *pdf = w.find<QPushButton>(u"exportPdfButton"_s);
        QVERIFY(pdf && pdf->isVisible());
        QCOMPARE(pdf->text(), u"PDF-ə çıxar"_s);
        // The box is hidden until something has been saved, so seeing it later can only come from
        // this export.
        QVERIFY(!w.find<QWidget>(u"exportedBox"_s)->isVisibleTo(w.page));
        QTemporaryDir dir;
        m_opened.clear();
        // While this handler is set, file URLs go to recordOpen() and no desktop program starts on
        // the machine that runs the tests.
        QDesktopServices::setUrlHandler(u"file"_s, this, "recordOpen");
        QSignalSpy exported(w.page->exportAction(), &ReportExportAction::exported);
        // This answers the save dialog in advance, so it must come before the click. The name has
        // no suffix, and the export adds ".pdf", as target expects below.
        FileDialogs::setNextSaveFile(dir.filePath(u"hesabat"_s)); // a bare name: a PDF
        w.click(u"exportPdfButton"_s);
        // An export fetches the report and its photos and writes a file, so it gets 30 seconds
        // instead of the usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(exported.size(), 1, 30000);
        const QString target = dir.filePath(u"hesabat.pdf"_s);
        QCOMPARE(exported.first().first().toString(), target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF begins with these four bytes, which shows that the suffix is matched by the
        // content.
        QCOMPARE(f.read(4), QByteArray("%PDF"));
        QVERIFY(w.find<QWidget>(u"exportedBox"_s)->isVisibleTo(w.page));
        QCOMPARE(w.find<QLabel>(u"exportedLabel"_s)->text(), u"Saxlanıldı: "_s + QDir::toNativeSeparators(target));
        // What was opened up to here is dropped, so the list below holds just what the two buttons
        // open: the file first, then its folder.
        m_opened.clear();
        w.click(u"openExportedFileButton"_s);
        w.click(u"openExportedFolderButton"_s);
        // The handler is removed before the comparison, because a failed QCOMPARE leaves the test
        // at once and would keep it set for the tests that follow.
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(m_opened, (QList<QUrl> { QUrl::fromLocalFile(target), QUrl::fromLocalFile(dir.path()) }));
        QTRY_VERIFY(pdf->isEnabled());
    }

    // "Excelə çıxar" writes the shown report, fetched afresh with its photos,
    // through the save dialog into a workbook that openpyxl reads back filled in.
    void exportExcel_writesTheShownReportInTheForm_data()
    {
        // Both rows expect the same workbook, so the role of the person exporting must not change
        // what the form says.
        QTest::addColumn<bool>("office");
        QTest::newRow("administrator") << true;
        QTest::newRow("the sender") << false;
    }
    void exportExcel_writesTheShownReportInTheForm()
    {
        QFETCH(bool, office);
        // Filed at a known time, so the form's texts can be written out below.
        const QDateTime filedAt = QDateTime::fromString(u"2026-12-16T04:50:00Z"_s, Qt::ISODate);
        const auto clock = m_server.service().now;
        // The service asks this function for the time, so replacing it dates the report. The old
        // function is put back right after filing, before the check of the id can leave the test,
        // so later reports get the real time.
        m_server.service().now = [ms = filedAt.toMSecsSinceEpoch()] { return ms; };
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Şüşə çatlayıb"_s, 2);
        m_server.service().now = clock;
        QVERIFY(id > 0);
        // The report is filed by the ordinary user in both rows: the administrator opens someone
        // else's report, the sender the own one.
        Window w(office ? *m_admin : *m_user, id, office);
        QTRY_VERIFY(w.page->controller().report().isValid());
        auto *button = w.find<QPushButton>(u"exportExcelButton"_s);
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), u"Excelə çıxar"_s);

        QTemporaryDir dir; // (a TestEnv of its own would reset the page's registry)
        const QString target = dir.filePath(u"hesabat.xlsx"_s);
        QSignalSpy exported(w.page->exportAction(), &ReportExportAction::exported);
        FileDialogs::setNextSaveFile(target);
        // The export may open the saved file by itself; here that is neither wanted nor judged.
        QDesktopServices::setUrlHandler(u"file"_s, this, "ignoreOpen");
        w.click(u"exportExcelButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(exported.size(), 1, 30000);
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(exported.first().first().toString(), target);
        QTRY_VERIFY(button->isEnabled());

        // The expected form, written out: the report as filed (nobody has
        // accepted it yet), and its photos' bytes as files.
        const HttpAnswer report = httpExchange(m_server.port(), "GET", "/brenmor/reports/" + QByteArray::number(id),
                                               ReportTestServer::adminToken);
        QCOMPARE(report.status, 200);
        ReportFormValues values;
        QStringList names;
        // The photos are fetched from the server again, independently of the page, so the workbook
        // is compared with the stored bytes. Local files are numbered by position, photo-0 and
        // photo-1, while the names expected in the form carry the photo's id.
        for (const QJsonValue v : report.object().value(u"photos"_s).toArray()) {
            const HttpAnswer photo = httpExchange(m_server.port(), "GET", v[u"url"_s].toString().toUtf8(),
                                                  ReportTestServer::adminToken);
            QCOMPARE(photo.status, 200);
            const QString file = dir.filePath(u"photo-%1"_s.arg(values.photos.size()));
            QFile f(file);
            // The size is compared as well, because a short write would later look like a wrong
            // picture in the workbook.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(photo.body) == photo.body.size());
            names << u"şəkil-%1.jpg"_s.arg(v[u"id"_s].toInteger());
            values.photos.append({ names.last(), file });
        }
        // Without this check a report that came without photos would leave the loop unused and the
        // expected form with no pictures.
        QCOMPARE(values.photos.size(), 2);
        // These values are written out by hand and not read from the report, so a mistake shared
        // by page and export still shows. The signing time below is local: at UTC+4 the fixed
        // 04:50 UTC reads 16.12.2026 08:50.
        values.date = u"16.12.2026"_s;
        values.area = u"KEYFIYYƏT / 1 ULTRASON"_s;
        values.initiator = u"Rovan Dalbeyov"_s;
        values.raisedTo = u"Daxili şöbə"_s;
        values.appliesTo = u"SİSTEM / SYSTEM"_s;
        values.others = u"Aqil Vemsurov, Nidar Kelbinov"_s;
        values.finding = u"UYĞUNSUZLUQ\nŞüşə çatlayıb"_s;
        values.description = u"Ölçmə nəticələri etalondan 3% fərqlənir."_s;
        values.standardClause = u"ISO 9001 7.1.5"_s;
        // The page writes times in the machine's own zone.
        values.initiatorSigned = u"Rovan Dalbeyov, "_s + filedAt.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s);
        values.rcaRequired = u"Bəli / Yes"_s;
        // The number is in the text itself, so it has to agree with the two photos filed; the
        // names follow in the order the server lists them, joined by commas.
        values.attachments
            = u"2 şəkil — \"Şəkillər\" vərəqində / 2 photo(s) on the \"Şəkillər\" sheet:\n"_s + names.join(u", "_s);
        const QString expected = dir.filePath(u"expected.json"_s);
        QFile e(expected);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.write(ReportSamples::expectedJson(values));
        // The file must be closed before the check, or what is still buffered would be missing
        // when it is read.
        e.close();
        QString check;
        // The form is checked by openpyxl, a library that had no part in writing it, and its
        // findings come back in check to be printed on failure.
        QVERIFY2(checkFormWithOpenpyxl(target, AppSettings::instance().logoPath(), &check, expected),
                 qPrintable(check));
    }

    void returnNeedsAComment_andAWrongPasswordKeepsIt()
    {
        // This test leaves report 7 returned, so no other test may count on it awaiting approval;
        // the table of actions uses report 6 for that.
        Window w(*m_admin, 7, true); // a sample report awaiting approval
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        w.click(u"returnButton"_s);
        SignatureDialog *dialog = w.page->signatureDialog();
        QVERIFY(dialog);
        // The password goes in first, so the button that is still greyed out shows that the
        // comment alone is missing.
        TestUtil::typeText(dialog->findChild<QLineEdit *>(u"signaturePasswordLineEdit"_s), u"wrong"_s);
        QVERIFY(!dialog->signButton()->isEnabled()); // no comment yet
        dialog->findChild<QPlainTextEdit *>(u"signatureCommentEdit"_s)->setPlainText(u"Səbəb natamamdır"_s);
        QVERIFY(dialog->signButton()->isEnabled());
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        // Refused: said in the dialog, which stays open for another try.
        QTRY_COMPARE(dialog->refusal(), u"İmza qəbul olunmadı: şifrə yanlışdır."_s);
        QVERIFY(dialog->findChild<QLabel *>(u"signatureRefusalLabel"_s)->isVisible());
        // The page keeps the dialog it opened, and its own notice stays hidden, so the refusal is
        // said in one place only.
        QCOMPARE(w.page->signatureDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!w.find<QLabel>(u"reportNoticeLabel"_s)->isVisibleTo(w.page));
        QCOMPARE(c.report().state, ReportState::AwaitingApproval);
        QCOMPARE(dialog->comment(), u"Səbəb natamamdır"_s); // typed once, kept
        QVERIFY(dialog->password().isEmpty()); // the password never is
        TestUtil::typeText(dialog->findChild<QLineEdit *>(u"signaturePasswordLineEdit"_s), u"right-password"_s);
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        // The second try succeeds with the comment left as it was: only the password was typed
        // again.
        QTRY_COMPARE(c.report().state, ReportState::Returned);
        // The dialog goes only after the server has accepted the signature, so its absence is
        // awaited and not taken for granted once the state has changed.
        QTRY_VERIFY(!w.page->signatureDialog());
        QTRY_VERIFY(w.page->findChild<QLabel *>(u"historyComment"_s));
        // The first history row is the newest, so the comment must belong to this return and not
        // to an older change in the sample.
        QCOMPARE(w.page->findChildren<QWidget *>(u"historyRow"_s).first()->findChild<QLabel *>(u"historyComment"_s)->text(),
                 u"Şərh: Səbəb natamamdır"_s);
    }

    void conflict_reloadsSaysSoAndKeepsTheTypedText()
    {
        // The sample has to be accepted, since only then are the editors and the save button
        // there. The test changes it, so no other test should use it.
        Window w(*m_admin, 5, true); // a sample report, accepted
        auto &c = w.page->controller();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        // Someone else edits it meanwhile.
        const QByteArray body = R"({"version":)" + QByteArray::number(c.report().version)
            + R"(,"correctiveAction":"Başqasının tədbiri"})";
        // It is sent with a second administrator's token and past the page, so the page cannot
        // know of it before it saves.
        QCOMPARE(httpExchange(m_server.port(), "PATCH", "/brenmor/reports/5", ReportTestServer::admin2Token,
                              "application/json", body)
                     .status,
                 200);
        auto *action = w.find<QPlainTextEdit>(u"correctiveActionEdit"_s);
        // The same field is edited on both sides, the hardest case: a reload that simply refilled
        // the editors would replace this text with the other person's.
        action->setPlainText(u"Mənim tədbirim"_s);
        TestUtil::typeText(w.find<QLineEdit>(u"whyLineEdit1"_s), u"Mənim cavabım"_s);
        w.click(u"saveOfficeButton"_s);
        // The notice is compared with the controller's own text, so a change in its wording does
        // not break the test.
        QTRY_COMPARE(w.find<QLabel>(u"reportNoticeLabel"_s)->text(), ReportDetailController::conflictNotice());
        QVERIFY(w.find<QLabel>(u"reportNoticeLabel"_s)->isVisibleTo(w.page));
        QCOMPARE(c.report().office.correctiveAction, u"Başqasının tədbiri"_s); // reloaded
        QCOMPARE(action->toPlainText(), u"Mənim tədbirim"_s);                 // nothing typed lost
        // The other administrator did not touch the whys, so this checks that unsaved text also
        // survives in a field without a conflict.
        QCOMPARE(w.find<QLineEdit>(u"whyLineEdit1"_s)->text(), u"Mənim cavabım"_s);
        // Saving again now goes through, on the current version.
        w.click(u"saveOfficeButton"_s);
        // The reload brought the current version with it, so the second save passes and the typed
        // text replaces the other person's. The conflict warns once; after that the user decides.
        QTRY_COMPARE(c.report().office.correctiveAction, u"Mənim tədbirim"_s);
    }
};

QTEST_MAIN(TestReportDetailPage)
#include "tst_reportdetailpage.moc"
