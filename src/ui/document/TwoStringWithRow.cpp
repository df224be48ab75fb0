/*
 * Stacks two plain-text labels, title over value, and settles at construction how the pair uses
 * spare height. The texts are kept in the labels alone, so the getters read them back from there.
 */
#include "ui/document/TwoStringWithRow.h"

#include "ui/document/ReportText.h"

#include <QLabel>
#include <QVBoxLayout>

// Having a title style at all makes the title bold; which style it is isn't examined.
TwoStringWithRow::TwoStringWithRow(const QString &title, const QString &value, std::optional<TitleStyle> titleStyle,
                                   bool shrinkToContent, QWidget *parent)
    : QWidget(parent)
    , m_title(reportText(title, QStringLiteral("titleLabel"), this))
    , m_value(reportText(value, QStringLiteral("valueLabel"), this))
    , m_bold(titleStyle.has_value())
    , m_shrink(shrinkToContent)
{
    setObjectName(QStringLiteral("twoStringWithRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_title);
    column->addWidget(m_value);
    if (m_bold) {
        QFont f = m_title->font();
        f.setWeight(QFont::Bold);
        m_title->setFont(f);
    }
    // The stretch takes the spare height below the value, keeping both texts together at the top.
    if (!shrinkToContent)
        column->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, shrinkToContent ? QSizePolicy::Maximum : QSizePolicy::Expanding);
}

QString TwoStringWithRow::title() const
{
    return m_title->text();
}

QString TwoStringWithRow::value() const
{
    return m_value->text();
}

// Replaces the alignment set by reportText. Top is added here, so pass a horizontal flag only.
void TwoStringWithRow::setTextAlignment(Qt::Alignment horizontal)
{
    m_title->setAlignment(horizontal | Qt::AlignTop);
    m_value->setAlignment(horizontal | Qt::AlignTop);
}
