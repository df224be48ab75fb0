/*
 * Builds a column of three rows and hands it to the CustomerCardWidget base as the card's content.
 * The texts are read only during construction, so other values need a new widget.
 */
#include "ui/document/HeaderTimeAndName.h"

#include "ui/document/TwoStringWithRow.h"

#include <QVBoxLayout>

namespace {
// Runs before the base class exists, so the column is made without a parent. The rows appear as
// date, area, name, not in parameter order.
QWidget *column(const QString &name, const QString &date, const QString &area)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    constexpr auto bold = TwoStringWithRow::TitleStyle::Bold;
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Tarix / Date:"), date, bold, true));
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Sahə / Area:"), area, bold, true));
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Aşkarlayan / Initiator:"), name, bold, true));
    layout->addStretch(1);
    return w;
}
} // namespace

HeaderTimeAndName::HeaderTimeAndName(const QString &name, const QString &date, const QString &area, QWidget *parent)
    : CustomerCardWidget(column(name, date, area), parent)
{
    setObjectName(QStringLiteral("headerTimeAndName"));
}
