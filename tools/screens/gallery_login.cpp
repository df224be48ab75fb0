// Sign-in screens for the gallery.
#include "Gallery.h"

#include "ui/login/FadeSlideIn.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/LoginPageSvg.h"
#include "ui/users/UserPage.h"

#include <QLineEdit>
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

const GalleryEntry userPage{GalleryShot{QStringLiteral("user-page"), [] { return new UserPage; }}};
} // namespace
