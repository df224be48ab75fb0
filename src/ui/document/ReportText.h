#pragma once

#include <QString>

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
