#pragma once

#include <QDialog>

#include <functional>

class CustomerTextField;
class TextEditingController;
class QVBoxLayout;

// The add and edit dialog of the catalogue screens: a modal dialog with its
// title, one CustomerTextField "Ad:" in an area that scrolls when the window
// is low, and a row of buttons at the bottom right given by the screen.
// Clicking outside does not close it; its buttons do.
class CatalogueDialog final : public QDialog
{
    Q_OBJECT
public:
    CatalogueDialog(const QString &title, const QString &hint, TextEditingController *nameController,
                    QWidget *parent);

    CustomerTextField *field() const { return m_field; }
    // Places the dialog's buttons (from the screen's buildDialogButtons).
    void setButtons(QWidget *buttons);

private:
    CustomerTextField *m_field;
    QVBoxLayout *m_layout;
};

namespace DialogButtons {
// The confirm (green) and "Ləğv et" (red) row of a catalogue dialog. Confirm
// closes the dialog at once, then runs `onConfirm` with the holder's text;
// "Ləğv et" only closes it.
QWidget *confirmCancelRow(QDialog *dialog, const QString &confirmText, TextEditingController *holder,
                          std::function<void(const QString &)> onConfirm);
} // namespace DialogButtons
