// The organisation from nothing, end to end, with the real programs: a fresh
// ncrdesk-server without sample data whose first administrator is made with
// ncrdesk-users. The administrator signs in, adds two under-sections and
// three workers from the settings pages (and themself as a worker), gives two
// of the workers accounts on İcazələr (one seeing its section's reports);
// the ordinary account files reports from the new report form (initiator its
// own name, "Kim" from the workers); the section account sees only the one of
// its section; and the form `ncrdesk --export-report` writes names them all,
// never a sign-in address.
#include "../ui/settings/SettingsTestUtil.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/CatalogueUi.h"
#include "support/ClientWait.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerButton.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/newreport/elements/CustomerCard.h"
#include "ui/newreport/elements/CustomertextFormField.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SettingsTestUtil;

namespace {
const QString kChief = u"chief@plant.az"_s;
const QString kChiefPassword = u"Rehber#2027"_s;
// This sign-in address differs from the mail typed for the same worker on İşçilər. Account and
// worker are tied by the choice in userDropDown, not by matching addresses.
const QString kFiler = u"sebine@plant.az"_s;
const QString kSection = u"aqil@plant.az"_s;
// Shared by both accounts that giveAccount makes, so their later sign-ins must use it too.
const QString kPassword = u"Isci#Parol27"_s;

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Replaces what the field holds: without the select and delete, typing would add to a value the
// dialog had already filled in. The edit must exist, as it is used unchecked.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    edit->del();
    TestUtil::typeText(edit, text);
}
} // namespace

// One long scenario in which each stage needs the data of the one before. QVERIFY and QCOMPARE
// leave the function with a plain return, so they fit the void slot but not the helpers, which
// report failure through a bool, a null page or an empty token that the slot then checks.
class TestOrganisationEndToEnd : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Holds the database and the exported workbook. Members are destroyed in reverse order, so the
    // server declared below is gone before its database file is removed.
    QTemporaryDir dir;
    std::unique_ptr<CatalogueServerProcess> server;
    std::unique_ptr<CatalogueUi::Window> window;

    bool settled() { return ClientWait::settled(ProjectNetworkManager::instance().client(), 15000); }

    // Asks the server directly, outside the client's session, so the token alone decides who is
    // asking; the section account and the administrator can query while the application stays
    // signed in as the filer. The path is given without its prefix: "/reports?state=1" goes out as
    // "/brenmor/reports?state=1". An empty body is sent with no content type.
    ServerSignIn::Answer call(
        const QByteArray &token, const QByteArray &method, const QByteArray &path, const QJsonObject &body = {})
    {
        return ServerSignIn::request(server->port(), method, "/brenmor" + path, token,
            body.isEmpty() ? QByteArray() : QByteArray("application/json"), body.isEmpty() ? QByteArray() : json(body));
    }

    // Signs in through the server and starts the run's session with the answer; the token.
    QByteArray signInAs(const QString &mail, const QString &password)
    {
        // A refused sign-in returns an empty token before the session is touched, so the previous
        // user would still be signed in; callers have to check the result.
        const ServerSignIn::Answer a = ServerSignIn::signIn(server->port(), mail, password);
        if (a.status != 200)
            return {};
        ProjectNetworkManager::instance().session()->end();
        // Status and name are taken from the server's answer, so a later check of the session's
        // name tests what the server knows about the account.
        ProjectNetworkManager::instance().session()->begin(
            a.token(), mail, a.json.value(u"status"_s).toInt(), {}, a.json.value(u"name"_s).toString());
        return a.token().toLatin1();
    }

    template <typename Page> Page *openPage()
    {
        auto *page = new Page;
        window->nav->push(page);
        // Null stands for a page whose requests did not settle, which is why callers test the
        // pointer before isLive().
        return settled() ? page : nullptr;
    }

    bool save(SettingsPage *page, const QString &text)
    {
        // Closing may delete the dialog, so it is held by a QPointer that then turns null. The
        // wait below accepts either a deleted or a hidden dialog; one that stays open for 5
        // seconds counts as a failed save.
        QPointer<SettingsDialog> d = page->openDialog();
        if (!d || !button(d, text))
            return false;
        button(d, text)->click();
        return settled() && QTest::qWaitFor([d] { return !d || !d->isVisible(); }, 5000);
    }

    // The structure is the exact text of a drop-down entry: "KEYFİYYƏT / 1 ULTRASON" puts the
    // worker in an under-section, "KEYFİYYƏT" alone in the section itself. The mail may be empty.
    bool addWorker(
        WorkerScreen *page, const QString &name, const QString &surname, const QString &mail, const QString &structure)
    {
        SettingsDialog *d = openByAddButton(page);
        if (!d)
            return false;
        type(field(d, u"Ad:"_s), name);
        type(field(d, u"Soyad:"_s), surname);
        type(field(d, u"Mail"_s), mail);
        return choose(d->findChild<QComboBox *>(u"sectionDropDown"_s), structure) && save(page, u"Əlavə et"_s);
    }

    bool giveAccount(PermisssionPage *page, const QString &who, const QString &mail, const QString &vision)
    {
        SettingsDialog *d = openByAddButton(page);
        if (!d)
            return false;
        // The chain stops at the first entry that cannot be chosen, so an incomplete account is
        // never saved.
        if (!choose(d->findChild<QComboBox *>(u"userDropDown"_s), who)
            || !choose(d->findChild<QComboBox *>(u"statusDropDown"_s), u"Istifadeci"_s)
            || !choose(d->findChild<QComboBox *>(u"visionDropDown"_s), vision))
            return false;
        type(field(d, u"Username:"_s), mail);
        type(field(d, u"Şifrə:"_s), kPassword);
        return save(page, u"Əlavə et"_s);
    }

    // Fills in and sends the new report form; true once the server took it.
    bool file(const QString &title, const QString &person, int sectionIndex)
    {
        auto *form = new NewDiscrepancy;
        window->nav->push(form);
        if (!settled())
            return false;
        auto *section = form->findChild<QComboBox *>(u"sectionComboBox"_s);
        section->setCurrentIndex(sectionIndex);
        // setCurrentIndex does not emit activated, which Qt sends only when a user picks an entry.
        // It is emitted by hand so that the form reacts as it would to a real choice.
        Q_EMIT section->activated(sectionIndex);
        QTest::mouseClick(form->findChild<QToolButton *>(u"addPersonButton"_s), Qt::LeftButton);
        AddPersonDialog *picker = nullptr;
        // The lambda looks the picker up again on each try and stores it, as the dialog may not
        // exist right after the click.
        if (!QTest::qWaitFor([&] { return (picker = form->findChild<AddPersonDialog *>()) && picker->isVisible(); }))
            return false;
        TestUtil::typeText(picker->findChild<QLineEdit *>(), person);
        // The typed name has to narrow the list to exactly one row; otherwise choose(0) could pick
        // another worker. "Orkan" matches one of the four.
        if (picker->personList()->model()->rowCount() != 1)
            return false;
        picker->choose(0);
        TestUtil::typeText(form->findChild<CustomertextFormField *>(u"titleField"_s)->editor(), title);
        TestUtil::typeText(form->findChild<CustomertextFormField *>(u"descriptionField"_s)->editor(), u"Ölçmə"_s);
        QTest::mouseClick(form->findChild<CustomerButton *>(u"sendButton"_s)->button(), Qt::LeftButton);
        auto *status = form->findChild<QLabel *>(u"sendStatus"_s);
        // The result is read before the pop below, since the form and its label may not outlive
        // it.
        const bool sent = QTest::qWaitFor(
            [&] { return status->isVisibleTo(form) && status->text().startsWith(u"Göndərildi."_s); }, 20000);
        window->nav->pop();
        return sent;
    }

    static QStringList titles(const ServerSignIn::Answer &page)
    {
        QStringList out;
        for (const QJsonValue &v : page.json.value(u"items"_s).toArray())
            out << v.toObject().value(u"basliq"_s).toString();
        // Sorting makes the comparison independent of the server's order, so expected lists must
        // be written sorted: "Portal xətası" comes before "Ultrasəs xətası" although it is filed
        // second.
        out.sort();
        return out;
    }

    static QString personName(const QJsonValue &v)
    {
        // Takes a person given either as an object with a name or as a plain string. A missing
        // person gives an empty string, which fails the comparison.
        return v.isObject() ? v.toObject().value(u"name"_s).toString() : v.toString();
    }

private Q_SLOTS:
    void organisationFromNothing()
    {
        // The first administrator, made with the users tool on a database of no one.
        const QString database = u"sqlite:"_s + dir.filePath(u"organisation.sqlite"_s);
        QProcess tool;
        tool.start(QStringLiteral(NCR_BINARY_DIR "/tools/users/ncrdesk-users"),
            { u"--database"_s, database, u"add"_s, u"--mail"_s, kChief, u"--status"_s, u"1"_s });
        QVERIFY(tool.waitForStarted());
        // The password goes in through standard input, not the command line. The newline ends it,
        // and closing the channel tells the tool that no more input follows.
        tool.write(kChiefPassword.toUtf8() + '\n');
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // Opens the same database file, after the tool has finished with it.
        server = std::make_unique<CatalogueServerProcess>(database);
        QVERIFY2(server->start(), qPrintable(server->errorString()));

        TestEnv::freshRegistry();
        // Set before any page opens, so the application's requests reach the server just started.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        LocalReports::resetForTests();
        window = std::make_unique<CatalogueUi::Window>(QSize(1100, 800));
        window->nav->clearAndShow(new QWidget);
        QVERIFY(window->show());
        QByteArray chief = signInAs(kChief, kChiefPassword);
        QVERIFY(!chief.isEmpty());
        // The upper sections are posted directly and must exist before the under-section dialog
        // offers them. The names need percent-encoding in a form body: İ, for example, becomes
        // %C4%B0.
        for (const QString &name : { u"KEYFİYYƏT"_s, u"PORTAL"_s })
            QCOMPARE(ServerSignIn::request(server->port(), "POST", "/brenmor/section/save", chief,
                         "application/x-www-form-urlencoded", "name=" + QUrl::toPercentEncoding(name) + "&status=0")
                         .status,
                201);

        // Two under-sections from "Alt bölmə".
        auto *under = openPage<UnderSectionScreen>();
        QVERIFY(under && under->isLive());
        const std::pair<QString, QString> unders[] = { { u"1 ULTRASON"_s, u"KEYFİYYƏT"_s }, { u"1p"_s, u"PORTAL"_s } };
        for (const auto &[name, upper] : unders) {
            SettingsDialog *d = openByAddButton(under);
            QVERIFY(d);
            type(field(d, u"Ad:"_s), name);
            QVERIFY(choose(d->findChild<QComboBox *>(u"upperSectionDropDown"_s), upper));
            QVERIFY(save(under, u"Əlavə et"_s));
        }
        // The dialog can close before the table has its new rows, so the count is retried.
        QTRY_COMPARE(under->table()->model()->rowCount(), 2);
        window->nav->pop();

        // Three workers from "İşçilər", and the administrator as a worker too.
        auto *workers = openPage<WorkerScreen>();
        QVERIFY(workers && workers->isLive());
        QVERIFY(
            addWorker(workers, u"Səbinə"_s, u"Əliyeva"_s, u"sebine.eliyeva@plant.az"_s, u"KEYFİYYƏT / 1 ULTRASON"_s));
        // Placed in the section itself, not in an under-section; this worker's account is later
        // expected to see the report filed under the first section.
        QVERIFY(addWorker(workers, u"Aqil"_s, u"Vemsurov"_s, QString(), u"KEYFİYYƏT"_s));
        QVERIFY(addWorker(workers, u"Orkan"_s, u"Tesmirov"_s, QString(), u"PORTAL / 1p"_s));
        QVERIFY(addWorker(workers, u"Rəhbər"_s, u"Nəsibov"_s, QString(), u"KEYFİYYƏT"_s));
        QTRY_COMPARE(workers->table()->model()->rowCount(), 4);
        window->nav->pop();

        // İcazələr: the administrator's own account is linked to their worker; two workers get accounts.
        auto *permissions = openPage<PermisssionPage>();
        QVERIFY(permissions && permissions->isLive());
        // The only row is the account made with the users tool, so pencil button 0 is certain to
        // edit the administrator's.
        QTRY_COMPARE(permissions->table()->model()->rowCount(), 1);
        permissions->table()->pencilButton(0)->click();
        QTRY_VERIFY(permissions->openDialog() && permissions->openDialog()->isVisible());
        QVERIFY(choose(permissions->openDialog()->findChild<QComboBox *>(u"userDropDown"_s), u"Rəhbər Nəsibov"_s));
        QVERIFY(save(permissions, u"Dəyiş"_s));
        QVERIFY(giveAccount(permissions, u"Səbinə Əliyeva"_s, kFiler, u"Hec biri"_s));
        QVERIFY(giveAccount(permissions, u"Aqil Vemsurov"_s, kSection, u"Yalniz bolme"_s));
        // The administrator's account plus the two just added.
        QTRY_COMPARE(permissions->table()->model()->rowCount(), 3);
        QCOMPARE(rowTexts(permissions->table()->model(), 0).first(), u"Rəhbər Nəsibov"_s);
        // Clears the administrator's pages away before the session passes to another account.
        window->nav->clearAndShow(new QWidget);

        // The ordinary account files two reports: its own name as the initiator, "Kim" from the workers.
        QVERIFY(!signInAs(kFiler, kPassword).isEmpty());
        // Only an address was typed for this account, so the name can come only from the linked
        // worker.
        QCOMPARE(ProjectNetworkManager::instance().session()->name(), u"Səbinə Əliyeva"_s);
        {
            // Opened just to read the initiator card and popped unsent; file() makes a form of its
            // own.
            auto *form = new NewDiscrepancy;
            window->nav->push(form);
            QVERIFY(settled());
            QCOMPARE(form->findChild<CustomerCard *>(u"initiatorCard"_s)->valueLabel()->text(), u"Səbinə Əliyeva"_s);
            window->nav->pop();
        }
        // The persons are crossed with the sections on purpose of the check below: Orkan belongs
        // to PORTAL but is named in the first section's report, while Aqil, whose account is the
        // section one, is named in PORTAL's. What that account sees must therefore follow the
        // report's section, not the person named.
        QVERIFY(file(u"Ultrasəs xətası"_s, u"Orkan"_s, 0));
        QVERIFY(file(u"Portal xətası"_s, u"Aqil"_s, 1));
        QTRY_COMPARE(LocalReports::instance().outbox().count(), 0);

        // The section account sees the report of its section only; the office sees both.
        const QByteArray section = ServerSignIn::signIn(server->port(), kSection, kPassword).token().toLatin1();
        QVERIFY(!section.isEmpty());
        QCOMPARE(titles(call(section, "GET", "/reports?state=1")), QStringList { u"Ultrasəs xətası"_s });
        chief = ServerSignIn::signIn(server->port(), kChief, kChiefPassword).token().toLatin1();
        // The same account made by the tool now answers with the name of the worker linked to it
        // on İcazələr.
        QCOMPARE(ServerSignIn::signIn(server->port(), kChief, kChiefPassword).json.value(u"name"_s).toString(),
            u"Rəhbər Nəsibov"_s);
        const auto office = call(chief, "GET", "/reports?state=1");
        QCOMPARE(titles(office), (QStringList { u"Portal xətası"_s, u"Ultrasəs xətası"_s }));
        qint64 id = 0;
        for (const QJsonValue &v : office.json.value(u"items"_s).toArray())
            if (v.toObject().value(u"basliq"_s).toString() == u"Ultrasəs xətası"_s) {
                id = v.toObject().value(u"id"_s).toInteger();
                QCOMPARE(v.toObject().value(u"gonderen"_s).toString(), u"Səbinə Əliyeva"_s);
            }
        // The id stays 0 if the loop met no matching title, so this also guards the requests and
        // the export that use it.
        QVERIFY(id > 0);
        const auto filed = call(chief, "GET", "/reports/" + QByteArray::number(id));
        QCOMPARE(filed.json.value(u"initiator"_s).toString(), u"Səbinə Əliyeva"_s);
        QCOMPARE(personName(filed.json.value(u"persons"_s).toArray().first()), u"Orkan Tesmirov"_s);
        // The version sent is the one just read with the report. The acceptance comes before the
        // export, whose cell C9 is expected to name the administrator.
        QCOMPARE(call(chief, "POST", "/reports/" + QByteArray::number(id) + "/transitions",
                     { { u"action"_s, u"accept"_s }, { u"version"_s, filed.json.value(u"version"_s) } })
                     .status,
            200);

        // The exported form names them all and no sign-in address.
        const QString workbook = dir.filePath(u"report.xlsx"_s);
        QProcess exporter;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        // The export has to work without an X display. HOME and XDG_CONFIG_HOME point into the
        // test's own directory, which keeps the user's real settings out of the run, and the token
        // is handed over in the environment.
        pe.remove(u"DISPLAY"_s);
        pe.insert(u"HOME"_s, env.dir());
        pe.insert(u"XDG_CONFIG_HOME"_s, env.path(u"config"_s));
        pe.insert(u"NCRDESK_TOKEN"_s, QString::fromLatin1(chief));
        exporter.setProcessEnvironment(pe);
        exporter.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"),
            { u"--export-report"_s, QString::number(id), u"--output"_s, workbook, u"--base-url"_s, server->baseUrl() });
        QVERIFY(exporter.waitForFinished(60000));
        QVERIFY2(exporter.exitCode() == 0, exporter.readAllStandardError().constData());
        QProcess python;
        // Prints each checked cell as its name, a space and its value, then searches every filled
        // cell of the active sheet for an @. Needs python3 at this path with openpyxl installed.
        python.start(u"/usr/bin/python3"_s,
            { u"-c"_s,
                u"import sys, openpyxl\n"
                u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                u"for c in ('B7', 'C9', 'B11', 'C21'): print(c, ws[c].value)\n"
                u"print('ADDRESS' if any('@' in str(v) for row in ws.iter_rows(values_only=True) for v in row"
                u" if v) else 'NO ADDRESS')\n"_s,
                workbook });
        QVERIFY(python.waitForFinished(60000));
        const QString cells = QString::fromUtf8(python.readAllStandardOutput());
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QVERIFY2(cells.contains(u"B7 Səbinə Əliyeva"_s), qPrintable(cells));
        QVERIFY2(cells.contains(u"C9 Rəhbər Nəsibov"_s), qPrintable(cells));
        QVERIFY2(cells.contains(u"B11 Orkan Tesmirov"_s), qPrintable(cells));
        QVERIFY2(cells.contains(u"C21 Səbinə Əliyeva"_s), qPrintable(cells));
        // Must look for the full text: "ADDRESS" alone is part of both possible outputs, while "NO
        // ADDRESS" is printed only when no cell holds an @.
        QVERIFY2(cells.contains(u"NO ADDRESS"_s), qPrintable(cells));
    }

    // Runs even when the test has failed. The pages go first, while the singletons they use are
    // still in place, and the server goes last, after its clients.
    void cleanupTestCase()
    {
        window.reset();
        LocalReports::resetForTests();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }
};

QTEST_MAIN(TestOrganisationEndToEnd)
#include "tst_organisationendtoend.moc"
