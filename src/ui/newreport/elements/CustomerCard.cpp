/*
 * Puts both labels into a FlowLayout and lets the card's height follow its width, so a value that
 * wraps makes the card taller. The constructor does all the work; the labels are children of the
 * card and are deleted with it.
 */
#include "ui/newreport/elements/CustomerCard.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/FlowLayout.h"

#include <QLabel>

CustomerCard::CustomerCard(const QString &title, const QString &value, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("customerCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The type selector matches the class name, so renaming the class means changing the sheet
    // too. The labels are QFrames as well, but the border rule names CustomerCard and leaves them
    // without one.
    setStyleSheet(QStringLiteral("CustomerCard { background: white; border-radius: 4px; border: 1px solid #DDDDDD; }"
                                 "QLabel { color: %1; }")
                      .arg(AppConstantsColor::textDark().name()));
    auto *layout = new FlowLayout(this, 8, 4);
    layout->setContentsMargins(10, 10, 10, 10);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("cardValue"));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setVisible(!value.isEmpty());
    layout->addWidget(m_value);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
