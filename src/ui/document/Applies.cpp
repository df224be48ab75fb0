/*
 * Builds a card with one bold-titled line centred between pairs of blank labels; the finished
 * column is handed to the base card, whose layout adopts it.
 */
#include "ui/document/Applies.h"

#include "ui/document/TwoStringWithRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QWidget *column(const QString &value)
{
    // Has no parent yet: this runs before the base constructor, so there is no card to own it.
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QString()));
    layout->addWidget(new QLabel(QString()));
    auto *applies = new TwoStringWithRow(QStringLiteral("Tətbiq olunacaq / Applies to: "), value,
                                         TwoStringWithRow::TitleStyle::Bold, true);
    applies->setTextAlignment(Qt::AlignHCenter);
    layout->addWidget(applies);
    layout->addWidget(new QLabel(QString()));
    layout->addWidget(new QLabel(QString()));
    layout->addStretch(1);
    return w;
}
} // namespace

Applies::Applies(const QString &value, QWidget *parent)
    : CustomerCardWidget(column(value), parent)
{
    setObjectName(QStringLiteral("applies"));
}
