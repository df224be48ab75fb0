#pragma once

#include "core/reports/ReportActions.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Signing a step of the workflow (approve, return, cancel): the user types
// the password again; returning asks for a comment, cancelling for the
// reason, approving for the effectiveness check. The password is handed on
// once and cleared; nothing keeps it.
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

private:
    void follow();

    ReportAction m_action;
    QPlainTextEdit *m_comment = nullptr;
    QPlainTextEdit *m_effectiveness = nullptr;
    QLineEdit *m_password;
    QPushButton *m_sign;
};
