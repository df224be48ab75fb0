// The new report form signed in through the real ncrdesk-server (SQLite, a
// throw-away database): the signed-in person as the initiator, the workers
// in "Kim" (searchable; a worker hidden meanwhile is no longer offered), the
// section catalogue under "Bölmə" with its under-sections under "Sahə", and
// the report filed with them.
#include "core/network/ProjectNetworkManager.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/ClientWait.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/Navigator.h"
#include "ui/document/ReportDetailPage.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/newreport/elements/CustomerCard.h"
#include "ui/newreport/elements/CustomerChip.h"
#include "ui/newreport/elements/CustomertextFormField.h"

#include <QComboBox>
#include <QCompleter>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Runs one end-to-end test against a local server process. Two paths run side by side: the helpers
// speak to the server directly with the administrator's token, to build records and read results
// back, while the widgets go through the client's session and network manager. Widget steps are
// polled because their data arrives asynchronously, and what the form files is then checked in the
// server's own answer. The window, the registry, the network manager and the server are set up
// before the test and taken down in a fixed order after it.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Takes the item texts in index order, so one comparison checks count, order and wording together.
// An empty box gives an empty list.
QStringList entries(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}
} // namespace

// The server, window and token are rebuilt in init() for a test and released in cleanup(), so no
// record or selection carries over to another test function.
class TestNewReportServer : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<CatalogueServerProcess> server;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window as its child, so this pointer dangles once the window is reset; init()
    // sets it anew.
    Navigator *nav = nullptr;
    // Used by the direct requests alone. The widgets use the token of the client session instead.
    QByteArray adminToken;

    // An empty body is sent with no content type at all, which suits GET and DELETE; an empty JSON
    // object therefore cannot be sent through here.
    ServerSignIn::Answer admin(const QByteArray &method, const QByteArray &path, const QJsonObject &body = {})
    {
        return ServerSignIn::request(server->port(), method, "/brenmor" + path, adminToken,
            body.isEmpty() ? QByteArray() : QByteArray("application/json"), body.isEmpty() ? QByteArray() : json(body));
    }
    // The name is percent-encoded as UTF-8, so the letter İ travels as %C4%B0. The id comes back
    // as text, and an empty string results when the answer holds no textual id.
    QString addSection(const QString &name)
    {
        return ServerSignIn::request(server->port(), "POST", "/brenmor/section/save", adminToken,
            "application/x-www-form-urlencoded", "name=" + QUrl::toPercentEncoding(name) + "&status=0")
            .json.value(u"id"_s)
            .toString();
    }
    // Takes the section id as the text addSection() returns and sends it as a number. The result
    // is 0 if the answer holds no numeric id.
    int addWorker(const QString &name, const QString &surname, const QString &sectionId)
    {
        return admin("POST", "/workers",
            { { u"name"_s, name }, { u"surname"_s, surname }, { u"sectionId"_s, sectionId.toInt() } })
            .json.value(u"id"_s)
            .toInt();
    }

    // Returns after the requests started by opening the form have finished, or null when they are
    // still running after 15 seconds.
    NewDiscrepancy *openForm()
    {
        auto *form = new NewDiscrepancy;
        nav->push(form);
        if (!ClientWait::settled(ProjectNetworkManager::instance().client(), 15000))
            return nullptr;
        return form;
    }

    // The dialog is looked up again on every poll because it may not exist right after the click.
    // Null means it did not become visible within the default wait of five seconds.
    AddPersonDialog *openPicker(NewDiscrepancy *form)
    {
        QTest::mouseClick(form->findChild<QToolButton *>(u"addPersonButton"_s), Qt::LeftButton);
        AddPersonDialog *d = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            d = form->findChild<AddPersonDialog *>();
            return d && d->isVisible();
        });
        return shown ? d : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // The sample users with an empty organisation, which the test builds.
        server = std::make_unique<CatalogueServerProcess>(QString(), QStringList { u"--sample-users"_s });
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        TestEnv::freshRegistry();
        // Needs the started server for its address, and must precede the first page so that the
        // page's requests reach this process.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        LocalReports::resetForTests();
        adminToken = ServerSignIn::adminToken(server->port());
        QVERIFY(!adminToken.isEmpty());
        window = std::make_unique<QMainWindow>();
        nav = new Navigator(window.get());
        window->setCentralWidget(nav);
        // An empty page at the bottom of the stack gives nav->pop() something to return to when
        // the form is left.
        nav->clearAndShow(new QWidget);
        window->resize(900, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Widgets go first, while the controllers and network manager they may use still exist; the
    // server goes last, so the client is taken down while it is still running.
    void cleanup()
    {
        // Dialogs left open by a failed test are top-level windows of their own and would
        // otherwise stay visible into the next one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible())
                w->close();
        window.reset();
        LocalReports::resetForTests();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    void formOffersTheOrganisationAndFilesWithIt()
    {
        const QString quality = addSection(u"KEYFİYYƏT"_s);
        const QString portal = addSection(u"PORTAL"_s);
        QCOMPARE(
            admin("POST", "/under-sections", { { u"name"_s, u"1 ULTRASON"_s }, { u"sectionId"_s, quality.toInt() } })
                .status,
            201);
        QCOMPARE(
            admin("POST", "/under-sections", { { u"name"_s, u"1p"_s }, { u"sectionId"_s, portal.toInt() } }).status,
            201);
        // The ids of Rovan and Orkan are kept because one is hidden later and the other is
        // compared with the filed report.
        const int rovan = addWorker(u"Rovan"_s, u"Dalbeyov"_s, quality);
        addWorker(u"Aqil"_s, u"Vemsurov"_s, quality);
        const int orkan = addWorker(u"Orkan"_s, u"Tesmirov"_s, portal);
        // The sample administrator is the worker Rovan Dalbeyov.
        QCOMPARE(admin("PATCH", "/accounts/1", { { u"workerId"_s, rovan } }).status, 200);
        // Signing in comes after the account was tied to its worker, so the answer carries the
        // worker's name, which the session and then the initiator card show.
        const ServerSignIn::Answer a
            = ServerSignIn::signIn(server->port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
        QCOMPARE(a.json.value(u"name"_s).toString(), u"Rovan Dalbeyov"_s);
        ProjectNetworkManager::instance().session()->begin(
            a.token(), ServerSignIn::kAdminMail, 1, {}, a.json.value(u"name"_s).toString());

        NewDiscrepancy *form = openForm();
        QVERIFY(form);
        auto *initiator = form->findChild<CustomerCard *>(u"initiatorCard"_s);
        QCOMPARE(initiator->valueLabel()->text(), u"Rovan Dalbeyov"_s);
        auto *section = form->findChild<QComboBox *>(u"sectionComboBox"_s);
        auto *area = form->findChild<QComboBox *>(u"areaComboBox"_s);
        QTRY_COMPARE(entries(section), (QStringList { u"KEYFİYYƏT"_s, u"PORTAL"_s }));
        QCOMPARE(entries(area), QStringList { u"1 ULTRASON"_s });
        section->setCurrentIndex(1);
        // Qt emits activated() for a user's choice but not for setCurrentIndex(), so the signal is
        // sent by hand to act as the user would.
        Q_EMIT section->activated(1);
        QTRY_COMPARE(entries(area), QStringList { u"1p"_s });
        QCOMPARE(area->currentText(), u"1p"_s);

        // "Kim": the workers, searchable; the chosen one becomes a chip.
        AddPersonDialog *picker = openPicker(form);
        QVERIFY(picker);
        QCOMPARE(picker->personList()->model()->rowCount(), 3);
        // The capitals with a dotted İ must match "Tesmirov", which leaves one of the three
        // workers.
        TestUtil::typeText(picker->findChild<QLineEdit *>(), u"TESMİROV"_s);
        QTRY_COMPARE(picker->personList()->model()->rowCount(), 1);
        QCOMPARE(picker->personList()->model()->index(0, 0).data().toString(), u"Orkan Tesmirov"_s);
        picker->choose(0);
        // Waits until the dialog object itself is gone, so the next openPicker() cannot find the
        // old one.
        QTRY_VERIFY(!form->findChild<AddPersonDialog *>());
        const auto chips = form->findChildren<CustomerChip *>();
        QCOMPARE(chips.size(), 1);
        QCOMPARE(chips.first()->label(), u"Orkan Tesmirov"_s);
        QCOMPARE(Get::find<NewDiscrepancyController>().selectedUsers().first()->workerId, QString::number(orkan));

        // A worker hidden meanwhile is no longer offered when the form opens again.
        QCOMPARE(admin("DELETE", "/workers/" + QByteArray::number(rovan)).status, 200);
        nav->pop();
        // The selections outlive the form: neither Orkan nor PORTAL is chosen again below, yet
        // both appear in the filed report.
        form = openForm();
        QVERIFY(form);
        picker = openPicker(form);
        QVERIFY(picker);
        // Three workers, less the hidden Rovan and the already selected Orkan, leave one row.
        QTRY_COMPARE(picker->personList()->model()->rowCount(), 1); // Aqil; Orkan is chosen
        QCOMPARE(picker->personList()->model()->index(0, 0).data().toString(), u"Aqil Vemsurov"_s);
        // Closed without a choice, so Orkan stays the one person filed.
        picker->close();

        // Filed: the server keeps the names as chosen.
        TestUtil::typeText(form->findChild<CustomertextFormField *>(u"titleField"_s)->editor(), u"Çat var"_s);
        TestUtil::typeText(form->findChild<CustomertextFormField *>(u"descriptionField"_s)->editor(), u"Tikişdə çat"_s);
        auto *send = form->findChild<CustomerButton *>(u"sendButton"_s);
        QTest::mouseClick(send->button(), Qt::LeftButton);
        auto *status = form->findChild<QLabel *>(u"sendStatus"_s);
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisibleTo(form) && status->text().startsWith(u"Göndərildi."_s), 15000);
        const QJsonArray items = admin("GET", "/reports?state=1").json.value(u"items"_s).toArray();
        QJsonObject mine;
        for (const QJsonValue &v : items)
            if (v.toObject().value(u"basliq"_s).toString() == u"Çat var"_s)
                mine = v.toObject();
        QVERIFY2(!mine.isEmpty(), "the report is on the server");
        const auto report = admin("GET", "/reports/" + QByteArray::number(mine.value(u"id"_s).toInt()));
        // Accepts the report either nested under "report" or as the whole answer.
        const QJsonObject r
            = report.json.contains(u"report"_s) ? report.json.value(u"report"_s).toObject() : report.json;
        QCOMPARE(r.value(u"initiator"_s).toString(), u"Rovan Dalbeyov"_s);
        QCOMPARE(r.value(u"section"_s).toString(), u"PORTAL"_s);
        QCOMPARE(r.value(u"area"_s).toString(), u"1p"_s);
        QCOMPARE(r.value(u"persons"_s).toArray().size(), 1);
        const QJsonValue person = r.value(u"persons"_s).toArray().first();
        QCOMPARE(
            person.isObject() ? person.toObject().value(u"name"_s).toString() : person.toString(), u"Orkan Tesmirov"_s);
        // Filed by id: the worker, the catalogue's section and its under-section.
        QCOMPARE(r.value(u"personRefs"_s).toArray().first().toObject().value(u"workerId"_s).toInt(), orkan);
        QCOMPARE(r.value(u"sectionId"_s).toInt(), portal.toInt());
        // The under-section's id was not kept at creation, so this checks presence: a missing
        // value would read as 0.
        QVERIFY(r.value(u"areaId"_s).toInt() > 0);

        // On the report page the assigned person is chosen from the workers and goes as that worker.
        ReportsClient reports(*ProjectNetworkManager::instance().client(),
            [] { return ProjectNetworkManager::instance().session()->token(); });
        auto *page = new ReportDetailPage(reports, mine.value(u"id"_s).toInt(), true);
        nav->push(page);
        auto &c = page->controller();
        // The report must have loaded before it can be accepted.
        QTRY_COMPARE(c.loading(), Loading::DONE);
        QTest::mouseClick(page->findChild<QPushButton *>(u"acceptButton"_s), Qt::LeftButton);
        QTRY_COMPARE(c.report().state, ReportState::Accepted);
        auto *responsible = page->findChild<QLineEdit *>(u"responsiblePersonLineEdit"_s);
        QVERIFY(responsible->completer());
        QTRY_COMPARE(responsible->completer()->model()->rowCount(), 2); // Aqil and Orkan; Rovan is hidden
        TestUtil::typeText(responsible, u"Aqil Vemsurov"_s);
        // Polled before the click, because a disabled button ignores it.
        QTRY_VERIFY(page->findChild<QPushButton *>(u"saveOfficeButton"_s)->isEnabled());
        QTest::mouseClick(page->findChild<QPushButton *>(u"saveOfficeButton"_s), Qt::LeftButton);
        QTRY_COMPARE(c.report().office.responsiblePerson, u"Aqil Vemsurov"_s);
        // Read from the server again, so the check does not rest on the page's own copy.
        const QJsonObject saved = admin("GET", "/reports/" + QByteArray::number(mine.value(u"id"_s).toInt())).json;
        QCOMPARE(saved.value(u"responsiblePerson"_s).toString(), u"Aqil Vemsurov"_s);
        QVERIFY(saved.value(u"responsibleWorkerId"_s).toInt() > 0);
        // The client holds the id as text and the server sends a number, hence the conversion.
        QCOMPARE(c.report().office.responsibleWorkerId, QString::number(saved.value(u"responsibleWorkerId"_s).toInt()));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNewReportServer)
#include "tst_newreportserver.moc"
