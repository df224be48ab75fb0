#pragma once

#include <QString>

class QLabel;
class QWidget;

// A text of the report page as the page shows it: plain (never markup), wrapped,
// top-left aligned and selectable with the mouse for copying.
QLabel *reportText(const QString &text, const QString &objectName, QWidget *parent);
