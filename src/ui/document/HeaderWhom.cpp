/*
 * Builds a column of two rows between blank labels and passes it to the CustomerCardWidget base as
 * the card's content. The texts are read only during construction.
 */
#include "ui/document/HeaderWhom.h"

#include "ui/document/TwoStringWithRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Called in the base class initialiser, before this widget can serve as a parent, so the column
// starts without one.
QWidget *column(const QString &name, const QString &raisedTo)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    constexpr auto bold = TwoStringWithRow::TitleStyle::Bold;
    // This blank label and its twin below set the two rows apart from the column's ends.
    layout->addWidget(new QLabel(QString()));
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Aidiyyatı / Raised to:"), raisedTo, bold, true));
    layout->addWidget(new TwoStringWithRow(QStringLiteral("Ad / Name: "), name, bold, true));
    layout->addWidget(new QLabel(QString()));
    layout->addStretch(1);
    return w;
}
} // namespace

HeaderWhom::HeaderWhom(const QString &name, const QString &raisedTo, QWidget *parent)
    : CustomerCardWidget(column(name, raisedTo), parent)
{
    setObjectName(QStringLiteral("headerWhom"));
}
