#pragma once

#include <QByteArray>
#include <QString>

namespace xlsx {

struct Picture;

// xl/drawings/drawingN.xml: one picture in a one-cell anchor at its own size.
class DrawingPart final
{
public:
    static constexpr qint64 EmuPerPixel = 9525; // at 96 dpi
    static QByteArray xml(const Picture &picture, const QString &imageRelId);
};

} // namespace xlsx
