#pragma once

#include <QPainterPath>
#include <QSizeF>

// The outline of the navy band above the sign-in form on small tablets: a
// straight top and sides and a lower edge bulging downwards.
class MyClipper final
{
public:
    // Writes "clipper w <w>" and "clipper h <h>" to the console, then answers
    // (0,0) → (0,h−80) → quadratic curve with control (w/2,h) to (w,h−80) → (w,0), closed.
    static QPainterPath getClip(const QSizeF &size);

    // A length as the console shows it: whole numbers keep one decimal ("400.0").
    static QString formatLength(qreal value);

    MyClipper() = delete;
};
