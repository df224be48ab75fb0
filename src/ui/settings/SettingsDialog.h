#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The modal dialog of a settings page: a title, a content column that
// scrolls vertically when the window is too low, and text buttons at the
// bottom right. Clicking outside does not close it; each button only closes
// it (Escape does the same as the last button).
class SettingsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(const QString &title, QWidget *parent);

    QVBoxLayout *content() const { return m_content; }
    // Adds a bold caption (above a drop-down list).
    void addCaption(const QString &text);
    void addGap(int pixels);
    void addDivider();
    // Adds a text button that closes the dialog. An invalid colour keeps the
    // dialog's default button colour. A button that does not close leaves
    // that to whoever handles its press (a save that waits for the server).
    enum class Closes { Yes, No };
    QPushButton *addButton(
        const QString &text, const QColor &color, const QString &objectName, Closes closes = Closes::Yes);
    // Shows a red line above the buttons (why a save was refused); the empty text hides it.
    void showError(const QString &text);
    QLabel *errorLabel() const { return m_error; }
    // A line of plain text in the content (the question of a confirmation).
    void addText(const QString &text);

    // Fits the dialog to the window it is opened over.
    void fitToWindow();

private:
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
    QLabel *m_error;
};
