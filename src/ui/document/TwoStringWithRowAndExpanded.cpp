#include "ui/document/TwoStringWithRowAndExpanded.h"

#include <QHBoxLayout>
#include <QLabel>

TwoStringWithRowAndExpanded::TwoStringWithRowAndExpanded(const QString &title, const QString &value, int valueFlex,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_value(new QLabel(value, this))
    , m_valueFlex(valueFlex)
{
    setObjectName(QStringLiteral("twoStringWithRowAndExpanded"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_value->setObjectName(QStringLiteral("valueLabel"));
    for (QLabel *l : {m_title, m_value}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // the shares decide the widths, not the texts
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(1);
    }
    row->addWidget(m_title, 1, Qt::AlignTop);
    row->addWidget(m_value, valueFlex, Qt::AlignTop);
}

QString TwoStringWithRowAndExpanded::title() const
{
    return m_title->text();
}

QString TwoStringWithRowAndExpanded::value() const
{
    return m_value->text();
}
