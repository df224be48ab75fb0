/*
 * Wraps a title and value row in a frame with the shared card look; the row is created first and
 * then placed in the frame's padded layout.
 */
#include "ui/document/CardText.h"

#include "ui/document/CustomerCardWidget.h"
#include "ui/document/TwoStringWithRow.h"

#include <QVBoxLayout>

CardText::CardText(const QString &title, const QString &value, bool shrinkToContent, QWidget *parent)
    : QFrame(parent)
    , m_content(new TwoStringWithRow(title, value, std::nullopt, shrinkToContent, this))
{
    setObjectName(QStringLiteral("cardText"));
    CustomerCardWidget::styleAsCard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_content);
}
