#pragma once

#include "core/reports/ReportActions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Signing a step of the workflow (approve, return, cancel): the user types
// the password again; returning asks for a comment, cancelling for the
// reason, approving for the effectiveness check. The password is handed on
// once and cleared; nothing keeps it. "İmzala" asks for the signature
// (signRequested) and the dialog stays open until the owner hears the answer:
// a refusal shows in the dialog, where the password is typed again.
class SignatureDialog final : public QDialog
{
    Q_OBJECT
public:
    SignatureDialog(ReportAction action, const QString &effectivenessCheck, QWidget *parent = nullptr);

    ReportAction action() const { return m_action; }
    QString comment() const;
    void setComment(const QString &text);
    QString effectivenessCheck() const;
    // The typed password; the field is emptied by `clearPassword`.
    QString password() const;
    void clearPassword();

    QPushButton *signButton() const { return m_sign; }
    // While the signature is being checked nothing can be pressed again.
    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }
    // Why nothing was signed, shown (and announced) above the buttons; the
    // password field is emptied and takes the keyboard. Empty hides it.
    void showRefusal(const QString &reason);
    QString refusal() const;

Q_SIGNALS:
    void signRequested();

private:
    void follow();

    ReportAction m_action;
    QPlainTextEdit *m_comment = nullptr;
    QPlainTextEdit *m_effectiveness = nullptr;
    QLineEdit *m_password;
    QPushButton *m_sign;
    QLabel *m_refusal;
    bool m_waiting = false;
};
