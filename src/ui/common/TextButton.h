#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// How a text button looks: what differs between the dialogs' confirm and
// cancel buttons and the new report's upload button.
struct TextButtonLook
{
    QColor color; // of the text
    QColor hover; // the background while hovered or focused (its alpha kept)
    int verticalPadding = 8; // px above and below the text; 12 px at the sides
    int weight = 600; // of the text, as in CSS (700 is bold)
    int hoverRadius = 0; // px, of the hovered background's corners
};

// A flat button that is only its text, with a pointing hand. It is never the
// default button: Enter in a field beside it does not press it.
QPushButton *textButton(const QString &text, const TextButtonLook &look, const QString &objectName, QWidget *parent);
