/*
 * Turns glyph codes into fonts, strings and pixmap icons. The font family is loaded on first use
 * and its name cached; font() triggers this, so icon() needs no separate call.
 */
#include "ui/common/Icons.h"

#include "core/settings/DataFolder.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace {
QString &family()
{
    static QString f;
    return f;
}
} // namespace

void Icons::ensureLoaded()
{
    if (!family().isEmpty())
        return;
    const int id
        = QFontDatabase::addApplicationFont(DataFolder::file(QStringLiteral("fonts/MaterialIcons-Regular.ttf")));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A failed load gives no families; the fixed name is stored then, which also stops further
    // attempts.
    family() = families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
}

QFont Icons::font(int pixelSize)
{
    ensureLoaded();
    QFont f(family());
    f.setPixelSize(pixelSize);
    // Without merging, a glyph this font lacks isn't borrowed from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString Icons::text(Glyph glyph)
{
    return QString(QChar(static_cast<char16_t>(glyph)));
}

QIcon Icons::icon(Glyph glyph, const QColor &color, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(size));
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text(glyph));
    p.end();
    return QIcon(pm);
}
