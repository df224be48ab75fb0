/*
 * Fills a styled card with one fixed title and value pair; nothing in it depends on the report.
 */
#include "ui/document/TypeOfDiscovery.h"

#include "ui/document/CustomerCardWidget.h"
#include "ui/document/TwoStringWithRow.h"

#include <QVBoxLayout>

TypeOfDiscovery::TypeOfDiscovery(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("typeOfDiscovery"));
    CustomerCardWidget::styleAsCard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    // No title style keeps the title at normal weight, and false lets the pair take the card's
    // height.
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Tapıntının növü/Type of discovery"),
                                           QStringLiteral(" UYĞUNSUZLUQ / NON-CONFORMITY"), std::nullopt, false, this));
}
