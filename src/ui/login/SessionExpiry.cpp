/*
 * Covers the open screens with a sign-in screen when the session ends and uncovers them when the
 * user is back. sessionExpired() notes the stack depth and the dialogs it hides; returnToScreens()
 * or forget() later uses up or drops those notes. The object made last is the one current()
 * returns.
 */
#include "ui/login/SessionExpiry.h"

#include "core/signin/LoginScreenController.h"
#include "core/signin/Session.h"
#include "ui/common/Navigator.h"
#include "ui/login/LoginPage.h"

#include <QApplication>

#include <algorithm>
#include <utility>

namespace {
SessionExpiry *g_current = nullptr;
}

SessionExpiry::SessionExpiry(Navigator *navigator, Session *session, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
{
    g_current = this;
    if (session)
        connect(session, &Session::expired, this, &SessionExpiry::sessionExpired);
}

SessionExpiry::~SessionExpiry()
{
    // A newer object may have taken the place already and must keep it.
    if (g_current == this)
        g_current = nullptr;
}

SessionExpiry *SessionExpiry::current()
{
    return g_current;
}

void SessionExpiry::sessionExpired()
{
    if (!m_navigator)
        return;
    // Already on a sign-in screen: it only needs to say why.
    if (auto *login = qobject_cast<LoginPage *>(m_navigator->top())) {
        // Leaving here keeps the depth and dialogs noted earlier, so a repeated signal does not
        // stack a second sign-in screen.
        login->showMessage(LoginScreenController::expiredMessage());
        return;
    }
    // Dialogs of the open screens wait, hidden, with their text.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        // Dialogs that are already hidden are left out, otherwise returnToScreens() would open
        // them.
        if (dialog && dialog->isVisible() && m_navigator->isAncestorOf(dialog->parentWidget())) {
            dialog->hide();
            m_dialogs.append(dialog);
        }
    }
    // Read before the push, so it counts only the covered screens.
    m_depthBelow = m_navigator->depth();
    auto *login = new LoginPage;
    login->showMessage(LoginScreenController::expiredMessage());
    m_navigator->push(login);
}

void SessionExpiry::returnToScreens()
{
    if (!m_navigator)
        return;
    // Removes only sign-in screens and leaves at least one screen: with 3 noted and a depth of 4,
    // it pops once.
    while (m_navigator->depth() > qMax(1, m_depthBelow) && qobject_cast<LoginPage *>(m_navigator->top()))
        m_navigator->pop();
    // The member list is emptied before the first dialog opens, so the loop walks a list that
    // nothing else can change.
    for (const QPointer<QDialog> &dialog : std::exchange(m_dialogs, {}))
        if (dialog)
            dialog->open();
    m_depthBelow = 0;
}

void SessionExpiry::forget()
{
    m_dialogs.clear(); // they go with their screens
    m_depthBelow = 0;
}

int SessionExpiry::heldDialogs() const
{
    // A dialog destroyed in the meantime leaves a null pointer in the list and is not counted.
    return static_cast<int>(std::count_if(m_dialogs.cbegin(), m_dialogs.cend(),
                                          [](const QPointer<QDialog> &d) { return !d.isNull(); }));
}
