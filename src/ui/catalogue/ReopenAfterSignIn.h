#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class CatalogueControllerBase;
class QWidget;
class Session;

// Brings a catalogue screen's dialog back when its change was refused
// because the session had expired: once the same user has signed in again
// and is back on the screen, the dialog opens again with the text that was
// sent, to be confirmed again. The screen arms it on every confirm.
class ReopenAfterSignIn final : public QObject
{
    Q_OBJECT
public:
    ReopenAfterSignIn(CatalogueControllerBase *controller, Session *session, QWidget *screen);

    // What reopens the dialog just confirmed.
    void arm(std::function<void()> reopen) { m_reopen = std::move(reopen); }
    bool isWaiting() const { return m_waiting; }

private:
    void changeFailed(int status);
    void signedIn();

    QPointer<Session> m_session;
    QWidget *m_screen;
    std::function<void()> m_reopen;
    bool m_waiting = false;
};
