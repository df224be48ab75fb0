#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class CatalogueControllerBase;
class CatalogueDialog;
class CatalogueScreenState;
class ReopenAfterSignIn;
class TextEditingController;
class QWidget;

// The add and edit dialogs of one catalogue screen: the name holder they
// share, the dialog on show, its confirm and "Ləğv et" buttons, and the dialog
// of a change refused for an expired session brought back after the new
// sign-in. The screen decides titles and what a confirm sends.
class CatalogueDialogs final : public QObject
{
    Q_OBJECT
public:
    // What a dialog is opened for.
    enum class Mode { Add, Edit };
    Q_ENUM(Mode)

    // `hint` is the name field's hint in every dialog of the screen.
    CatalogueDialogs(QWidget *screen, CatalogueControllerBase *controller, CatalogueScreenState *state, QString hint);

    // The text of the name field; replaced when an edit dialog opens.
    TextEditingController *nameController() const;
    // The dialog on show, or nullptr.
    CatalogueDialog *openDialog() const;

    // Before an edit dialog: a new holder starting with the record's name.
    void startEdit(const QString &name);
    // Shows a new modal dialog with this title and the buttons `buttons` builds for it.
    void open(const QString &title, const std::function<QWidget *(CatalogueDialog *)> &buttons);
    // The confirm button (its text in green), then "Ləğv et" in red. Confirm
    // closes the dialog and runs `send` with the field's text; if the change
    // is refused because the session expired, the same user's new sign-in puts
    // that text back into the holder and runs `reopen`.
    QWidget *buttons(CatalogueDialog *dialog, const QString &confirmText, std::function<void(const QString &)> send,
        std::function<void()> reopen);

private:
    QWidget *m_screen;
    CatalogueScreenState *m_state;
    QString m_hint;
    ReopenAfterSignIn *m_reopen;
    QPointer<CatalogueDialog> m_dialog;
};
