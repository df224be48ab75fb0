#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

class Navigator;
class Session;

// When the server ends the session (a 401), the sign-in screen comes over the
// screens the user had open, with "Sessiyanın vaxtı bitdi, yenidən daxil
// olun". Open dialogs are put away with what was typed in them. When the same
// user signs in again, returnToScreens() takes the sign-in screen away and
// brings the dialogs back; anybody else signing in starts on an empty stack.
class SessionExpiry final : public QObject
{
    Q_OBJECT
public:
    SessionExpiry(Navigator *navigator, Session *session, QObject *parent = nullptr);
    ~SessionExpiry() override;

    // The one of the running root (nullptr before it exists).
    static SessionExpiry *current();

    // Shows the sign-in screen over the open screens.
    void sessionExpired();
    // The user is back: the screens and dialogs left open come back.
    void returnToScreens();
    // The screens left open are not coming back (someone else signed in).
    void forget();

    // The dialogs put away and not yet brought back.
    int heldDialogs() const;

private:
    QPointer<Navigator> m_navigator;
    QList<QPointer<QDialog>> m_dialogs;
    int m_depthBelow = 0; // screens under the sign-in screen
};
