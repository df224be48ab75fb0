// The settings pages signed in through the real ncrdesk-server (SQLite, a
// throw-away database): each page lists the organisation's records, its
// search narrows them, its dialog adds and (from the pencil) changes a record
// and its bin hides one after asking; the profile saves the telephone and a
// new password after the current one; the ordinary user's page logs out.
#include "SettingsTestUtil.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/CorrectiveActionsController.h"
#include "core/settingspages/org/ProfileController.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "support/CatalogueServerProcess.h"
#include "support/CatalogueUi.h"
#include "support/ClientWait.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/settings/CorrectiveScreen.h"
#include "ui/settings/CustomerTextAndTextField.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"
#include "ui/users/UserPage.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SettingsTestUtil;

namespace {
// Drives the settings pages as a user would and checks the outcome both in their tables and by
// direct requests to a local server process. Each test starts with a fresh server, a fresh
// registry and the administrator signed in, then adds the sections and workers it needs before
// opening a page, so the page loads them. Client actions are followed by settle(), which waits for
// pending requests, and by polled comparisons, since tables refresh asynchronously. Direct
// requests carry their own token and leave the client's session alone; signInAs() is what replaces
// that session.
const QString kNewPassword = u"Yeni#Sifre2027"_s;

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
} // namespace

// The private helpers contain QVERIFY, which on failure returns from the helper alone. The test is
// marked as failed but its body runs on, so callers still check the state they depend on.
class TestSettingsServer : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<CatalogueServerProcess> server;
    std::unique_ptr<CatalogueUi::Window> window;
    // Belongs to the direct requests, so they keep administrator rights after a test signs the
    // client in as the ordinary user.
    QByteArray adminToken;

    // Waits up to 15 seconds for the client's requests. It covers the network part; a table may
    // still need a moment to show the result, which is why polled comparisons follow.
    void settle()
    {
        QVERIFY2(ClientWait::settled(ProjectNetworkManager::instance().client(), 15000), "a request is still pending");
    }

    // Signs in through the server as `mail` and starts the run's session with its answer.
    bool signInAs(const QString &mail, const QString &password)
    {
        // Any status other than 200 returns before the session is touched, so a failed sign-in
        // leaves the earlier session in place.
        const ServerSignIn::Answer a = ServerSignIn::signIn(server->port(), mail, password);
        if (a.status != 200)
            return false;
        // The account's status and name are taken from the server's answer, so pages see the same
        // person the server does. A second call within a test replaces the administrator's session
        // with the user's.
        ProjectNetworkManager::instance().session()->begin(
            a.token(), mail, a.json.value(u"status"_s).toInt(), {}, a.json.value(u"name"_s).toString());
        return true;
    }

    // With an empty body neither a content type nor data is sent, as GET needs. The path is given
    // without its "/brenmor" prefix.
    ServerSignIn::Answer admin(const QByteArray &method, const QByteArray &path, const QJsonObject &body = {})
    {
        return ServerSignIn::request(server->port(), method, "/brenmor" + path, adminToken,
            body.isEmpty() ? QByteArray() : QByteArray("application/json"), body.isEmpty() ? QByteArray() : json(body));
    }

    // A section of the catalogue, added through the server; its id.
    QString addSection(const QString &name)
    {
        // This request is form-encoded, unlike the JSON ones, so the name is percent-encoded to
        // carry letters such as İ and Ə and any "&" intact.
        const auto a = ServerSignIn::request(server->port(), "POST", "/brenmor/section/save", adminToken,
            "application/x-www-form-urlencoded", "name=" + QUrl::toPercentEncoding(name) + "&status=0");
        return a.json.value(u"id"_s).toString();
    }

    // Pushes a new page and waits for its first load. The page is returned even when that wait
    // fails, so tests check isLive() before relying on its data.
    template <typename Page> Page *openPage()
    {
        auto *page = new Page;
        window->nav->push(page);
        settle();
        return page;
    }

    // Reads the texts as displayed, top to bottom. Callers use value(row) on the result, which
    // gives an empty string for a row that has not arrived yet, so polling can go on without an
    // out-of-range access.
    static QStringList column(SettingsPage *page, int c)
    {
        QStringList out;
        const QAbstractItemModel *m = page->table()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    // Clears the field first, so the text replaces what a dialog was filled with instead of being
    // added to it. Typing then sends real key events, which setText() would not.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        edit->del();
        TestUtil::typeText(edit, text);
    }

    // Presses the bin of `row` and answers the question with "Sil".
    void hideRow(SettingsPage *page, int row)
    {
        // The row is an index into the table as shown, so under an active search it counts the
        // matches and not all records.
        QToolButton *bin = page->table()->binButton(row);
        QVERIFY(bin);
        bin->click();
        // The question appears after the click, so it is polled before its text is read. Callers
        // then check the row count, which catches a record that was not hidden.
        QTRY_VERIFY(page->openQuestion() && page->openQuestion()->isVisible());
        QVERIFY(page->openQuestion()->findChild<QLabel *>(u"dialogTextLabel"_s)->text().contains(u"silinsin"_s));
        QVERIFY(pressAndWaitClosed(page->openQuestion(), u"Sil"_s));
        settle();
    }

    // Presses the save button of the open dialog; true when it closed.
    bool save(SettingsPage *page, const QString &text)
    {
        // A missing dialog or button also gives false. A test that expects a refusal therefore
        // checks the error label too, to tell the two apart.
        SettingsDialog *d = page->openDialog();
        if (!d || !button(d, text))
            return false;
        // The dialog may be deleted when it closes. QPointer turns null then, so the wait below
        // handles both a deleted and a merely hidden dialog.
        QPointer<SettingsDialog> guard(d);
        button(d, text)->click();
        settle();
        // A refused save keeps the dialog open, so this returns false only after the full five
        // seconds.
        return QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); }, 5000);
    }

private Q_SLOTS:
    void init()
    {
        // The sample users with an empty organisation, which each test builds.
        server = std::make_unique<CatalogueServerProcess>(QString(), QStringList { u"--sample-users"_s });
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        TestEnv::freshRegistry();
        // The address is known once the server has started, and it has to be set before the first
        // page sends a request.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        adminToken = ServerSignIn::adminToken(server->port());
        QVERIFY(!adminToken.isEmpty());
        // Every test begins as the administrator; those about the ordinary user sign in again
        // themselves.
        QVERIFY(signInAs(ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword));
        window = std::make_unique<CatalogueUi::Window>(QSize(1100, 800));
        window->nav->clearAndShow(new QWidget);
        QVERIFY(window->show());
    }
    // The window goes first so that its pages are destroyed while controllers and network manager
    // exist. The server goes last, after the client that talks to it.
    void cleanup()
    {
        window.reset();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    void underSectionsAddChangeSearchHide()
    {
        // Added before the page opens, so that the section is among the choices loaded for the
        // drop-down.
        const QString sectionId = addSection(u"SİPRAL"_s);
        QVERIFY(!sectionId.isEmpty());
        auto *page = openPage<UnderSectionScreen>();
        QVERIFY(page->isLive());
        // Counts are relative to this baseline, and a new record is expected as the last row, at
        // index "before". With 0 rows at first, the new one is row 0 and the count becomes 1.
        const int before = page->table()->model()->rowCount();
        QCOMPARE(headers(page->table()->model()), (QStringList { u"No"_s, u"Ad"_s, u"Üst Bölmə"_s, u" "_s }));

        SettingsDialog *d = openByAddButton(page);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), u"Yeni bölmə əlavə et"_s);
        type(field(d, u"Ad:"_s), u"Boru sexi"_s);
        QVERIFY(choose(d->findChild<QComboBox *>(u"upperSectionDropDown"_s), u"SİPRAL"_s));
        QVERIFY(save(page, u"Əlavə et"_s));
        QTRY_COMPARE(page->table()->model()->rowCount(), before + 1);
        // mid(1, 2) skips the running number in column 0 and compares the name and its upper
        // section.
        QCOMPARE(rowTexts(page->table()->model(), before).mid(1, 2), (QStringList { u"Boru sexi"_s, u"SİPRAL"_s }));
        // The name field starts empty for the next one.
        d = openByAddButton(page);
        QVERIFY(field(d, u"Ad:"_s)->text().isEmpty());
        QVERIFY(pressAndWaitClosed(d, u"Ləğv et"_s));

        // The pencil opens the dialog filled in; "Dəyiş" saves.
        page->table()->pencilButton(before)->click();
        QTRY_VERIFY(page->openDialog() && page->openDialog()->isVisible());
        QCOMPARE(field(page->openDialog(), u"Ad:"_s)->text(), u"Boru sexi"_s);
        type(field(page->openDialog(), u"Ad:"_s), u"Boru sexi 2"_s);
        QVERIFY(save(page, u"Dəyiş"_s));
        // The row keeps its place after a rename, so the same index is read again.
        QTRY_COMPARE(column(page, 1).value(before), u"Boru sexi 2"_s);

        // A blank name is refused: the dialog stays with the server's reason.
        d = openByAddButton(page);
        QVERIFY(!save(page, u"Əlavə et"_s));
        // Shows that the save was refused and did not just fail to find its button.
        QVERIFY(d->errorLabel()->isVisible());
        QVERIFY(!d->errorLabel()->text().isEmpty());
        QVERIFY(pressAndWaitClosed(d, u"Ləğv et"_s));
        // The refused record must not have reached the table: one successful add is still all
        // there is.
        QCOMPARE(page->table()->model()->rowCount(), before + 1);

        // Search narrows (Azerbaijani folding), numbering from 1.
        TestUtil::typeText(page->searchField(), u"BORU"_s);
        QTRY_COMPARE(page->table()->model()->rowCount(), 1);
        // The number is 1 whatever the row's number was in the full list, because the shown rows
        // are counted.
        QCOMPARE(rowTexts(page->table()->model(), 0).mid(0, 2), (QStringList { u"1"_s, u"Boru sexi 2"_s }));

        hideRow(page, 0);
        // The search is still active and its one match is gone, so the table is empty even if
        // other under-sections exist.
        QTRY_COMPARE(page->table()->model()->rowCount(), 0);
        // Asks the server for hidden records, as the page no longer lists this one. The answer is
        // a bare array, hence document() and not json.
        const QJsonArray hidden = admin("GET", "/under-sections?hidden=1").document().array();
        // Stays false both when the record is missing and when it is present but not marked
        // hidden.
        bool found = false;
        for (const QJsonValue &v : hidden)
            if (v.toObject().value(u"name"_s).toString() == u"Boru sexi 2"_s)
                found = v.toObject().value(u"hidden"_s).toBool();
        QVERIFY2(found, "the under-section is kept, hidden");
    }

    // Takes one worker through adding, a refused duplicate, a change of surname, searching and
    // hiding. The section is created first because the dialog offers it as a choice.
    void workersAddChangeSearchHide()
    {
        addSection(u"PORTAL"_s);
        auto *page = openPage<WorkerScreen>();
        QVERIFY(page->isLive());
        const int before = page->table()->model()->rowCount();

        SettingsDialog *d = openByAddButton(page);
        QVERIFY(d);
        type(field(d, u"Ad:"_s), u"Səbinə"_s);
        type(field(d, u"Soyad:"_s), u"Əliyeva"_s);
        type(field(d, u"Telefon:"_s), u"+994 50 111 22 33"_s);
        // This label has no colon, unlike its neighbours, and field() compares the whole text; a
        // different spelling would give a null pointer.
        type(field(d, u"Mail"_s), u"sebine@plant.az"_s);
        QVERIFY(choose(d->findChild<QComboBox *>(u"sectionDropDown"_s), u"PORTAL"_s));
        auto *position = d->findChild<QComboBox *>(u"positionDropDown"_s);
        // The position is typed, not picked, so the combo box must be editable: lineEdit() is null
        // on one that is not.
        type(position->lineEdit(), u"Laborant"_s);
        QVERIFY(save(page, u"Əlavə et"_s));
        QTRY_COMPARE(page->table()->model()->rowCount(), before + 1);
        // The name and surname fields appear joined in the first column, followed by position,
        // telephone, mail and section.
        QCOMPARE(rowTexts(page->table()->model(), before).mid(0, 5),
            (QStringList {
                u"Səbinə Əliyeva"_s, u"Laborant"_s, u"+994 50 111 22 33"_s, u"sebine@plant.az"_s, u"PORTAL"_s }));

        // The same mail again is refused with the server's reason; nothing is added.
        d = openByAddButton(page);
        // The name differs from the first worker's, so the mail is what the two records share in
        // full.
        type(field(d, u"Ad:"_s), u"İkinci"_s);
        type(field(d, u"Soyad:"_s), u"Əliyeva"_s);
        type(field(d, u"Mail"_s), u"sebine@plant.az"_s);
        QVERIFY(!save(page, u"Əlavə et"_s));
        QVERIFY(d->errorLabel()->isVisible());
        QVERIFY(pressAndWaitClosed(d, u"Ləğv et"_s));
        QCOMPARE(page->table()->model()->rowCount(), before + 1);

        // Pencil: the dialog shows the worker; "Dəyiş" saves a new surname.
        page->table()->pencilButton(before)->click();
        QTRY_VERIFY(page->openDialog() && page->openDialog()->isVisible());
        d = page->openDialog();
        QCOMPARE(field(d, u"Ad:"_s)->text(), u"Səbinə"_s);
        QCOMPARE(field(d, u"Mail"_s)->text(), u"sebine@plant.az"_s);
        // The freely typed position must come back as the current entry when the worker is opened
        // again.
        QCOMPARE(d->findChild<QComboBox *>(u"positionDropDown"_s)->currentText(), u"Laborant"_s);
        // Only the surname is replaced; the table must show it with the unchanged first name.
        type(field(d, u"Soyad:"_s), u"Məmmədova"_s);
        QVERIFY(save(page, u"Dəyiş"_s));
        QTRY_COMPARE(column(page, 0).value(before), u"Səbinə Məmmədova"_s);

        TestUtil::typeText(page->searchField(), u"SƏBİNƏ"_s);
        QTRY_COMPARE(column(page, 0), QStringList { u"Səbinə Məmmədova"_s });
        hideRow(page, 0);
        QTRY_COMPARE(page->table()->model()->rowCount(), 0);
        // With the search cleared the count is back at the baseline, which proves the worker is
        // gone and not just filtered out.
        page->searchField()->clear();
        QTRY_COMPARE(page->table()->model()->rowCount(), before);
    }

    // Adds, renames and hides a kind without a search, so the same index "before" serves for the
    // pencil, the renamed row and the bin.
    void correctiveKindsAddRenameHide()
    {
        auto *page = openPage<CorrectiveScreen>();
        QVERIFY(page->isLive());
        const int before = page->table()->model()->rowCount();
        SettingsDialog *d = openByAddButton(page);
        type(field(d, u"Ad:"_s), u"Yenidən emal"_s);
        QVERIFY(save(page, u"Əlavə et"_s));
        QTRY_COMPARE(page->table()->model()->rowCount(), before + 1);
        page->table()->pencilButton(before)->click();
        QTRY_VERIFY(page->openDialog() && page->openDialog()->isVisible());
        // Comparing the whole list also proves that the add button "Əlavə et" is absent when an
        // existing record is opened.
        QCOMPARE(buttonTexts(page->openDialog()), (QStringList { u"Dəyiş"_s, u"Ləğv et"_s }));
        QCOMPARE(field(page->openDialog(), u"Ad:"_s)->text(), u"Yenidən emal"_s);
        type(field(page->openDialog(), u"Ad:"_s), u"Təkrar emal"_s);
        QVERIFY(save(page, u"Dəyiş"_s));
        QTRY_COMPARE(column(page, 1).value(before), u"Təkrar emal"_s);
        hideRow(page, before);
        QTRY_COMPARE(page->table()->model()->rowCount(), before);
    }

    // Gives a worker an account, narrows its vision and removes it again. The server's sign-in
    // answer, 200 after adding and 401 after removal, shows that the table's changes really take
    // effect.
    void permissionsGiveChangeAndRemoveAnAccount()
    {
        const QString sectionId = addSection(u"KAPLAMA"_s);
        // The dialog picks its person from the workers, so one must exist before the page loads.
        // The position given here later appears in the account's row.
        const auto worker = admin("POST", "/workers",
            { { u"name"_s, u"Orkan"_s }, { u"surname"_s, u"Tesmirov"_s }, { u"position"_s, u"Usta"_s },
                { u"mail"_s, u"orkan@plant.az"_s }, { u"sectionId"_s, sectionId.toInt() } });
        QCOMPARE(worker.status, 201);
        auto *page = openPage<PermisssionPage>();
        QVERIFY(page->isLive());
        const int before = page->table()->model()->rowCount();
        // The sample administrator's own row names a person, never shows a password.
        QVERIFY(before >= 1);
        // Column 3 stands for the password and must contain dots.
        QVERIFY(column(page, 3).first().contains(u"•"_s));

        SettingsDialog *d = openByAddButton(page);
        QVERIFY(choose(d->findChild<QComboBox *>(u"userDropDown"_s), u"Orkan Tesmirov"_s));
        QVERIFY(choose(d->findChild<QComboBox *>(u"statusDropDown"_s), u"Istifadeci"_s));
        QVERIFY(choose(d->findChild<QComboBox *>(u"visionDropDown"_s), u"Yalniz bolme"_s));
        type(field(d, u"Username:"_s), u"orkan@plant.az"_s);
        type(field(d, u"Şifrə:"_s), kNewPassword);
        // displayText() is what the field paints, so each of the 14 characters must appear as one
        // dot while text() still holds the password.
        QCOMPARE(field(d, u"Şifrə:"_s)->displayText(), QString(kNewPassword.size(), u'•'));
        QVERIFY(save(page, u"Əlavə et"_s));
        QTRY_COMPARE(page->table()->model()->rowCount(), before + 1);
        // The new row's password column is compared with that of the first row, so both accounts
        // must show the same mask. The position "Usta" comes from the worker, as the dialog was
        // not given one.
        QCOMPARE(rowTexts(page->table()->model(), before).mid(0, 6),
            (QStringList { u"Orkan Tesmirov"_s, u"Usta"_s, u"orkan@plant.az"_s, column(page, 3).first(),
                u"Istifadeci"_s, u"Yalniz bolme"_s }));
        // Asks the server directly, which leaves the administrator's client session in place for
        // the steps below.
        QCOMPARE(ServerSignIn::signIn(server->port(), u"orkan@plant.az"_s, kNewPassword).status, 200);

        // The pencil: the account's choices shown, the password field empty; "Hec biri" saved.
        page->table()->pencilButton(before)->click();
        QTRY_VERIFY(page->openDialog() && page->openDialog()->isVisible());
        d = page->openDialog();
        QCOMPARE(d->findChild<QComboBox *>(u"visionDropDown"_s)->currentText(), u"Yalniz bolme"_s);
        QCOMPARE(field(d, u"Username:"_s)->text(), u"orkan@plant.az"_s);
        // The stored password is not put into the dialog. The save below goes through with this
        // field left empty.
        QVERIFY(field(d, u"Şifrə:"_s)->text().isEmpty());
        QVERIFY(choose(d->findChild<QComboBox *>(u"visionDropDown"_s), u"Hec biri"_s));
        QVERIFY(save(page, u"Dəyiş"_s));
        QTRY_COMPARE(column(page, 5).value(before), u"Hec biri"_s);

        // Removing the permission: that account no longer signs in.
        hideRow(page, before);
        QTRY_COMPARE(page->table()->model()->rowCount(), before);
        // The same mail and password gave 200 above, so the refusal comes from removing the
        // account.
        QCOMPARE(ServerSignIn::signIn(server->port(), u"orkan@plant.az"_s, kNewPassword).status, 401);
    }

    // Ties the sample user to a worker, then changes the telephone and the password through the
    // profile page. Each change is confirmed by asking the server as that user.
    void profileSavesPhoneAndPasswordAfterTheCurrentOne()
    {
        // The sample user is the worker Semir Torqalov.
        const auto worker = admin("POST", "/workers",
            { { u"name"_s, u"Semir"_s }, { u"surname"_s, u"Torqalov"_s }, { u"position"_s, u"Mühəndis"_s } });
        QCOMPARE(worker.status, 201);
        QString accountId;
        // The account's id is not known in advance, so it is found by mail. Without a match it
        // stays empty and the check below stops the test before a malformed path is used.
        for (const QJsonValue &v : admin("GET", "/accounts").document().array())
            if (v.toObject().value(u"mail"_s).toString() == ServerSignIn::kUserMail)
                accountId = QString::number(v.toObject().value(u"id"_s).toInt());
        QVERIFY(!accountId.isEmpty());
        QCOMPARE(admin("PATCH", "/accounts/" + accountId.toLatin1(), { { u"workerId"_s, worker.json.value(u"id"_s) } })
                     .status,
            200);
        // Must follow the change above: the session takes its name from the sign-in answer, which
        // now carries the worker's name. It also replaces the administrator's session, so the page
        // opens as this user.
        QVERIFY(signInAs(ServerSignIn::kUserMail, ServerSignIn::kSamplePassword));
        QCOMPARE(ProjectNetworkManager::instance().session()->name(), u"Semir Torqalov"_s);
        auto *page = openPage<ProfilScreen>();
        QVERIFY(page->isLive());
        const auto me = ServerSignIn::request(
            server->port(), "GET", "/brenmor/me", ProjectNetworkManager::instance().session()->token().toLatin1());
        QCOMPARE(me.status, 200);
        QTRY_COMPARE(page->holders()->nameController->text(), u"Semir"_s);
        QCOMPARE(page->holders()->surnameController->text(), u"Torqalov"_s);
        // The first row must show the text its controller holds, which proves the two are
        // connected.
        QCOMPARE(page->findChildren<CustomerTextAndTextField *>().at(0)->lineEdit()->text(), u"Semir"_s);
        QVERIFY(page->holders()->passwordController->text().isEmpty());
        const auto rows = page->findChildren<CustomerTextAndTextField *>();
        // The first name cannot be edited here; the test changes just the telephone and the
        // password.
        QVERIFY(rows.at(0)->lineEdit()->isReadOnly());

        // The password is left empty, so this save goes through without the question for the
        // current one.
        page->holders()->phoneController->setText(u"+994 55 000 00 01"_s);
        page->findChild<CustomerButton *>(u"changeProfileButton"_s)->button()->click();
        settle();
        QTRY_COMPARE(page->statusLabel()->text(), u"Yadda saxlanıldı"_s);
        // A separate read with the user's token proves that the number was stored and not just
        // shown on the page.
        const auto after = ServerSignIn::request(
            server->port(), "GET", "/brenmor/me", ProjectNetworkManager::instance().session()->token().toLatin1());
        QCOMPARE(after.json.value(u"phone"_s).toString(), u"+994 55 000 00 01"_s);

        // A new password: the current one is asked first; a wrong one is refused.
        page->holders()->passwordController->setText(kNewPassword);
        page->findChild<CustomerButton *>(u"changeProfileButton"_s)->button()->click();
        // The change waits for this dialog, and no new password is in force until it is answered
        // correctly.
        QTRY_VERIFY(page->passwordDialog() && page->passwordDialog()->isVisible());
        SettingsDialog *ask = page->passwordDialog();
        type(field(ask, u"Hazırkı şifrə:"_s), u"Yanlis#123"_s);
        button(ask, u"Dəyiş"_s)->click();
        settle();
        QTRY_VERIFY(ask->errorLabel()->isVisible());
        QCOMPARE(ask->errorLabel()->text(), u"Hazırkı şifrə düz deyil"_s);
        // The wrong answer must have changed nothing, so the server still refuses the new
        // password.
        QCOMPARE(ServerSignIn::signIn(server->port(), ServerSignIn::kUserMail, kNewPassword).status, 401);
        // The dialog stayed open after the refusal, so the same pointer is used for the second
        // try; type() first removes the wrong entry.
        type(field(ask, u"Hazırkı şifrə:"_s), ServerSignIn::kSamplePassword);
        button(ask, u"Dəyiş"_s)->click();
        settle();
        QTRY_COMPARE(page->statusLabel()->text(), u"Şifrə dəyişdirildi"_s);
        // The new password must not linger in the form once it has been saved.
        QVERIFY(page->holders()->passwordController->text().isEmpty());
        QCOMPARE(ServerSignIn::signIn(server->port(), ServerSignIn::kUserMail, kNewPassword).status, 200);
        // The session that asked stays signed in.
        QVERIFY(ProjectNetworkManager::instance().session()->isActive());
    }

    // Checks both halves of logging out: the client leaves at once for the sign-in page, and the
    // server stops accepting the old token.
    void userPageLogsOut()
    {
        QVERIFY(signInAs(ServerSignIn::kUserMail, ServerSignIn::kSamplePassword));
        // Copied before logging out, because the session is ended by the click and the token is
        // needed for the last check.
        const QByteArray token = ProjectNetworkManager::instance().session()->token().toLatin1();
        bool signInShown = false;
        Routes routes;
        // A plain widget takes the place of the sign-in page, and the flag records that the route
        // was built. The lambda refers to a local variable, so it must not be called after this
        // test returns.
        routes.set(Route::SignIn, [&signInShown] {
            signInShown = true;
            auto *w = new QWidget;
            w->setObjectName(u"signInStandIn"_s);
            return w;
        });
        // Has to be set before the click, as logging out navigates by this route.
        window->nav->setRoutes(std::move(routes));
        auto *page = new UserPage;
        window->nav->clearAndShow(page);
        settle();
        QVERIFY(page->logoutButton()->isVisible());
        QVERIFY(page->profileButton()->isVisible());
        QCOMPARE(page->logoutButton()->accessibleName(), u"Çıxış"_s);
        page->logoutButton()->click();
        // Checked without polling: the navigation and the end of the local session happen within
        // the click itself.
        QVERIFY(signInShown);
        QVERIFY(!ProjectNetworkManager::instance().session()->isActive());
        // Lets the requests started by logging out finish before the server is asked about the
        // token.
        settle();
        // The session is over on the server too.
        QTRY_COMPARE(ServerSignIn::request(server->port(), "GET", "/brenmor/me", token).status, 401);
    }
};

// Creates the QApplication and runs the private slots as tests, with init() and cleanup() around
// each. The moc include must stay because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSettingsServer)
#include "tst_settingsserver.moc"
