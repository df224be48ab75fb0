// Sign-in end to end against the real ncrdesk-server (throw-away database with
// the sample users): the administrator signs in through the server, changes a
// catalogue, logs out and the change is refused afterwards; a session ended
// on the server mid-way brings the sign-in screen and keeps the typed text; a
// stopped server keeps the text too, and the directory file still signs in.
#include "app/MyApp.h"
#include "core/catalogue/RaisedController.h"
#include "core/log/Console.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "core/settings/DataFolder.h"
#include "core/signin/LoginScreenController.h"
#include "support/CatalogueServerProcess.h"
#include "support/ClientWait.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/admin/AdminPage.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginPageForm.h"
#include "ui/users/UserPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Gives null for a null page or one without a chooser. The search starts at the chooser's shown
// content, not at the page, so a form outside that content is not picked up.
LoginPageForm *shownForm(QWidget *page)
{
    auto *chooser = page ? page->findChild<ResponsiveLayout::Chooser *>() : nullptr;
    return chooser ? chooser->shownContent()->findChild<LoginPageForm *>() : nullptr;
}

// A hidden label reads as an empty string whatever text it still holds, so an empty result means
// that nothing is shown. The page must have a shown form, as there is no null check here.
QString formMessage(QWidget *page)
{
    auto *label = shownForm(page)->findChild<QLabel *>(u"signInMessageLabel"_s);
    return label->isVisible() ? label->text() : QString();
}

// Both fields are cleared first, so it also works on a form that kept its text. It returns right
// after the click; waiting for the outcome is up to the caller. A failed QVERIFY leaves only this
// helper, not the test that called it.
void fillAndPress(QWidget *page, const QString &mail, const QString &password)
{
    LoginPageForm *form = shownForm(page);
    QVERIFY(form);
    form->emailController()->clear();
    form->passwordController()->clear();
    QTest::keyClicks(form->emailController(), mail);
    QTest::keyClicks(form->passwordController(), password);
    QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
}

// Reads the rows the client's table holds, in the model's order. Compare with serverNames(), which
// asks the server itself.
QStringList names(const CatalogueRegion *region)
{
    QStringList out;
    const auto *m = region->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, CatalogueTableModel::NameColumn).data().toString();
    return out;
}
} // namespace

class TestSignInRealServer : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Declared before the app, so it is destroyed after it should cleanup() not have done so
    // already.
    std::unique_ptr<CatalogueServerProcess> server;
    std::unique_ptr<MyApp> app;

    Navigator *nav() { return app->navigator(); }
    Session &session() { return *ProjectNetworkManager::instance().session(); }
    void settle()
    {
        QVERIFY2(ClientWait::settled(ProjectNetworkManager::instance().client(), 15000), "a request is still pending");
    }
    // The raised-to names on the server, read past the client.
    QStringList serverNames()
    {
        const auto answer = ServerSignIn::request(server->port(), "GET", "/brenmor/raised/all");
        QStringList out;
        for (const QJsonValue &v : QJsonDocument::fromJson(answer.body).array())
            if (v[u"status"_s].toString() == u"0"_s)
                out << v[u"name"_s].toString();
        return out;
    }
    void signInAsAdmin()
    {
        fillAndPress(nav()->top(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AdminPage *>(nav()->top()), 15000);
    }
    RaisedScreen *openRaised()
    {
        auto *screen = new RaisedScreen;
        nav()->push(screen);
        settle();
        return screen;
    }
    void typeInAddDialog(RaisedScreen *screen, const QString &text)
    {
        screen->column()->addButton()->click();
        QVERIFY(screen->openDialog());
        auto *field = screen->openDialog()->findChild<QLineEdit *>(u"nameLineEdit"_s);
        field->clear();
        TestUtil::typeText(field, text);
    }
    void confirm(RaisedScreen *screen)
    {
        screen->openDialog()->findChild<QPushButton *>(u"confirmButton"_s)->click();
    }

private Q_SLOTS:
    // The order matters: the address is known once the server has started, and it must be set
    // before the registry is renewed and the app is built on it.
    void init()
    {
        server = std::make_unique<CatalogueServerProcess>(QString(), QStringList{u"--sample-data"_s});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        TestEnv::freshRegistry();
        app = std::make_unique<MyApp>();
        app->resize(1200, 800);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    }
    // Takes things down from the user's side inwards: window, controllers, network client, then
    // the server they talk to. The overrides go last, so the next test starts from plain settings.
    void cleanup()
    {
        app.reset();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
        AppSettings::instance().clearOverrides();
    }

    void administratorChangesThenLogsOutAndIsRefused()
    {
        signInAsAdmin();
        QVERIFY(session().isActive());
        // Copied while signed in, because the test still needs it after the logout.
        const QString token = session().token();
        // 256 bits are 32 bytes: ten groups of three give 40 characters and the two bytes left
        // over give 3, so 43.
        QCOMPARE(token.size(), 43); // 256 random bits, base64url without padding

        RaisedScreen *screen = openRaised();
        // Letters outside ASCII and spaces make the later comparisons check the encoding on the
        // way to the server and back.
        typeInAddDialog(screen, u"Ağac emalı sexi"_s);
        confirm(screen);
        settle();
        QTRY_COMPARE(names(screen->view()->region()), QStringList{u"Ağac emalı sexi"_s});
        QCOMPARE(serverNames(), QStringList{u"Ağac emalı sexi"_s});

        // The logout button is on the admin page underneath, so the catalogue screen has to go
        // first.
        nav()->pop();
        nav()->top()->findChild<QToolButton *>(u"logoutButton"_s)->click();
        // Checked without waiting: the client signs out on the click itself, before the server has
        // answered.
        QVERIFY(qobject_cast<LoginPage *>(nav()->top()));
        QVERIFY(!session().isActive());
        // Without this wait the old token could still be valid when the next request tries it.
        settle(); // the logout reached the server

        // The old token no longer changes anything on the server.
        const auto refused = ServerSignIn::request(server->port(), "POST", "/brenmor/raised/save", token.toLatin1(),
                                                   "application/x-www-form-urlencoded;charset=utf-8",
                                                   "name=Sonra&status=0");
        // The request carries the same fields as an ordinary save, so the 401 comes from the token
        // and not from a malformed body.
        QCOMPARE(refused.status, 401);
        // Nor does the client, signed out: the same change is refused.
        ConsoleCapture console;
        // Calls the controller directly, since the sign-in screen now covers the way to the
        // dialog.
        Get::find<RaisedController>().raisedAdd(u"Sonra"_s);
        settle();
        // The refusal shows up as a console line, and first() below needs a list that is not
        // empty.
        QTRY_VERIFY(!console.lines.isEmpty());
        QVERIFY(console.lines.first().contains(u"401"_s));
        QCOMPARE(serverNames(), QStringList{u"Ağac emalı sexi"_s});
        QVERIFY(qobject_cast<LoginPage *>(nav()->top())); // no session to expire: nothing moves
    }

    void ordinaryUserGetsTheUserPage()
    {
        fillAndPress(nav()->top(), ServerSignIn::kUserMail, ServerSignIn::kSamplePassword);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UserPage *>(nav()->top()), 15000);
        // Status 0 goes with the user page, as status 1 goes with the admin page in the scripted
        // tests.
        QCOMPARE(session().status(), 0);
    }

    void wrongPasswordKeepsTheAddressAndSaysWhy()
    {
        QPointer<QWidget> page = nav()->top();
        fillAndPress(page, ServerSignIn::kAdminMail, u"Sample#2027"_s);
        LoginPageForm *form = shownForm(page);
        QTRY_VERIFY_WITH_TIMEOUT(formMessage(page) == LoginScreenController::mismatchMessage(), 15000);
        QCOMPARE(nav()->top(), page.data());
        QCOMPARE(form->emailController()->text(), ServerSignIn::kAdminMail);
        QVERIFY(form->passwordController()->text().isEmpty());
        QVERIFY(!session().isActive());
    }

    // The session ends on the server while the user works: the change is
    // refused, the sign-in screen says why, and signing in again brings the
    // dialog back with the text, which then goes through.
    void sessionEndedMidwayKeepsTheText()
    {
        signInAsAdmin();
        RaisedScreen *screen = openRaised();
        // The logout bypasses the client, which therefore still believes in its session until the
        // next change is refused.
        const auto ended = ServerSignIn::request(server->port(), "POST", "/brenmor/auth/logout",
                                                 session().token().toLatin1());
        QCOMPARE(ended.status, 204);

        typeInAddDialog(screen, u"Yarımçıq qeyd"_s);
        confirm(screen);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage *>(nav()->top()), 15000);
        QCOMPARE(formMessage(nav()->top()), u"Sessiyanın vaxtı bitdi, yenidən daxil olun"_s);
        // The admin page, the catalogue screen and the sign-in screen on top of them.
        QCOMPARE(nav()->depth(), 3);
        QVERIFY(serverNames().isEmpty());

        signInAsAdminAgain(screen);
        auto *field = screen->openDialog()->findChild<QLineEdit *>(u"nameLineEdit"_s);
        QCOMPARE(field->text(), u"Yarımçıq qeyd"_s);
        confirm(screen);
        settle();
        QTRY_COMPARE(names(screen->view()->region()), QStringList{u"Yarımçıq qeyd"_s});
        QCOMPARE(serverNames(), QStringList{u"Yarımçıq qeyd"_s});
    }

    // The server gone: the typed text stays with "Əlaqə qurulmadı"; a desk
    // set to the directory file signs in without it.
    void unreachableServerKeepsTheTextAndTheFileStillSignsIn()
    {
        server->stop();
        QPointer<QWidget> page = nav()->top();
        fillAndPress(page, ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
        // The pointer stays good through the test because a failed connection keeps the page,
        // unlike a wrong password.
        LoginPageForm *form = shownForm(page);
        QTRY_VERIFY_WITH_TIMEOUT(!form->isBusy(), 15000);
        QCOMPARE(nav()->top(), page.data());
        QCOMPARE(formMessage(page), u"Əlaqə qurulmadı"_s);
        QCOMPARE(form->emailController()->text(), ServerSignIn::kAdminMail);
        QCOMPARE(form->passwordController()->text(), ServerSignIn::kSamplePassword);

        const QString directory = env.path(u"users.json"_s);
        // QFile::copy() does not overwrite, so a file already there has to go first. Working on a
        // copy leaves the sample file untouched.
        QFile::remove(directory);
        QVERIFY(QFile::copy(DataFolder::file(u"users/sample-users.json"_s), directory));
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, directory);
        // Set while the form is open: the next press must pick up the new source without a new
        // page or app.
        AppSettings::instance().setOverride(AppSettings::Key::SignInSource, u"file"_s);
        // Nothing is typed again; the press uses the mail and password that survived the failure.
        QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
        QVERIFY(qobject_cast<AdminPage *>(nav()->top())); // the file answers at once
        QVERIFY(session().isActive());
        QVERIFY(session().token().isEmpty()); // no server session
    }

private:
    // Unlike signInAsAdmin(), it expects the waiting screen back on top and not a new admin page,
    // so the depth falls from 3 to 2. The dialog may show a little later than the screen, hence
    // the second wait.
    void signInAsAdminAgain(RaisedScreen *screen)
    {
        fillAndPress(nav()->top(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
        QTRY_COMPARE_WITH_TIMEOUT(nav()->top(), static_cast<QWidget *>(screen), 15000);
        QCOMPARE(nav()->depth(), 2);
        QTRY_VERIFY(screen->openDialog() && screen->openDialog()->isVisible());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestSignInRealServer)
#include "tst_signinrealserver.moc"
