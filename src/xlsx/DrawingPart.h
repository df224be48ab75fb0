#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace xlsx {

struct Picture;

// xl/drawings/drawingN.xml: the pictures of one sheet, each in a one-cell
// anchor at its shown size.
class DrawingPart final
{
public:
    static constexpr qint64 EmuPerPixel = 9525; // at 96 dpi
    static QByteArray xml(const Picture &picture, const QString &imageRelId);
    // imageRelIds[i] is the relationship of pictures[i]'s image.
    static QByteArray xml(const QList<Picture> &pictures, const QStringList &imageRelIds);
};

} // namespace xlsx
