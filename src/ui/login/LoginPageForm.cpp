#include "ui/login/LoginPageForm.h"

#include "core/signin/StringValidatorExtension.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/Navigator.h"
#include "ui/login/SessionExpiry.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {
// Half of this is also the fields' corner radius, 26 pixels.
constexpr int kFieldHeight = 52;
constexpr int kGapAboveButton = 15;
constexpr int kButtonFontPixels = 24; // the theme's fifth heading size

QLineEdit *makeField(const QString &objectName, const QString &accessibleName, Icons::Glyph glyph,
                     const QString &hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(hint);
    field->setFixedHeight(kFieldHeight);
    field->setFrame(false);
    field->addAction(Icons::icon(glyph, AppConstantsColor::compColorGtrey()), QLineEdit::LeadingPosition);
    // Fully rounded ends: the corner radius is clamped to half the height.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1; border: none;"
                                        " border-radius: %2px; padding: 0px 20px 0px 12px; font-size: 16px; }")
                             .arg(AppConstantsColor::textDark().name())
                             .arg(kFieldHeight / 2));
    return field;
}

QLabel *makeError(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; padding: 4px 20px 0px 20px; }")
                             .arg(AppConstantsColor::errorOnNavy().name()));
    label->hide();
    return label;
}

QWidget *makeRow(QLineEdit *field, QLabel *error)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    // No spacing here: the gap above the message comes from the label's own padding.
    layout->setSpacing(0);
    layout->addWidget(field);
    layout->addWidget(error);
    return row;
}

// Shows the field's message under it. A screen reader gets the message itself:
// the label's accessible name is its text, the field carries it as its
// description (read whenever the field is reached), and every message shown
// is announced as an alert at once, also when the same one shows again.
void showMessage(QLineEdit *field, QLabel *label, const QString &message)
{
    label->setText(message);
    // An empty message hides the label and clears the description too, so a corrected field no
    // longer reads out its old error.
    label->setVisible(!message.isEmpty());
    field->setAccessibleDescription(message);
    if (!message.isEmpty()) {
        QAccessibleEvent alert(label, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}
} // namespace

LoginPageForm::LoginPageForm(qreal buttonHeight, qreal buttonWidth, qreal leftPadding, qreal rightPadding,
                             qreal topPadding, QWidget *parent)
    : QWidget(parent)
    , m_sizes{buttonHeight, buttonWidth, leftPadding, rightPadding, topPadding}
    , m_email(makeField(QStringLiteral("emailLineEdit"), QStringLiteral("E-poçt"), Icons::Envelope, emailHint()))
    , m_password(makeField(QStringLiteral("passwordLineEdit"), QStringLiteral("Şifrə"), Icons::Padlock,
                           passwordHint()))
    , m_emailError(makeError(QStringLiteral("emailErrorLabel")))
    , m_passwordError(makeError(QStringLiteral("passwordErrorLabel")))
    , m_button(new QPushButton(QStringLiteral("Daxil Ol")))
    , m_formMessage(new QLabel)
{
    setObjectName(QStringLiteral("loginPageForm"));
    m_password->setEchoMode(QLineEdit::Password);
    m_emailRow = makeRow(m_email, m_emailError);
    m_passwordRow = makeRow(m_password, m_passwordError);

    m_button->setObjectName(QStringLiteral("signInButton"));
    m_button->setAutoDefault(false);
    m_button->setCursor(Qt::PointingHandCursor);
    QFont font = m_button->font();
    font.setPixelSize(kButtonFontPixels);
    font.setWeight(QFont::ExtraBold);
    m_button->setFont(font);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1;"
                                           " border: 1px solid %1; border-radius: 18px; }"
                                           "QPushButton:pressed { background: #E3E8EE; }"
                                           "QPushButton:disabled { background: #C9D2DC; color: #5A6B7D; }"
                                           "QPushButton:focus { border: 2px solid %1; }")
                                .arg(AppConstantsColor::brandNavy().name()));
    m_formMessage->setObjectName(QStringLiteral("signInMessageLabel"));
    m_formMessage->setWordWrap(true);
    m_formMessage->setAlignment(Qt::AlignHCenter);
    m_formMessage->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_emailRow);
    layout->addWidget(m_passwordRow);
    layout->addSpacing(kGapAboveButton);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    // As wide as the fields, so a long message wraps instead of being cut.
    layout->addWidget(m_formMessage);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    applySizes();

    connect(m_button, &QPushButton::clicked, this, &LoginPageForm::submit);
    // Enter presses "Daxil Ol": always in the password field, in the e-mail
    // field once both are filled (an empty password is still to be typed).
    connect(m_password, &QLineEdit::returnPressed, m_button, &QPushButton::click);
    connect(m_email, &QLineEdit::returnPressed, this, [this] {
        if (!m_email->text().isEmpty() && !m_password->text().isEmpty())
            m_button->click();
        else if (!m_email->text().isEmpty())
            m_password->setFocus(Qt::TabFocusReason);
    });
}

QString LoginPageForm::emailHint()
{
    return QStringLiteral("example: operator@plant.az");
}

QString LoginPageForm::passwordHint()
{
    return QStringLiteral("example: Tirvona580!");
}

void LoginPageForm::setSizes(const Sizes &sizes)
{
    // Equal sizes stop here, which spares setting the style sheet and laying out again.
    if (sizes == m_sizes)
        return;
    m_sizes = sizes;
    applySizes();
}

void LoginPageForm::applySizes()
{
    const int left = qRound(m_sizes.leftPadding);
    const int right = qRound(m_sizes.rightPadding);
    const int top = qRound(m_sizes.topPadding);
    // The top padding is applied to both rows, so it also separates the password field from the
    // e-mail row.
    m_emailRow->layout()->setContentsMargins(left, top, right, 0);
    m_passwordRow->layout()->setContentsMargins(left, top, right, 0);
    // Negative sizes are raised to 0, as a widget cannot have a negative fixed size.
    m_button->setFixedSize(qMax(0, qRound(m_sizes.buttonWidth)), qMax(0, qRound(m_sizes.buttonHeight)));
    // The side margins repeat the rows' paddings so the message lines up with the fields. The
    // style sheet lists margins as top, right, bottom, left, so the right padding comes first. The
    // second rule applies while the "busy" property is true.
    m_formMessage->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgba(183, 28, 28, 200); border-radius: 10px;"
                       " font-size: 14px; font-weight: bold; padding: 6px 14px; margin: 10px %1px 0px %2px; }"
                       "QLabel[busy=\"true\"] { background: rgba(255, 255, 255, 40); }")
            .arg(right)
            .arg(left));
    updateGeometry();
}

// Copies texts, field errors and the form's message from another form, without validating again,
// so errors show only if they already did there. The busy state is not taken over.
void LoginPageForm::takeOver(const LoginPageForm &other)
{
    const auto take = [](QLineEdit *field, QLabel *label, const QLineEdit *from, const QLabel *fromLabel) {
        field->setText(from->text());
        label->setText(fromLabel->text());
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // when only the other form's screen is off display, and its errors would be lost.
        label->setVisible(!fromLabel->isHidden());
        field->setAccessibleDescription(from->accessibleDescription());
    };
    take(m_email, m_emailError, other.m_email, other.m_emailError);
    take(m_password, m_passwordError, other.m_password, other.m_passwordError);
    // formMessage() is empty while the other form waits for an answer, so its waiting text is not
    // carried over as if it were a result.
    showFormMessage(other.formMessage());
}

void LoginPageForm::showFormMessage(const QString &message)
{
    m_formMessage->setProperty("busy", false);
    // A style sheet does not follow a property change by itself; taking the style off and applying
    // it again makes the "busy" rule be looked at anew.
    m_formMessage->style()->unpolish(m_formMessage);
    m_formMessage->style()->polish(m_formMessage);
    m_formMessage->setText(message);
    m_formMessage->setAccessibleName(message);
    m_formMessage->setVisible(!message.isEmpty());
    if (!message.isEmpty()) {
        QAccessibleEvent alert(m_formMessage, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QString LoginPageForm::formMessage() const
{
    return m_formMessage->property("busy").toBool() ? QString() : m_formMessage->text();
}

// Locks the form while an answer is awaited and unlocks it afterwards. The fields become read-only
// instead of disabled, so they keep the focus and their text stays readable.
void LoginPageForm::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setEnabled(!busy);
    m_email->setReadOnly(busy);
    m_password->setReadOnly(busy);
    if (busy) {
        showFormMessage(busyText());
        // Set after showFormMessage(), which resets the property to false; the other way round the
        // waiting text would look like a real message.
        m_formMessage->setProperty("busy", true);
        m_formMessage->style()->unpolish(m_formMessage);
        m_formMessage->style()->polish(m_formMessage);
    } else if (m_formMessage->property("busy").toBool()) {
        showFormMessage({});
    }
}

bool LoginPageForm::validate()
{
    // An empty result means the field is valid. Both fields are checked before anything is shown,
    // so one press reveals both errors; with both wrong, the focus goes to the e-mail.
    const QString emailMessage = StringValidatorExtension::emailValidator(m_email->text());
    const QString passwordMessage = StringValidatorExtension::passwordValidator(m_password->text());
    showMessage(m_email, m_emailError, emailMessage);
    showMessage(m_password, m_passwordError, passwordMessage);
    // The keyboard goes to the first field to put right: reaching it, a
    // screen reader reads the field's name and its message.
    if (!emailMessage.isEmpty())
        m_email->setFocus(Qt::OtherFocusReason);
    else if (!passwordMessage.isEmpty())
        m_password->setFocus(Qt::OtherFocusReason);
    return emailMessage.isEmpty() && passwordMessage.isEmpty();
}

void LoginPageForm::submit()
{
    if (m_busy)
        return;
    const auto answered = std::make_shared<bool>(false);
    const bool started = LoginScreenController().signIn(m_email->text(), m_password->text(), formKey(), this,
        [this, answered](const LoginScreenController::Outcome &outcome) {
            *answered = true;
            finish(outcome);
        });
    if (!started) {
        Q_EMIT signInRouted(LoginScreenController::Route::Stay);
        return;
    }
    // The local file answers at once; the server's answer comes later.
    if (!*answered)
        setBusy(true);
}

void LoginPageForm::finish(const LoginScreenController::Outcome &outcome)
{
    setBusy(false);
    // What was typed stays when nothing moves: the user only presses again.
    // A refused password is typed anew: the address stays for it.
    if (outcome.retypePassword) {
        m_password->clear();
        m_password->setFocus(Qt::OtherFocusReason);
    }
    showFormMessage(outcome.message);
    Q_EMIT signInRouted(outcome.route);
    go(outcome.route);
}

void LoginPageForm::go(LoginScreenController::Route route)
{
    using Route = LoginScreenController::Route;
    // Inside this function Route means the controller's outcome, while ::Route names the
    // navigator's screens.
    Navigator *navigator = Navigator::of(this);
    // A form that is not inside a navigator stays where it is; listeners of signInRouted() have
    // still been told the route.
    if (!navigator || route == Route::Stay)
        return;
    switch (route) {
    case Route::Stay:
        return;
    case Route::Back:
        // With an expired session, its own screens are brought back; otherwise the sign-in screen
        // is simply popped off the stack.
        if (SessionExpiry *expiry = SessionExpiry::current())
            expiry->returnToScreens();
        else
            navigator->pop();
        return;
    case Route::LoginPage:
        // A failed sign-in gets a fresh sign-in screen in place of this one.
        // Only the sign-in screen goes: the screens of an expired session
        // stay beneath it for their user.
        navigator->replace(::Route::SignIn);
        return;
    case Route::AdminPage:
    case Route::UserPage:
        // Screens left by a session that expired belong to whoever had it;
        // the signed-in user starts on an emptied stack, so going back never
        // returns to the sign-in screen.
        if (SessionExpiry *expiry = SessionExpiry::current())
            expiry->forget();
        // Both home screens share this path and differ only in the page shown.
        navigator->clearAndShow(route == Route::AdminPage ? ::Route::AdminHome : ::Route::UserHome);
        return;
    }
}
