#include "ui/settings/CustomerTextAndTextField.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/TextEditingController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

CustomerTextAndTextField::CustomerTextAndTextField(TextEditingController *controller, const QString &label,
                                                   bool hideText, QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
    , m_hideText(hideText)
{
    setObjectName(u"customerTextAndTextField"_s);
    setStyleSheet(u"#customerTextAndTextField { background: white; border: 1px solid %1; border-radius: 4px; }"_s.arg(
        AppConstantsColor::lineGrey().name()));

    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setBuddy(m_edit);
    m_label->setObjectName(u"profileFieldLabel"_s);

    m_edit->setObjectName(u"profileLineEdit"_s);
    m_edit->setAccessibleName(label.trimmed());
    m_edit->setPlaceholderText(u"Zəhmət olmasa adınızı yazın..."_s);
    // The same black outline, focused or not, with roomy insides.
    QString css = u"QLineEdit { border: 1px solid black; border-radius: 4px; padding: 10px 20px; background: white; }"
                  u"QLineEdit:focus { border: 1px solid black; }"_s;
    if (hideText) {
        m_edit->setEchoMode(QLineEdit::Password);
        css += u"QLineEdit { lineedit-password-character: 8226; lineedit-password-mask-delay: 0; }"_s;
    }
    m_edit->setStyleSheet(css);
    if (m_controller)
        m_edit->setText(m_controller->text());
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setText(text);
    });
    // Text set on the holder (the profile read from the server) shows in the field.
    if (m_controller)
        connect(m_controller, &TextEditingController::textChanged, m_edit, [this](const QString &text) {
            if (m_edit->text() != text)
                m_edit->setText(text);
        });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
}
