#include "app/MyApp.h"
#include "core/log/Console.h"
#include "core/settings/AppSettings.h"
#include "core/settings/DataFolder.h"
#include "core/signin/UserDirectory.h"
#include "support/TestEnv.h"
#include "ui/admin/AdminPage.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/login/FadeSlideIn.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/LoginPageSvg.h"
#include "ui/login/MyClipper.h"
#include "ui/login/NavyPanel.h"
#include "ui/login/PhoneAndTinyScreen.h"
#include "ui/login/SmallTabletScreen.h"
#include "ui/login/WebTabletCompScreen.h"
#include "ui/inbox/DocumentScreen.h"
#include "ui/users/UserPage.h"

#include <QAccessible>
#include <QFile>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Sample credentials shipped with the program (README).
const QString kAdmin = u"admin@ncrdesk.az"_s;
const QString kUser = u"user@ncrdesk.az"_s;
// Both sample users sign in with this one password. It and the two addresses have to match
// users/sample-users.json, or the routes in signInRoutes() end on the wrong screen.
const QString kSamplePassword = u"Sample#2026"_s;

// What assistive technology receives: every accessibility event with the
// name and description its object had at that moment.
class AccessibleEvents
{
public:
    // One event as it was when it arrived. The texts are copies, so a later change to the widget
    // does not alter what was heard.
    struct Seen
    {
        QAccessible::Event type;
        // Turns null when the widget is deleted, so a kept entry never points at a dead object.
        QPointer<QObject> object;
        QString name;
        QString description;
    };
    // As when a screen reader is running: accessibility switched on, every
    // event handed to the listener.
    AccessibleEvents()
        : m_platform(QGuiApplicationPrivate::platformIntegration()->accessibility())
    {
        // The handler is a plain function without an object, so it finds the list through this
        // static pointer. It is set before the handler is installed, so no recorded event is lost.
        // Only one recorder may live at a time: a second would take over the pointer and clear it
        // for both on its way out.
        s_sink = &seen;
        if (m_platform)
            m_platform->setActive(true);
        QAccessible::installUpdateHandler(&record);
    }
    // Undone with the handler first: once it is gone no event can reach record(), and only then is
    // the pointer to the list dropped.
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        if (m_platform)
            m_platform->setActive(false);
        s_sink = nullptr;
    }
    // Asks Qt itself instead of assuming the request worked. On a platform without accessibility
    // support nothing was switched on, and a test can tell from this before it trusts an empty
    // list.
    bool listening() const { return QAccessible::isActive(); }
    // Keeps the order of arrival and any repeats, so comparing the result with a list also checks
    // how often and in which order something was announced.
    QStringList named(QAccessible::Event type) const
    {
        QStringList names;
        for (const Seen &e : seen)
            if (e.type == type)
                names << e.name;
        return names;
    }
    // Open to the tests, which clear it before a step so that only the events of that step are
    // left to compare.
    QList<Seen> seen;

private:
    // Reads the name and description at once, inside the call, because the event is gone
    // afterwards and the texts may change. An object without an accessible interface is recorded
    // with empty texts.
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        if (s_sink)
            s_sink->append({event->type(), event->object(), iface ? iface->text(QAccessible::Name) : QString(),
                            iface ? iface->text(QAccessible::Description) : QString()});
    }
    // Null where the platform offers no accessibility, hence the checks before both uses.
    QPlatformAccessibility *m_platform;
    static inline QList<Seen> *s_sink = nullptr;
};

// The names of every visible object under `root` in the accessibility tree.
QStringList visibleNames(QAccessibleInterface *root)
{
    // Collected depth first, each child before its own children. The name of `root` itself is not
    // included.
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // An invisible child is left out with everything below it, so a message inside a hidden
        // container does not count as readable.
        if (!child || child->state().invisible)
            continue;
        names << child->text(QAccessible::Name);
        names << visibleNames(child);
    }
    return names;
}

// Goes through the layout on show rather than searching the whole page: layouts that are hidden
// stay alive with forms of their own, and a plain search could return one of those. Gives null
// when the page has no chooser.
LoginPageForm *shownForm(QWidget *page)
{
    auto *chooser = page->findChild<ResponsiveLayout::Chooser *>();
    return chooser ? chooser->shownContent()->findChild<LoginPageForm *>() : nullptr;
}
} // namespace

class TestLoginPage : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Path of the working copy, kept so that the last test can point the settings back to it.
    QString directory;

private Q_SLOTS:
    void initTestCase()
    {
        directory = env.path(u"users.json"_s);
        QVERIFY(QFile::copy(DataFolder::file(u"users/sample-users.json"_s), directory));
        // QFile::copy() carries the permissions over, so a read-only sample would give a read-only
        // copy. They are set outright to reading and writing by the owner alone.
        QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, directory);
        // The standalone desk: sign-in reads the local directory file.
        AppSettings::instance().setOverride(AppSettings::Key::SignInSource, u"file"_s);
    }

    void layoutByWindowSize_data()
    {
        // The rows sit on both sides of each width bound: 800 and 799, then 550 and 549. 1100 and
        // 1099 differ in name only and must give the same layout.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("layout");
        QTest::newRow("1100x700 computer") << QSize(1100, 700) << u"webTabletCompScreen"_s;
        QTest::newRow("1099x700 large tablet") << QSize(1099, 700) << u"webTabletCompScreen"_s;
        QTest::newRow("800 large tablet") << QSize(800, 700) << u"webTabletCompScreen"_s;
        QTest::newRow("799 small tablet") << QSize(799, 700) << u"smallTabletScreen"_s;
        QTest::newRow("550 small tablet") << QSize(550, 700) << u"smallTabletScreen"_s;
        QTest::newRow("549 phone") << QSize(549, 700) << u"phoneAndTinyScreen"_s;
        QTest::newRow("234 tiny") << QSize(234, 700) << u"phoneAndTinyScreen"_s;
        // 900 wide would be a large tablet, as the 800 row shows; here the low height decides
        // instead.
        QTest::newRow("900x250 tiny height") << QSize(900, 250) << u"phoneAndTinyScreen"_s;
    }
    void layoutByWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(QString, layout);
        LoginPage page;
        page.resize(window);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.chooser()->shownContent()->objectName(), layout);
        // Crossing a bound switches the layout at once.
        page.resize(1200, 800);
        // Retried, because the window system may deliver the new size of a top-level window only
        // after resize() has returned.
        QTRY_COMPARE(page.chooser()->shownContent()->objectName(), u"webTabletCompScreen"_s);
    }

    // A window crossing a bound keeps what the form holds: the same widgets
    // while the layout stays the same (no second entrance either), the typed
    // texts and messages carried over into another layout, and nothing stale
    // when the window comes back.
    void crossingABoundKeepsTheForm_data()
    {
        // `sameLayout` says whether both sizes are served by the very same widgets. If so,
        // pointers are compared for equality; otherwise they must differ while the contents agree.
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("sameLayout");
        QTest::newRow("computer to large tablet (1100)") << QSize(1200, 800) << QSize(1099, 800) << true;
        QTest::newRow("large tablet to computer (1100)") << QSize(1000, 800) << QSize(1100, 800) << true;
        QTest::newRow("phone to tiny width") << QSize(400, 800) << QSize(230, 800) << true;
        QTest::newRow("phone to tiny height") << QSize(400, 800) << QSize(400, 280) << true;
        QTest::newRow("computer to small tablet") << QSize(1200, 800) << QSize(700, 800) << false;
        QTest::newRow("small tablet to phone") << QSize(700, 800) << QSize(500, 800) << false;
    }
    void crossingABoundKeepsTheForm()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, sameLayout);
        LoginPage page;
        page.resize(from);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget *first = page.chooser()->shownContent();
        LoginPageForm *form = shownForm(&page);
        auto *entrance = first->findChild<FadeSlideIn *>(); // none in the small-tablet layout
        // The rows that stay in one layout check further down that the entrance is not replayed,
        // so they need one to look at. Only a row that changes layout may go without.
        QVERIFY(entrance || !sameLayout);
        // Waits for the end of the animation. Were it started again by the resize, the progress
        // would fall below 1 and the later check would see it.
        if (entrance)
            QTRY_COMPARE(entrance->progress(), 1.0);
        // Both values fail the form's check, so a single press brings up both messages and there
        // is something to carry across.
        form->emailController()->setText(u"operator@zavod"_s);
        form->passwordController()->setText(u"qısa"_s);
        QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
        QVERIFY(form->findChild<QLabel *>(u"emailErrorLabel"_s)->isVisible());

        page.resize(to);
        // The size has to have arrived before the layout is compared, or the old layout would
        // still be on show and the rows with `sameLayout` false would fail.
        QTRY_COMPARE(page.size(), to);
        QTRY_VERIFY(page.chooser()->shownContent()->isVisible());
        // Compares pointers, not names: a rebuilt layout of the same kind would have the same
        // object name but would have lost its state.
        QCOMPARE(page.chooser()->shownContent() == first, sameLayout);
        LoginPageForm *now = shownForm(&page);
        QCOMPARE(now == form, sameLayout);
        QCOMPARE(now->emailController()->text(), u"operator@zavod"_s);
        QCOMPARE(now->passwordController()->text(), u"qısa"_s);
        for (const QString &label : {u"emailErrorLabel"_s, u"passwordErrorLabel"_s})
            QVERIFY2(now->findChild<QLabel *>(label)->isVisible(), qPrintable(label));
        QCOMPARE(now->findChild<QLabel *>(u"emailErrorLabel"_s)->text(),
                 u"Zəhmət olmasa maili düzgün formatda yazın"_s);
        if (sameLayout)
            QCOMPARE(entrance->progress(), 1.0); // not played again

        // Typing on and going back shows the text as it is now.
        now->emailController()->setText(u"operator@zavod.az"_s);
        page.resize(from);
        // The first layout comes back as the same object, not a new one. It was hidden with the
        // older address in it, so finding the newer one there shows that texts are carried over in
        // both directions.
        QTRY_COMPARE(page.chooser()->shownContent(), first);
        QCOMPARE(shownForm(&page)->emailController()->text(), u"operator@zavod.az"_s);
        QCOMPARE(shownForm(&page)->passwordController()->text(), u"qısa"_s);
    }

    // The five lengths each layout hands its form, from the window size.
    void formSizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QList<qreal>>("expected"); // buttonHeight, buttonWidth, left, right, top
        QTest::newRow("phone 400x800") << QSize(400, 800) << QList<qreal>{56, 360, 12, 12, 32};
        QTest::newRow("small tablet 700x800") << QSize(700, 800) << QList<qreal>{56, 525, 21, 21, 24};
        QTest::newRow("computer 1200x800") << QSize(1200, 800) << QList<qreal>{80, 420, 48, 48, 32};
    }
    void formSizes()
    {
        QFETCH(QSize, window);
        QFETCH(QList<qreal>, expected);
        LoginPage page;
        page.resize(window);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        LoginPageForm *form = shownForm(&page);
        QVERIFY(form);
        const LoginPageForm::Sizes s = form->sizes();
        const QList<qreal> actual{s.buttonHeight, s.buttonWidth, s.leftPadding, s.rightPadding, s.topPadding};
        // The index in the failure message tells which length is off, in the column's order: 0 is
        // the button height, 4 the top padding. The small tolerance allows for floating-point
        // rounding.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(qAbs(actual.at(i) - expected.at(i)) < 1e-6, qPrintable(QString::number(i)));
        auto *button = form->findChild<QPushButton *>(u"signInButton"_s);
        // The list has the height first and QSize takes the width first, hence index 1 before 0.
        // The phone row gives a button of 360 x 56.
        QCOMPARE(button->size(), QSize(qRound(expected.at(1)), qRound(expected.at(0))));
        auto *email = form->findChild<QLineEdit *>(u"emailLineEdit"_s);
        // The address field starts at the left and top padding and takes the width left between
        // both sides. In the phone row that is the point (12, 32) and the form's width less 24.
        QCOMPARE(email->mapTo(form, QPoint(0, 0)), QPoint(qRound(expected.at(2)), qRound(expected.at(4))));
        QCOMPARE(email->width(), form->width() - qRound(expected.at(2)) - qRound(expected.at(3)));
    }

    void smallTabletPanelFollowsWindowHeight()
    {
        LoginPage page;
        page.resize(700, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *screen = qobject_cast<SmallTabletScreen *>(page.chooser()->shownContent());
        QVERIFY(screen);
        // The band covers the upper half of the 700 x 800 window. The panel lies in the lower
        // half, 80 in from each side and 48 from its top and bottom, which leaves 540 x 304.
        QCOMPARE(screen->band()->geometry(), QRect(0, 0, 700, 400));
        QCOMPARE(screen->panel()->mapTo(screen, QPoint(0, 0)), QPoint(80, 400 + 48));
        QCOMPARE(screen->panel()->size(), QSize(700 - 160, 400 - 96));
        QCOMPARE(screen->panel()->shape(), NavyPanel::Shape::DiagonalRounded);
        QCOMPARE(screen->band()->outline(), MyClipper::getClip(QSizeF(700, 400)));
        QCOMPARE(screen->logo()->logoHeight(), 240.0);

        // The width stays at 700, so the change can come only from the height. The side inset was
        // 80 at a height of 800 and is 100 at 1000, so the panel shrinks from 540 to 500.
        page.resize(700, 1000); // taller: narrower panel
        QTRY_COMPARE(screen->panel()->width(), 700 - 200);
        QCOMPARE(screen->panel()->mapTo(screen, QPoint(0, 0)).x(), 100);
    }

    void webLayoutHalves()
    {
        // Created before the page so that it also catches lines printed while the layouts are
        // being built; the last check relies on that.
        ConsoleCapture console;
        LoginPage page;
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *screen = qobject_cast<WebTabletCompScreen *>(page.chooser()->shownContent());
        QVERIFY(screen);
        QCOMPARE(screen->logoPanel()->geometry(), QRect(0, 0, 600, 800));
        // The right half starts at 600 and the panel is inset by 48 at the sides and 80 above and
        // below: it begins at (648, 80) and measures 504 x 640.
        QCOMPARE(screen->slide()->mapTo(screen, QPoint(0, 0)), QPoint(600 + 48, 80));
        QCOMPARE(screen->slide()->size(), QSize(600 - 96, 800 - 160));
        QCOMPARE(screen->logo()->logoHeight(), 240.0);
        // The inset panel slides down into place and fades in.
        QTRY_COMPARE(screen->slide()->progress(), 1.0);
        // Compared only after the entrance has finished, since until then the panel is still
        // displaced inside its slide.
        QCOMPARE(screen->panel()->geometry(), screen->slide()->rect());
        QTRY_COMPARE(screen->logo()->progress(), 1.0);
        // The small-tablet layout built early and kept hidden traces no clip outline.
        QVERIFY(console.lines.filter(u"clipper"_s).isEmpty());
    }

    void entranceStartsHundredAbove()
    {
        auto *content = new QWidget;
        // The fixed height makes the resting place easy to work out: centred in 400, a content of
        // 50 sits at (400 - 50) / 2 = 175.
        content->setFixedHeight(50);
        FadeSlideIn slide(content, FadeSlideIn::Placement::CentreVertically);
        slide.resize(300, 400);
        QCOMPARE(slide.progress(), 0.0);
        slide.show();
        // On the way: above its place by (1 - progress) x 100, partly transparent.
        QVERIFY(slide.progress() < 1);
        // At progress 0.25, for example, the content is 75 above its place, at y = 100. The
        // expected value is computed from the current progress, so the check does not depend on
        // how far the animation has come.
        QCOMPARE(content->geometry(), QRect(0, 175 - qRound((1 - slide.progress()) * 100), 300, 50));
        QVERIFY(content->y() < 175);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(content->graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), slide.progress());
        QTRY_COMPARE(slide.progress(), 1.0);
        QCOMPARE(content->geometry(), QRect(0, 175, 300, 50));
        // The effect is there only for the fade. Once the content is fully opaque it is removed,
        // and the widget is painted directly again.
        QVERIFY(!content->graphicsEffect());
    }

    void clipOutline()
    {
        ConsoleCapture console;
        const QPainterPath path = MyClipper::getClip(QSizeF(400, 300));
        // Each call prints the width and then the height with one decimal, and nothing else;
        // webLayoutHalves() uses these lines to tell whether an outline was traced.
        QCOMPARE(console.lines, (QStringList{u"clipper w 400.0"_s, u"clipper h 300.0"_s}));
        QCOMPARE(path.elementAt(0).x, 0.0);
        QCOMPARE(path.elementAt(0).y, 0.0);
        // The left edge runs straight down to 80 above the bottom, 300 - 80 = 220, and the curve
        // begins there.
        QCOMPARE(QPointF(path.elementAt(1)), QPointF(0, 220));
        QCOMPARE(path.currentPosition(), QPointF(0, 0)); // closed back to the start
        // boundingRect() measures the curve itself. The rectangle of the control points could
        // reach lower than the line that is drawn.
        const QRectF bounds = path.boundingRect();
        QCOMPARE(bounds.top(), 0.0);
        QCOMPARE(bounds.left(), 0.0);
        QCOMPARE(bounds.right(), 400.0);
        QVERIFY(qAbs(bounds.bottom() - 260) < 1e-6); // lowest point of the curve
        // Points just inside and just outside, 2 above and 2 below the lowest point at 260. The
        // ones near the side edges do the same around 220.
        QVERIFY(path.contains(QPointF(200, 258)));
        QVERIFY(!path.contains(QPointF(200, 262)));
        QVERIFY(path.contains(QPointF(2, 218)));
        QVERIFY(!path.contains(QPointF(2, 230)));
        QVERIFY(path.contains(QPointF(398, 218)));

        // Emptied so that first() is the width line of the next call and not the one from the call
        // above.
        console.lines.clear();
        MyClipper::getClip(QSizeF(700.5, 400));
        QCOMPARE(console.lines.first(), u"clipper w 700.5"_s);
    }

    void logoInOneColour()
    {
        LoginPageSvg own(120);
        LoginPageSvg red(120, QColor(Qt::red));
        // Both images are brought to the same format without premultiplied alpha, so that their
        // pixels can be compared value by value.
        const QImage plain = own.render(120).convertToFormat(QImage::Format_ARGB32);
        const QImage tinted = red.render(120).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(plain.height(), 120);
        QCOMPARE(tinted.size(), plain.size());
        QSet<QRgb> colours;
        int opaque = 0;
        for (int y = 0; y < tinted.height(); ++y)
            for (int x = 0; x < tinted.width(); ++x) {
                const QRgb t = tinted.pixel(x, y);
                const QRgb p = plain.pixel(x, y);
                QCOMPARE(qAlpha(t), qAlpha(p)); // same coverage
                // Colours are compared only where the logo is fully opaque. On the soft edges the
                // stored colour can be off by rounding, so there only the alpha has to match.
                if (qAlpha(p) == 255) {
                    ++opaque;
                    colours.insert(p);
                    QCOMPARE(t, qRgb(255, 0, 0));
                }
            }
        // Keeps an empty or nearly empty picture from passing, since the colour checks in the loop
        // would then hardly run.
        QVERIFY(opaque > 500);
        QVERIFY(colours.size() > 1); // its own colours without a tint
    }

    void opensOnSignInAndEmptyPressShowsBothMessages()
    {
        MyApp app;
        app.resize(1200, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto *page = qobject_cast<LoginPage *>(app.navigator()->top());
        QVERIFY(page);
        // The client runs in Azerbaijani (az_AZ): its screens inherit it.
        QCOMPARE(page->locale().language(), QLocale::Azerbaijani);
        QCOMPARE(page->locale().territory(), QLocale::Azerbaijan);
        LoginPageForm *form = shownForm(page);
        auto *emailError = form->findChild<QLabel *>(u"emailErrorLabel"_s);
        auto *passwordError = form->findChild<QLabel *>(u"passwordErrorLabel"_s);
        QVERIFY(!emailError->isVisible() && !passwordError->isVisible());

        // Typing validates nothing, nor does Enter in the e-mail field while
        // the password is still empty: the keyboard moves on to it.
        QTest::keyClicks(form->emailController(), u"bad"_s);
        QVERIFY(!emailError->isVisible() && !passwordError->isVisible());
        QTest::keyClick(form->emailController(), Qt::Key_Return);
        QVERIFY(!emailError->isVisible() && !passwordError->isVisible());
        QCOMPARE(app.navigator()->top(), page);
        QTRY_VERIFY(form->passwordController()->hasFocus());
        // Enter in the password field presses "Daxil Ol".
        QTest::keyClick(form->passwordController(), Qt::Key_Return);
        QVERIFY(emailError->isVisible() && passwordError->isVisible());
        QCOMPARE(app.navigator()->top(), page);

        form->emailController()->clear();
        QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
        QCOMPARE(emailError->text(), u"Zəhmət olmasa maili düzgün formatda yazın"_s);
        QCOMPARE(passwordError->text(), u"Zəhmət olmasa şifrəni düzgün formatda yazın"_s);
        QVERIFY(emailError->isVisible() && passwordError->isVisible());
        QCOMPARE(app.navigator()->top(), page);
        QCOMPARE(app.navigator()->depth(), 1);

        // One field fixed: only the other message stays after the next press.
        QTest::keyClicks(form->emailController(), kAdmin);
        QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
        QVERIFY(!emailError->isVisible());
        QVERIFY(passwordError->isVisible());
        QCOMPARE(form->passwordController()->echoMode(), QLineEdit::Password);
    }

    // A user without a mouse: the button pressed through its accessibility
    // action, the fields filled through theirs, what is wrong heard as the
    // message itself.
    void messagesReachScreenReaders()
    {
        const QString emailMessage = u"Zəhmət olmasa maili düzgün formatda yazın"_s;
        const QString passwordMessage = u"Zəhmət olmasa şifrəni düzgün formatda yazın"_s;
        LoginPage page;
        page.resize(1200, 800);
        page.show();
        // Active and not just exposed, because keyboard focus, which this test follows, needs an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        LoginPageForm *form = shownForm(&page);
        QAccessibleInterface *formIface = QAccessible::queryAccessibleInterface(form);
        QAccessibleInterface *email = QAccessible::queryAccessibleInterface(form->emailController());
        QAccessibleInterface *password = QAccessible::queryAccessibleInterface(form->passwordController());
        QAccessibleInterface *button
            = QAccessible::queryAccessibleInterface(form->findChild<QPushButton *>(u"signInButton"_s));
        QVERIFY(formIface && email && password && button && button->actionInterface());
        QCOMPARE(email->text(QAccessible::Name), u"E-poçt"_s);
        // Without a message the field describes itself by its hint.
        QCOMPARE(email->text(QAccessible::Description), LoginPageForm::emailHint());
        QVERIFY(!visibleNames(formIface).contains(emailMessage));

        AccessibleEvents events;
        QVERIFY(events.listening());
        // Reach the button, then press it.
        QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        button->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY(button->state().focused);
        // Moving to the button raised a focus event of its own. Left in the list, it would be the
        // first one found below, in place of the field's.
        events.seen.clear();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(email->text(QAccessible::Description), emailMessage);
        QCOMPARE(password->text(QAccessible::Description), passwordMessage);
        QCOMPARE(email->text(QAccessible::Name), u"E-poçt"_s);
        // Announced as they appear, and found as themselves when browsing.
        QCOMPARE(events.named(QAccessible::Alert), (QStringList{emailMessage, passwordMessage}));
        // The keyboard lands on the first field to put right, which reads as
        // its name and its message.
        QVERIFY(form->emailController()->hasFocus());
        // The first focus event after the press must be the address field's. Since the texts were
        // copied on arrival, this also proves that the message was set before the focus moved; the
        // other order would have read out the plain hint.
        const auto focus = std::find_if(events.seen.cbegin(), events.seen.cend(),
                                        [](const auto &e) { return e.type == QAccessible::Focus; });
        QVERIFY(focus != events.seen.cend());
        QCOMPARE(focus->name, u"E-poçt"_s);
        QCOMPARE(focus->description, emailMessage);
        const QStringList names = visibleNames(formIface);
        QVERIFY(names.contains(emailMessage));
        QVERIFY(names.contains(passwordMessage));
        // Names like these would describe the label and cover up its text, leaving a reader with
        // "there is an error" instead of the message.
        for (const QString &hiding : {u"E-poçt xətası"_s, u"Şifrə xətası"_s})
            QVERIFY(!names.contains(hiding));

        // The address put right: its message leaves the field and the screen,
        // the password's is announced again.
        QVERIFY(email->editableTextInterface());
        // Position 0 is enough because the field is still empty.
        email->editableTextInterface()->insertText(0, kAdmin);
        QCOMPARE(form->emailController()->text(), kAdmin);
        // Cleared again, so the list compared below holds this press only and shows that the
        // corrected field raises no further alert.
        events.seen.clear();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(email->text(QAccessible::Description), LoginPageForm::emailHint());
        QCOMPARE(password->text(QAccessible::Description), passwordMessage);
        QCOMPARE(events.named(QAccessible::Alert), QStringList{passwordMessage});
        QVERIFY(form->passwordController()->hasFocus());
        QVERIFY(!visibleNames(formIface).contains(emailMessage));
    }

    // The directory file: found users go to their screens, a wrong pair gets
    // a fresh, empty sign-in screen. The button, Enter in the password field
    // and Enter in the filled-in e-mail field all press "Daxil Ol".
    void signInRoutes_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nextScreen");
        QTest::addColumn<QString>("press");
        for (const QString &press : { u"button"_s, u"Enter in password"_s, u"Enter in e-mail"_s }) {
            const QByteArray tag = press.toLatin1() + ": ";
            QTest::newRow(QByteArray(tag + "administrator").constData())
                << kAdmin << kSamplePassword << u"AdminPage"_s << press;
            QTest::newRow(QByteArray(tag + "ordinary user").constData())
                << kUser << kSamplePassword << u"UserPage"_s << press;
            QTest::newRow(QByteArray(tag + "wrong password").constData())
                << kAdmin << u"Sample#2027"_s << u"LoginPage"_s << press;
        }
        QTest::newRow("address in capitals") << kAdmin.toUpper() << kSamplePassword << u"LoginPage"_s << u"button"_s;
    }
    void signInRoutes()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, nextScreen);
        QFETCH(QString, press);
        MyApp app;
        app.resize(700, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QPointer<QWidget> page = app.navigator()->top();
        LoginPageForm *form = shownForm(page);
        QTest::keyClicks(form->emailController(), email);
        QTest::keyClicks(form->passwordController(), password);
        if (press == u"button"_s)
            QTest::mouseClick(form->findChild<QPushButton *>(u"signInButton"_s), Qt::LeftButton);
        else
            QTest::keyClick(
                press == u"Enter in e-mail"_s ? form->emailController() : form->passwordController(), Qt::Key_Return);

        QWidget *next = app.navigator()->top();
        QCOMPARE(next->metaObject()->className(), nextScreen.toLatin1());
        QVERIFY(next != page);
        QCOMPARE(app.navigator()->depth(), 1); // replaced: no way back to the old screen
        QTRY_VERIFY(page.isNull());
        if (nextScreen == u"LoginPage"_s) {
            LoginPageForm *fresh = shownForm(next);
            QVERIFY(fresh->emailController()->text().isEmpty());
            QVERIFY(fresh->passwordController()->text().isEmpty());
            QVERIFY(!fresh->findChild<QLabel *>(u"emailErrorLabel"_s)->isVisible());
        }
        if (nextScreen == u"UserPage"_s) {
            // The user's own reports and the way to file a new one.
            auto *userPage = qobject_cast<UserPage *>(next);
            QVERIFY(userPage);
            QCOMPARE(userPage->newReportButton()->text(), u"Yeni uyğunsuzluq"_s);
            QVERIFY(userPage->documentScreen()->isVisibleTo(userPage));
        }
    }

    void firstRunInstallsTheSampleAtTheDefaultPlace()
    {
        auto &settings = AppSettings::instance();
        // Without this the path set in initTestCase() would still apply and the default place
        // would not be tested.
        settings.clearOverrides();
        const QString defaultPath = settings.userDirectoryPath();
        QCOMPARE(defaultPath, settings.defaultValue(AppSettings::Key::UserDirectoryPath).toString());
        // A file left from an earlier run would otherwise stand in the way of a true first run.
        QFile::remove(defaultPath);
        QVERIFY(UserDirectory::installSampleAtDefault(DataFolder::file(u"users/sample-users.json"_s)));
        UserDirectory d;
        QVERIFY(d.read(defaultPath));
        QCOMPARE(d.entries().size(), 2);
        QCOMPARE(d.entries().at(0).user.status, 1);
        QCOMPARE(d.entries().at(1).user.status, 0);
        // Leaves the default place as empty as a first run expects it.
        QFile::remove(defaultPath);

        // A path given by the installation is never filled with sample users.
        const QString chosen = env.path(u"chosen/users.json"_s);
        settings.setOverride(AppSettings::Key::UserDirectoryPath, chosen);
        QVERIFY(!UserDirectory::installSampleAtDefault(DataFolder::file(u"users/sample-users.json"_s)));
        QVERIFY(!QFile::exists(chosen));
        // The copy made by initTestCase() becomes the user directory again.
        settings.setOverride(AppSettings::Key::UserDirectoryPath, directory);
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_loginpage.moc"
