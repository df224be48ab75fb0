/*
 * Builds a pill from a label and a tool button and forwards the button's click to the callback
 * given at construction. The chip does not remove itself; that is left to the callback.
 */
#include "ui/newreport/elements/CustomerChip.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CustomerChip::CustomerChip(const QString &label, std::function<void()> removeAction, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("customerChip"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The 16-pixel radius is half the fixed height of 32, which makes both ends half circles;
    // change the two together.
    setStyleSheet(QStringLiteral("CustomerChip { background: white; border: 1px solid %1; border-radius: 16px; }"
                                 "QLabel { color: %2; }"
                                 "QToolButton { border: none; background: transparent; }")
                      .arg(AppConstantsColor::lineGrey().name(), AppConstantsColor::textDark().name()));
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 6, 0);
    layout->setSpacing(4);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("chipLabel"));
    layout->addWidget(m_label);

    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removeChipButton"));
    m_remove->setIcon(Icons::icon(Icons::Cancel, AppConstantsColor::cancelButtonRed(), 36));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setToolTip(QStringLiteral("Sil"));
    // The tooltip is the same on every chip, so the accessible name adds the label: for a label A
    // it reads "Sil: A".
    m_remove->setAccessibleName(QStringLiteral("Sil: ") + label);
    m_remove->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_remove);

    // The callback is moved into the connection and lives as long as it does; with an empty one a
    // click does nothing.
    connect(m_remove, &QToolButton::clicked, this, [action = std::move(removeAction)] {
        if (action)
            action();
    });
}

QString CustomerChip::label() const
{
    return m_label->text();
}
