// Sign-in screens for the gallery.
#include "Gallery.h"

#include "ui/login/FadeSlideIn.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/LoginPageSvg.h"
#include "ui/users/UserPage.h"

#include <QLineEdit>

#include <functional>
#include <QPushButton>

namespace {
// The screen as it stands once its entrance animations have run.
void finishEntrance(QWidget *screen)
{
    for (FadeSlideIn *slide : screen->findChildren<FadeSlideIn *>())
        slide->finishAnimation();
    for (LoginPageSvg *logo : screen->findChildren<LoginPageSvg *>())
        logo->finishAnimation();
}

const GalleryEntry loginPage{GalleryShot{QStringLiteral("login-page"), [] { return new LoginPage; }, finishEntrance}};

// A press with bad input: both messages under their fields.
const GalleryEntry loginPageMessages{GalleryShot{
    QStringLiteral("login-page-messages"), [] { return new LoginPage; },
    [](QWidget *screen) {
        finishEntrance(screen);
        for (LoginPageForm *form : screen->findChildren<LoginPageForm *>()) {
            if (!form->isVisible())
                continue;
            form->emailController()->setText(QStringLiteral("user@my-site.com"));
            form->passwordController()->setText(QStringLiteral("şifrə"));
            form->findChild<QPushButton *>(QStringLiteral("signInButton"))->click();
        }
    }}};

// The form filled in, as a sign-in through the server leaves it.
void fillShownForm(QWidget *screen, const std::function<void(LoginPageForm *)> &then)
{
    finishEntrance(screen);
    for (LoginPageForm *form : screen->findChildren<LoginPageForm *>()) {
        if (!form->isVisible())
            continue;
        form->emailController()->setText(QStringLiteral("admin@ncrdesk.az"));
        form->passwordController()->setText(QStringLiteral("Sample#2026"));
        then(form);
    }
}

// Waiting for the server's answer.
const GalleryEntry loginPageBusy{GalleryShot{QStringLiteral("login-page-busy"), [] { return new LoginPage; },
                                             [](QWidget *screen) {
                                                 fillShownForm(screen, [](LoginPageForm *f) { f->setBusy(true); });
                                             }}};

// The server could not be reached: the text stays, the screen says so.
const GalleryEntry loginPageUnreachable{
    GalleryShot{QStringLiteral("login-page-unreachable"), [] { return new LoginPage; }, [](QWidget *screen) {
                    fillShownForm(screen, [](LoginPageForm *f) {
                        f->showFormMessage(LoginScreenController::unreachableMessage());
                    });
                }}};

// Too many failed attempts: the server's own words.
const GalleryEntry loginPageThrottled{
    GalleryShot{QStringLiteral("login-page-throttled"), [] { return new LoginPage; }, [](QWidget *screen) {
                    fillShownForm(screen, [](LoginPageForm *f) {
                        f->showFormMessage(QStringLiteral("Çox sayda uğursuz cəhd. 30 saniyə sonra yenidən yoxlayın."));
                    });
                }}};

// The session ended on the server: the sign-in screen over the work.
const GalleryEntry loginPageExpired{GalleryShot{QStringLiteral("login-page-expired"), [] { return new LoginPage; },
                                                [](QWidget *screen) {
                                                    finishEntrance(screen);
                                                    static_cast<LoginPage *>(screen)->showMessage(
                                                        LoginScreenController::expiredMessage());
                                                }}};

const GalleryEntry userPage{GalleryShot{QStringLiteral("user-page"), [] { return new UserPage; }}};
} // namespace
