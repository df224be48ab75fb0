/*
 * Sets a title and a value side by side at a fixed ratio, so that rows of equal width and
 * valueFlex line up like table columns whatever their texts.
 */
#include "ui/document/TwoStringWithRowAndExpanded.h"

#include "ui/document/ReportText.h"

#include <QHBoxLayout>
#include <QLabel>

TwoStringWithRowAndExpanded::TwoStringWithRowAndExpanded(const QString &title, const QString &value, int valueFlex,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_title(reportText(title, QStringLiteral("titleLabel"), this))
    , m_value(reportText(value, QStringLiteral("valueLabel"), this))
    , m_valueFlex(valueFlex)
{
    setObjectName(QStringLiteral("twoStringWithRowAndExpanded"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    for (QLabel *l : {m_title, m_value}) {
        // the shares decide the widths, not the texts
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Lets a label become narrower than its longest word, which would otherwise widen the row.
        l->setMinimumWidth(1);
    }
    // With valueFlex 4 and a row 508 wide, 8 go to the spacing and the remaining 500 split into
    // 100 for the title and 400 for the value.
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
