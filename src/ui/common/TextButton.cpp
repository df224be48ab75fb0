/*
 * Builds a flat push button whose whole look, hover and focus included, comes from one style sheet
 * filled in from the given look.
 */
#include "ui/common/TextButton.h"

#include <QPushButton>

namespace {
QString cssColor(const QColor &c)
{
    // QColor::name() gives #rrggbb and would lose the alpha, so a translucent colour is written
    // out instead: black at alpha 20 becomes rgba(0,0,0,20).
    if (c.alpha() == 255)
        return c.name();
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

QPushButton *textButton(const QString &text, const TextButtonLook &look, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFlat(true);
    // Push buttons inside a dialog are auto-default from the start, so clearing only the default
    // flag would still let Enter press this one.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    QString hover = QStringLiteral("background: %1;").arg(cssColor(look.hover));
    if (look.hoverRadius > 0)
        hover += QStringLiteral(" border-radius: %1px;").arg(look.hoverRadius);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: %2px 12px; font-weight: %3; }"
                                    "QPushButton:hover, QPushButton:focus { %4 }")
                         .arg(look.color.name())
                         .arg(look.verticalPadding)
                         .arg(look.weight)
                         .arg(hover));
    return b;
}
