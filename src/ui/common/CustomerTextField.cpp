#include "ui/common/CustomerTextField.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/TextEditingController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Enter and Return are taken by the field, so a dialog around it neither
// confirms nor closes.
class FieldLineEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // The first time the field gets the focus the cursor stands after the
    // text, so that typing adds to a name being edited rather than replacing it.
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_firstFocus) {
            m_firstFocus = false;
            deselect();
            end(false);
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    bool m_firstFocus = true;
};

// Masked fields show each character as a bullet (U+2022).
class BulletStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

CustomerTextField::CustomerTextField(const QString &label, const QString &hint, TextEditingController *textHolder,
                                     bool masked, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new FieldLineEdit(this))
    , m_holder(textHolder)
{
    setObjectName(QStringLiteral("customerTextField"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("#customerTextField { border: 1px solid %1; border-radius: 6px; background: white; }")
                      .arg(AppConstantsColor::compColorGtrey().name()));

    QFont bold = m_label->font();
    bold.setWeight(QFont::Bold);
    m_label->setFont(bold);
    m_label->setObjectName(QStringLiteral("customerTextFieldLabel"));
    m_label->setBuddy(m_edit);

    m_edit->setObjectName(QStringLiteral("customerTextFieldLineEdit"));
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(label);
    m_edit->setFrame(false);
    if (masked) {
        auto *style = new BulletStyle;
        style->setParent(m_edit);
        m_edit->setStyle(style);
        m_edit->setEchoMode(QLineEdit::Password);
    }
    if (m_holder)
        m_edit->setText(m_holder->text());
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_holder)
            m_holder->setText(text);
    });
    if (m_holder) {
        connect(m_holder, &TextEditingController::textChanged, m_edit, [this](const QString &text) {
            if (m_edit->text() != text)
                m_edit->setText(text);
        });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    layout->addWidget(m_label, 0, Qt::AlignLeft);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
}

void CustomerTextField::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    m_edit->setFocus(Qt::OtherFocusReason);
    // A dialog activates its window after showing its children: ask again then.
    QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->setFocus(Qt::OtherFocusReason); });
}
