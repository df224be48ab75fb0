/*
 * Stacks four fixed title and value rows in a frame. The card look is put on this QFrame by a
 * static function of CustomerCardWidget instead of being inherited from it. The rows are built
 * once and no pointer to them is kept.
 */
#include "ui/document/HeaderRightInfo.h"

#include "ui/document/CustomerCardWidget.h"
#include "ui/document/TwoStringWithRow.h"

#include <QVBoxLayout>

HeaderRightInfo::HeaderRightInfo(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("headerRightInfo"));
    CustomerCardWidget::styleAsCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    constexpr auto bold = TwoStringWithRow::TitleStyle::Bold;
    column->addWidget(new TwoStringWithRow(QStringLiteral("Doc. No:"), QStringLiteral("KRV-QMS-F-009"), bold, true, this));
    column->addWidget(new TwoStringWithRow(QStringLiteral("Issue date"), QStringLiteral("19.11.2013"), bold, true, this));
    // The only row that passes no title style; the other three ask for a bold title.
    column->addWidget(new TwoStringWithRow(QStringLiteral("Rev. No:"), QStringLiteral("04"), std::nullopt, true, this));
    column->addWidget(new TwoStringWithRow(QStringLiteral("Rev.d ate:"), QStringLiteral("10.10.2017"), bold, true, this));
}
