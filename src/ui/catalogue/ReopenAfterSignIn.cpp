#include "ui/catalogue/ReopenAfterSignIn.h"

#include "core/catalogue/CatalogueControllerBase.h"
#include "core/signin/Session.h"

#include <QTimer>
#include <QWidget>

#include <utility>

ReopenAfterSignIn::ReopenAfterSignIn(CatalogueControllerBase *controller, Session *session, QWidget *screen)
    : QObject(screen)
    , m_session(session)
    , m_screen(screen)
{
    connect(controller, &CatalogueControllerBase::changeFailed, this,
            [this](const QString &, int status) { changeFailed(status); });
    if (session)
        connect(session, &Session::signedIn, this, &ReopenAfterSignIn::signedIn);
}

void ReopenAfterSignIn::changeFailed(int status)
{
    // The session ended before its refusal reached the screen; a 401 without
    // a session (a desk signed in from its file) is only a failed change.
    if (status == 401 && m_reopen && m_session && m_session->isExpired())
        m_waiting = true;
}

void ReopenAfterSignIn::signedIn()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    // After the sign-in has moved the screens: only a screen shown again
    // (the same user back) opens its dialog; one going away does not.
    QTimer::singleShot(0, this, [this] {
        if (m_screen->isVisible() && m_reopen)
            std::exchange(m_reopen, {})();
    });
}
