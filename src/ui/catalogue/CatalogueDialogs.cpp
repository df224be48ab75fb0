/*
 * Runs the dialogs of one screen around the name holder kept in the screen's state. Confirming
 * first arms the reopening and then sends; a reopening puts the typed text into a new holder and
 * shows the dialog again.
 */
#include "ui/catalogue/CatalogueDialogs.h"

#include "core/network/ProjectNetworkManager.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueScreenState.h"
#include "ui/catalogue/ReopenAfterSignIn.h"

#include <QWidget>

CatalogueDialogs::CatalogueDialogs(
    QWidget *screen, CatalogueControllerBase *controller, CatalogueScreenState *state, QString hint)
    : QObject(screen)
    , m_screen(screen)
    , m_state(state)
    , m_hint(std::move(hint))
    , m_reopen(new ReopenAfterSignIn(controller, ProjectNetworkManager::instance().session(), screen))
{ }

TextEditingController *CatalogueDialogs::nameController() const
{
    return m_state->nameController();
}

CatalogueDialog *CatalogueDialogs::openDialog() const
{
    return m_dialog.data();
}

void CatalogueDialogs::startEdit(const QString &name)
{
    m_state->replaceNameController(name);
}

void CatalogueDialogs::open(const QString &title, const std::function<QWidget *(CatalogueDialog *)> &buttons)
{
    auto *dialog = new CatalogueDialog(title, m_hint, nameController(), m_screen);
    // The builder runs here, before open returns, so it may capture the caller's locals by
    // reference.
    dialog->setButtons(buttons(dialog));
    m_dialog = dialog;
    dialog->open();
}

QWidget *CatalogueDialogs::buttons(CatalogueDialog *dialog, const QString &confirmText,
    std::function<void(const QString &)> send, std::function<void()> reopen)
{
    return DialogButtons::confirmCancelRow(dialog, confirmText, nameController(),
        [this, send = std::move(send), reopen = std::move(reopen)](const QString &text) {
            // Armed before the send, so that even an immediate refusal finds it in place. Inside,
            // the holder is replaced first because the reopened dialog takes whichever holder is
            // current.
            m_reopen->arm([this, text, reopen] {
                m_state->replaceNameController(text);
                reopen();
            });
            send(text);
        });
}
