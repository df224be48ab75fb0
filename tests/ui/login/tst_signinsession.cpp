// The sign-in screen against a scripted server: busy, failures, the session's
// token, its expiry in the middle of work and the way back, logout.
#include "app/MyApp.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "core/signin/LoginScreenController.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/admin/AdminPage.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginPageForm.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
const QString kAdmin = u"admin@ncrdesk.az"_s;
const QString kPassword = u"Sample#2026"_s;
// Scripted answers and recorded requests go by the full path as the server sees it, so the base
// address's /brenmor prefix belongs here: a client call for "/section/all" is found under
// "/brenmor/section/all".
const QByteArray kLogin = "/brenmor/auth/login";

// Builds the reply to a successful sign-in: token, address, status and an expiry in 2030. A
// delayMs above zero holds the reply back, so a test can look at the screen while the request is
// still under way.
ScriptedServer::Answer loginAnswer(const QString &token, const QString &mail, int status, int delayMs = 0)
{
    auto a = ScriptedServer::json(
        QJsonDocument(QJsonObject{{u"token"_s, token}, {u"mail"_s, mail}, {u"status"_s, status},
                                  {u"expires"_s, u"2030-01-01T00:00:00Z"_s}})
            .toJson(QJsonDocument::Compact));
    a.delayMs = delayMs;
    return a;
}

// Takes one header's value out of the raw request text. Names are compared in lower case, since
// HTTP header names ignore case; the mid() skips the colon and trimmed() drops the space and the
// trailing \r, so "Authorization: Bearer tok-A\r" gives "Bearer tok-A". A header that is not there
// gives an empty array.
QByteArray header(const QByteArray &raw, const QByteArray &name)
{
    for (const QByteArray &line : raw.split('\n'))
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// The form is looked for inside the content the chooser shows at the moment, not in the whole
// page, so the typing goes where the user would see it. A null page or a page without a chooser
// gives null.
LoginPageForm *shownForm(QWidget *page)
{
    auto *chooser = page ? page->findChild<ResponsiveLayout::Chooser *>() : nullptr;
    return chooser ? chooser->shownContent()->findChild<LoginPageForm *>() : nullptr;
}

QLabel *messageLabel(LoginPageForm *form)
{
    return form->findChild<QLabel *>(u"signInMessageLabel"_s);
}

// Clears both fields first, so it also works on a form that kept its text from an earlier try. A
// missing form ends just this helper, and the calling test goes on to its own checks.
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
} // namespace

// Every test gets its own server and its own window from init(), and cleanup() takes both down, so
// no token, page or recorded request passes through them from one test to the next.
class TestSignInSession : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Declared before app, so even without cleanup() the window would be destroyed first and the
    // server after it.
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<MyApp> app;

    // Looked up on each call instead of being kept, because start() renews the registry and can
    // run twice within one test.
    Session &session() { return *ProjectNetworkManager::instance().session(); }
    Navigator *nav() { return app->navigator(); }

    // The address is overridden and the registry renewed before MyApp is built, so the program
    // comes up already pointing at the given server. Waiting for the window to be exposed matters
    // for the later checks of visibility and focus.
    void start(const QString &baseUrl)
    {
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, baseUrl);
        TestEnv::freshRegistry();
        app = std::make_unique<MyApp>();
        app->resize(1200, 800);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    }
    // Needs the sign-in page on top. Returns after the admin page has replaced it, so callers can
    // push their screens straight away.
    void signInAsAdmin(const QString &token)
    {
        server->setAnswerFor(kLogin, loginAnswer(token, kAdmin, 1));
        fillAndPress(nav()->top(), kAdmin, kPassword);
        QTRY_VERIFY(qobject_cast<AdminPage *>(nav()->top()));
    }
    // A catalogue screen over the admin shell, its add dialog open with `text` typed.
    CatalogueDialog *typeInAddDialog(RaisedScreen *screen, const QString &text)
    {
        // The dialog is asked for right after the click, with no waiting, so the button has to
        // open it at once. Null means it did not open, and the callers check for that.
        screen->column()->addButton()->click();
        CatalogueDialog *dialog = screen->openDialog();
        if (!dialog)
            return nullptr;
        TestUtil::typeText(dialog->findChild<QLineEdit *>(u"nameLineEdit"_s), text);
        return dialog;
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        // Whatever a test does not script is answered with an empty list, so the pages behind the
        // sign-in can load without a script of their own.
        server->setDefaultAnswer(ScriptedServer::json("[]"));
        start(server->baseUrl());
    }
    void cleanup()
    {
        // The window goes before the server it talks to. The override is cleared last, so the
        // address of a server that is gone does not stay in the settings shared by the whole
        // process.
        app.reset();
        server.reset();
        AppSettings::instance().clearOverrides();
    }

    void busyWhileTheServerLooksAndPressedOnce()
    {
        // The 400 ms keep the answer away long enough for the busy checks below; the admin page is
        // waited for only after them.
        server->setAnswerFor(kLogin, loginAnswer(u"tok-A"_s, kAdmin, 1, 400));
        QPointer<QWidget> page = nav()->top();
        LoginPageForm *form = shownForm(page);
        fillAndPress(page, kAdmin, kPassword);
        auto *button = form->findChild<QPushButton *>(u"signInButton"_s);
        QVERIFY(form->isBusy());
        QVERIFY(!button->isEnabled());
        QVERIFY(form->emailController()->isReadOnly() && form->passwordController()->isReadOnly());
        QCOMPARE(messageLabel(form)->text(), LoginPageForm::busyText());
        QVERIFY(messageLabel(form)->isVisible());
        QTest::mouseClick(button, Qt::LeftButton); // pressed again: nothing more
        QTRY_VERIFY(qobject_cast<AdminPage *>(nav()->top()));
        QCOMPARE(server->requestsTo(kLogin).size(), 1);
        // Depth 1 means the admin page took the sign-in page's place instead of being laid over
        // it.
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(session().isActive());
        QCOMPARE(session().token(), u"tok-A"_s);
        QCOMPARE(session().mail(), kAdmin);
    }

    // Nothing moves and nothing typed is lost; the screen says why.
    void failedLookupKeepsTheText_data()
    {
        // Status 0 is no HTTP status but the mark for a server that cannot be reached. Of the
        // others, the 429 row expects the server's own words, while a 500 or a 200 without a token
        // expects the general connection message, so the "db" text stays off the screen.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server unreachable") << 0 << QByteArray() << u"Əlaqə qurulmadı"_s;
        QTest::newRow("too many failures")
            << 429 << QByteArray(R"({"error":"Çox uğursuz cəhd, 8 saniyə sonra yenidən yoxlayın"})")
            << u"Çox uğursuz cəhd, 8 saniyə sonra yenidən yoxlayın"_s;
        QTest::newRow("server failure") << 500 << QByteArray(R"({"error":"db"})") << u"Əlaqə qurulmadı"_s;
        QTest::newRow("answer without a token") << 200 << QByteArray(R"({"mail":"admin@ncrdesk.az","status":1})")
                                                << u"Əlaqə qurulmadı"_s;
    }
    void failedLookupKeepsTheText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        if (status == 0) {
            // Listening on port 0 lets the system pick a free port; closing the probe leaves an
            // address where nobody answers, so the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const QString nobody = u"http://127.0.0.1:%1/brenmor"_s.arg(probe.serverPort());
            probe.close();
            // The window from init() goes before start() builds another one for the dead address.
            app.reset();
            start(nobody);
        } else {
            server->setAnswerFor(kLogin, ScriptedServer::json(body, status));
        }
        QPointer<QWidget> page = nav()->top();
        fillAndPress(page, kAdmin, kPassword);
        LoginPageForm *form = shownForm(page);
        // The form turns busy within the press itself, so waiting for the end of busy is waiting
        // for the outcome of the request.
        QTRY_VERIFY(!form->isBusy());
        QCOMPARE(nav()->top(), page.data());
        QCOMPARE(form->emailController()->text(), kAdmin);
        QCOMPARE(form->passwordController()->text(), kPassword);
        QCOMPARE(messageLabel(form)->text(), message);
        QVERIFY(messageLabel(form)->isVisible());
        QVERIFY(form->findChild<QPushButton *>(u"signInButton"_s)->isEnabled());
        QVERIFY(!form->emailController()->isReadOnly());
        QVERIFY(!session().isActive());
    }

    // A wrong address or password through the server: the screen stays and
    // says so where its other messages show (and to a screen reader), the
    // address stays, the password is typed anew. Enter in the password field
    // signs in just like the button.
    void wrongPasswordKeepsTheAddressAndSaysWhy()
    {
        // A 401 to the sign-in itself means a mismatch, not a failure: the screen shows its own
        // fixed sentence and not the "Yanlış" from the body.
        server->setAnswerFor(kLogin, ScriptedServer::json(R"({"error":"Yanlış"})", 401));
        QPointer<QWidget> page = nav()->top();
        LoginPageForm *form = shownForm(page);
        QTest::keyClicks(form->emailController(), kAdmin);
        QTest::keyClicks(form->passwordController(), u"Sample#2027"_s);
        QTest::keyClick(form->passwordController(), Qt::Key_Return);
        QTRY_VERIFY(!form->isBusy());
        // This counts requests to every path, so it also shows that the sign-in screen sent
        // nothing besides the one sign-in.
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(nav()->top(), page.data());
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(form->emailController()->text(), kAdmin);
        QVERIFY(form->passwordController()->text().isEmpty());
        QCOMPARE(messageLabel(form)->text(), u"E-poçt və ya şifrə yanlışdır"_s);
        QVERIFY(messageLabel(form)->isVisible());
        QCOMPARE(messageLabel(form)->accessibleName(), u"E-poçt və ya şifrə yanlışdır"_s);
        // Waited for, since the focus may come back a little later than the end of busy.
        QTRY_VERIFY(form->passwordController()->hasFocus());
        QVERIFY(!session().isActive());

        // The right password, typed again, gets in.
        server->setAnswerFor(kLogin, loginAnswer(u"tok-A"_s, kAdmin, 1));
        QTest::keyClicks(form->passwordController(), kPassword);
        // Key_Enter is the keypad's key and Key_Return above the main one; both have to sign in.
        QTest::keyClick(form->passwordController(), Qt::Key_Enter);
        QTRY_VERIFY(qobject_cast<AdminPage *>(nav()->top()));
    }

    // A change refused for an expired session: the sign-in screen comes over
    // the work with the message; the same user signing in again is back in
    // the dialog with the text, and the change goes with the new token.
    void expiredSessionReturnsToTheDialog()
    {
        signInAsAdmin(u"tok-A"_s);
        auto *screen = new RaisedScreen;
        nav()->push(screen);
        const QString typed = u"Ağac emalı sexi"_s;
        CatalogueDialog *dialog = typeInAddDialog(screen, typed);
        QVERIFY(dialog);
        // The save is refused with 401 while the program still believes its session is good, so it
        // learns of the expiry from this answer.
        server->setAnswerFor("/brenmor/raised/save", ScriptedServer::json(R"({"error":"Sessiya bitib"})", 401));
        dialog->findChild<QPushButton *>(u"confirmButton"_s)->click();

        QTRY_VERIFY(qobject_cast<LoginPage *>(nav()->top()));
        QCOMPARE(header(server->requestsTo("/brenmor/raised/save").value(0).raw, "Authorization"),
                 QByteArray("Bearer tok-A"));
        QCOMPARE(nav()->depth(), 3); // the shell and the catalogue wait underneath
        LoginPageForm *form = shownForm(nav()->top());
        QCOMPARE(messageLabel(form)->text(), u"Sessiyanın vaxtı bitdi, yenidən daxil olun"_s);
        QVERIFY(messageLabel(form)->isVisible());
        // Expired is more than not active: the session still knows whose work waits, and a wrong
        // password further down must not change that.
        QVERIFY(session().isExpired());

        // A wrong password first: the sign-in screen says so, the work still underneath.
        server->setAnswerFor(kLogin, ScriptedServer::json(R"({"error":"Yanlış"})", 401));
        QPointer<QWidget> first = nav()->top();
        fillAndPress(first, kAdmin, u"Sample#2027"_s);
        // Waits on the text, because the label starts out with the expiry message and changes when
        // the answer arrives.
        QTRY_COMPARE(messageLabel(form)->text(), LoginScreenController::mismatchMessage());
        QCOMPARE(nav()->top(), first.data());
        QCOMPARE(nav()->depth(), 3);
        QVERIFY(session().isExpired());

        // Both answers are scripted before the sign-in, so the save repeated from the dialog meets
        // a server that accepts it.
        server->setAnswerFor(kLogin, loginAnswer(u"tok-B"_s, kAdmin, 1));
        server->setAnswerFor("/brenmor/raised/save", ScriptedServer::json("{}"));
        fillAndPress(nav()->top(), kAdmin, kPassword);
        QTRY_COMPARE(nav()->top(), screen);
        QCOMPARE(nav()->depth(), 2);
        // The dialog is asked for again from the screen, so the check holds whether the old dialog
        // is shown again or a new one is filled with the text.
        QTRY_VERIFY(screen->openDialog() && screen->openDialog()->isVisible());
        auto *field = screen->openDialog()->findChild<QLineEdit *>(u"nameLineEdit"_s);
        QCOMPARE(field->text(), typed);
        screen->openDialog()->findChild<QPushButton *>(u"confirmButton"_s)->click();
        // Two in all: the refused save and the one from this click. A save repeated by itself
        // after the sign-in would make it three.
        QTRY_COMPARE(server->requestsTo("/brenmor/raised/save").size(), 2);
        const auto again = server->requestsTo("/brenmor/raised/save").at(1);
        QCOMPARE(header(again.raw, "Authorization"), QByteArray("Bearer tok-B"));
        // Form encoding of the typed name: ğ is C4 9F and ı is C4 B1 in UTF-8, and each space
        // becomes a plus.
        QCOMPARE(again.body, QByteArray("name=A%C4%9Fac+emal%C4%B1+sexi&status=0"));
    }

    // Someone else signing in gets nothing of the work left open.
    void anotherUserStartsAfresh()
    {
        signInAsAdmin(u"tok-A"_s);
        // The QPointer turns null when the screen is deleted, which is how the test sees below
        // that the first user's work is gone.
        QPointer<RaisedScreen> screen = new RaisedScreen;
        nav()->push(screen);
        QVERIFY(typeInAddDialog(screen, u"Yarımçıq"_s));
        // The expiry names the token it is about, here the one in use.
        session().expire(u"tok-A"_s); // the outbox's report was refused, say
        QTRY_VERIFY(qobject_cast<LoginPage *>(nav()->top()));
        QVERIFY(!screen->openDialog()->isVisible()); // put away with its text

        server->setAnswerFor(kLogin, loginAnswer(u"tok-C"_s, u"boss@ncrdesk.az"_s, 1));
        fillAndPress(nav()->top(), u"boss@ncrdesk.az"_s, kPassword);
        QTRY_VERIFY(qobject_cast<AdminPage *>(nav()->top()));
        QCOMPARE(nav()->depth(), 1);
        // Waited for, as the deletion may come after the new page is already on top.
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(session().mail(), u"boss@ncrdesk.az"_s);
    }

    // The session ends while a dialog is open (not by its own change): the
    // dialog waits hidden and comes back as it was.
    void openDialogComesBackAfterSigningInAgain()
    {
        signInAsAdmin(u"tok-A"_s);
        auto *screen = new RaisedScreen;
        nav()->push(screen);
        CatalogueDialog *dialog = typeInAddDialog(screen, u"Yazılmaqda"_s);
        QVERIFY(dialog);
        QVERIFY(session().expire(u"tok-A"_s));
        QTRY_VERIFY(qobject_cast<LoginPage *>(nav()->top()));
        QVERIFY(!dialog->isVisible());
        server->setAnswerFor(kLogin, loginAnswer(u"tok-B"_s, kAdmin, 1));
        fillAndPress(nav()->top(), kAdmin, kPassword);
        QTRY_COMPARE(nav()->top(), screen);
        QTRY_VERIFY(dialog->isVisible());
        // The very same dialog object has to come back, not a new one with the text copied over.
        QCOMPARE(screen->openDialog(), dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"nameLineEdit"_s)->text(), u"Yazılmaqda"_s);
    }

    void logoutEndsTheSessionOnTheServer()
    {
        signInAsAdmin(u"tok-A"_s);
        server->setAnswerFor("/brenmor/auth/logout", ScriptedServer::json({}, 204));
        nav()->top()->findChild<QToolButton *>(u"logoutButton"_s)->click();
        // Checked without waiting: the session ends and the sign-in page shows at once, whatever
        // the server answers later.
        QVERIFY(!session().isActive());
        QVERIFY(session().token().isEmpty());
        QVERIFY(qobject_cast<LoginPage *>(nav()->top()));
        QCOMPARE(nav()->depth(), 1);
        QTRY_COMPARE(server->requestsTo("/brenmor/auth/logout").size(), 1);
        // The logout request still carries tok-A although the session's token is already empty,
        // for the server has to know which session to end.
        QCOMPARE(header(server->requestsTo("/brenmor/auth/logout").first().raw, "Authorization"),
                 QByteArray("Bearer tok-A"));
        // Nothing later carries the old token.
        ProjectNetworkManager::instance().client()->get(u"/section/all"_s, this, [](const HttpResult &) {});
        QTRY_VERIFY(server->requestsTo("/brenmor/section/all").size() == 1);
        QVERIFY(header(server->requestsTo("/brenmor/section/all").first().raw, "Authorization").isEmpty());
    }
};

QTEST_MAIN(TestSignInSession)
#include "tst_signinsession.moc"
