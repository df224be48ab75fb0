#pragma once

#include "core/signin/FormKey.h"
#include "core/signin/LoginScreenController.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The sign-in form: the e-mail field, the password field and "Daxil Ol".
// The five lengths come from the layout that embeds the form. Validation
// runs only when the button is pressed, by the mouse, the keyboard or Enter
// in the fields.
class LoginPageForm final : public QWidget, private FormKey
{
    Q_OBJECT
public:
    struct Sizes
    {
        qreal buttonHeight = 0;
        qreal buttonWidth = 0;
        qreal leftPadding = 0;
        qreal rightPadding = 0;
        qreal topPadding = 0;
        friend bool operator==(const Sizes &, const Sizes &) = default;
    };

    LoginPageForm(qreal buttonHeight, qreal buttonWidth, qreal leftPadding, qreal rightPadding, qreal topPadding,
                  QWidget *parent = nullptr);

    // The layout hands new lengths when the window size changes.
    void setSizes(const Sizes &sizes);
    Sizes sizes() const { return m_sizes; }

    // Takes what `other` holds when it gives way to this form (the window
    // crossed into another layout): the typed texts and the messages shown.
    void takeOver(const LoginPageForm &other);

    FormKey &formKey() { return *this; }
    QLineEdit *emailController() const { return m_email; }
    QLineEdit *passwordController() const { return m_password; }

    static QString emailHint();
    static QString passwordHint();
    // Shown while the server looks the user up.
    static QString busyText() { return QStringLiteral("Giriş yoxlanılır…"); }

    // A message for the whole form under its button (empty hides it): why
    // the sign-in could not be made, or why signing in again is needed.
    void showFormMessage(const QString &message);
    QString formMessage() const;
    // While a lookup runs the form cannot be pressed again: the button is
    // off, the fields read-only, and busyText() shows under the button.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

Q_SIGNALS:
    // After every press, once the answer is known: where the sign-in leads
    // (Stay when the form is not valid or the lookup could not be made).
    void signInRouted(LoginScreenController::Route route);

private:
    bool validate() override;
    void save() override {}
    void submit();
    void finish(const LoginScreenController::Outcome &outcome);
    // Carries the sign-in decision out on the navigation stack this form stands on.
    void go(LoginScreenController::Route route);
    void applySizes();

    Sizes m_sizes;
    QWidget *m_emailRow;
    QWidget *m_passwordRow;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QLabel *m_emailError;
    QLabel *m_passwordError;
    QPushButton *m_button;
    QLabel *m_formMessage;
    bool m_busy = false;
};
