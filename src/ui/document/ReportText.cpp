/*
 * Small builders for the labels, columns and dividing lines of a page; each sets up one Qt object
 * and returns it for the caller to place.
 */
#include "ui/document/ReportText.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QLabel *reportText(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *boldText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    return label;
}

QVBoxLayout *column(QWidget *w, int spacing)
{
    // Constructing the layout with w installs it there, so w must not have a layout yet.
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFrame *rule(int thickness, const QColor &color)
{
    // Created without a parent: the line belongs to the caller until a layout or widget takes it.
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("rule"));
    line->setFixedHeight(thickness);
    // Without this the palette's Window colour below would not be painted.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}
