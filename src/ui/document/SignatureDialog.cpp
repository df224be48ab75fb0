/*
 * Builds a modal form whose text field depends on the action, and holds back its sign button until
 * the required input is there. Edits to the fields run through follow(), which alone decides
 * whether the button is enabled. Pressing it only emits signRequested(); the dialog neither checks
 * the password nor closes itself on that path. The owner reads the fields, calls setWaiting(true)
 * while the answer is pending, then setWaiting(false), and showRefusal() if nothing was signed.
 */
#include "ui/document/SignatureDialog.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// An action outside the three signed ones gives an empty string, which leaves the dialog's heading
// blank.
QString meaning(ReportAction action)
{
    switch (action) {
    case ReportAction::Approve:
        return QStringLiteral("İmzanın mənası: təsdiq edirəm / approved");
    case ReportAction::Return:
        return QStringLiteral("İmzanın mənası: geri qaytarıram / returned");
    case ReportAction::Cancel:
        return QStringLiteral("İmzanın mənası: ləğv edirəm / cancelled");
    default:
        return QString();
    }
}
} // namespace

SignatureDialog::SignatureDialog(ReportAction action, const QString &effectivenessCheck, QWidget *parent)
    : QDialog(parent)
    , m_action(action)
    , m_password(new QLineEdit(this))
    , m_sign(new QPushButton(QStringLiteral("İmzala"), this))
    , m_refusal(new QLabel(this))
{
    setObjectName(QStringLiteral("signatureDialog"));
    setWindowTitle(ReportActions::label(action));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(meaning(action), this);
    title->setObjectName(QStringLiteral("signatureMeaningLabel"));
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    // Adds a captioned text field and returns it, so that the caller can keep the pointer in
    // m_comment or m_effectiveness. The signal is connected after the initial text is set, so
    // filling the field does not call follow() while the dialog is half built.
    const auto addText = [this, layout](const QString &label, const QString &name, const QString &text) {
        auto *caption = new QLabel(label, this);
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(name);
        edit->setPlainText(text);
        // Tab moves on to the next field instead of being typed into the text.
        edit->setTabChangesFocus(true);
        edit->setMaximumHeight(110);
        edit->setAccessibleName(label);
        caption->setBuddy(edit);
        layout->addWidget(caption);
        layout->addWidget(edit);
        connect(edit, &QPlainTextEdit::textChanged, this, &SignatureDialog::follow);
        return edit;
    };
    // At most one of these three branches runs. The pointers left null tell the rest of the class
    // which field this action lacks.
    if (action == ReportAction::Approve)
        m_effectiveness = addText(QStringLiteral("Effektivliyin yoxlanması / Effectiveness check"),
                                  QStringLiteral("effectivenessEdit"), effectivenessCheck);
    if (action == ReportAction::Return)
        m_comment = addText(QStringLiteral("Şərh / Comment"), QStringLiteral("signatureCommentEdit"), QString());
    if (action == ReportAction::Cancel)
        m_comment = addText(QStringLiteral("Səbəb / Reason"), QStringLiteral("signatureCommentEdit"), QString());

    auto *passwordCaption = new QLabel(QStringLiteral("Şifrənizi yenidən yazın / Password"), this);
    m_password->setObjectName(QStringLiteral("signaturePasswordLineEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(passwordCaption->text());
    passwordCaption->setBuddy(m_password);
    layout->addWidget(passwordCaption);
    layout->addWidget(m_password);
    connect(m_password, &QLineEdit::textChanged, this, &SignatureDialog::follow);

    m_refusal->setObjectName(QStringLiteral("signatureRefusalLabel"));
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(
        QStringLiteral("QLabel { background: #FDECEA; color: #8A1C13; padding: 6px; border-radius: 4px; }"));
    m_refusal->hide();
    layout->addWidget(m_refusal);

    auto *buttons = new QDialogButtonBox(this);
    m_sign->setObjectName(QStringLiteral("signButton"));
    auto *back = new QPushButton(QStringLiteral("İmtina"), this);
    back->setObjectName(QStringLiteral("signatureBackButton"));
    buttons->addButton(m_sign, QDialogButtonBox::AcceptRole);
    buttons->addButton(back, QDialogButtonBox::RejectRole);
    // Not connected to accept(), so the dialog stays open for the answer. The state is checked
    // again here, so a request goes out only when the button's own conditions hold.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_waiting && m_sign->isEnabled())
            Q_EMIT signRequested();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Sets the button's first state: the password is still empty, so it starts disabled.
    follow();
    resize(420, sizeHint().height());
}

void SignatureDialog::follow()
{
    // A missing comment field counts as satisfied, so approving needs only the password, and the
    // effectiveness text may stay empty. When returning, a comment of three spaces trims to
    // nothing and keeps the button disabled. The password is not trimmed, since spaces may belong
    // to it.
    const bool commentOk = !m_comment || !m_comment->toPlainText().trimmed().isEmpty();
    m_sign->setEnabled(!m_waiting && commentOk && !m_password->text().isEmpty());
}

void SignatureDialog::setWaiting(bool waiting)
{
    // Must be set before follow(), which reads it. When waiting ends, the button comes back only
    // if the fields still pass.
    m_waiting = waiting;
    m_sign->setText(waiting ? QStringLiteral("Yoxlanılır…") : QStringLiteral("İmzala"));
    m_password->setReadOnly(waiting);
    follow();
}

void SignatureDialog::showRefusal(const QString &reason)
{
    m_refusal->setText(reason);
    m_refusal->setAccessibleName(reason);
    m_refusal->setVisible(!reason.isEmpty());
    if (reason.isEmpty())
        return;
    // Clearing also runs follow() through textChanged, so signing stays disabled until a password
    // is typed again. An empty reason has returned above and leaves the password untouched.
    m_password->clear();
    m_password->setFocus(Qt::OtherFocusReason);
    // Sent after the label has its text and is shown, so that a screen reader finds the new reason
    // when it handles the alert.
    QAccessibleEvent alert(m_refusal, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString SignatureDialog::refusal() const
{
    // isHidden() reflects the label's own hide or show, not whether the dialog is on screen, so a
    // refusal set before the dialog is shown is still returned.
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

QString SignatureDialog::comment() const
{
    return m_comment ? m_comment->toPlainText().trimmed() : QString();
}

void SignatureDialog::setComment(const QString &text)
{
    // Does nothing for an action without a comment field; otherwise the change reaches follow()
    // through textChanged.
    if (m_comment)
        m_comment->setPlainText(text);
}

QString SignatureDialog::effectivenessCheck() const
{
    return m_effectiveness ? m_effectiveness->toPlainText().trimmed() : QString();
}

QString SignatureDialog::password() const
{
    return m_password->text();
}

void SignatureDialog::clearPassword()
{
    m_password->clear();
}
