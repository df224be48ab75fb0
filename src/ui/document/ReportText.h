#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// A text of the report page as the page shows it: plain (never markup), wrapped,
// top-left aligned and selectable with the mouse for copying.
QLabel *reportText(const QString &text, const QString &objectName, QWidget *parent);

// A bold, wrapped caption or panel title.
QLabel *boldText(const QString &text, QWidget *parent = nullptr);

// A column on w without margins, its items `spacing` apart.
QVBoxLayout *column(QWidget *w, int spacing = 8);

// A horizontal line between the parts of a page (named "rule").
QFrame *rule(int thickness = 1, const QColor &color = QColor(0, 0, 0, 31));
