#pragma once

#include <QDialog>

class QHBoxLayout;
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
    // dialog's default button colour.
    QPushButton *addButton(const QString &text, const QColor &color, const QString &objectName);

    // Fits the dialog to the window it is opened over.
    void fitToWindow();

private:
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
};
