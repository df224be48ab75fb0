/*
 * Shows one picture at a fixed size by asking a shared loader for it and drawing whichever state
 * comes back. The constructor asks once; while the answer is Loading, the loader's finished signal
 * makes the tile ask again with the same key.
 */
#include "ui/newreport/PictureTile.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/newreport/TilePictureLoader.h"

#include <QFileInfo>
#include <QPixmap>

PictureTile::PictureTile(const QString &path, QSize box, QWidget *parent)
    : QLabel(parent)
    , m_path(path)
    , m_box(box)
    , m_key(TilePictureLoader::keyFor(path, box))
{
    setObjectName(QStringLiteral("pictureTile"));
    setFixedSize(box);
    setAlignment(Qt::AlignCenter);
    const QString name = QFileInfo(path).fileName();
    setAccessibleName(QStringLiteral("Rəsim: ") + (name.isEmpty() ? path : name));
    setToolTip(path);
    // The loader is shared, so its signal also reports other tiles' pictures and the key picks out
    // this one's. Connecting before the first refresh() leaves no gap in which a finish could be
    // missed. With the tile as context, the connection ends when the tile is destroyed.
    connect(&TilePictureLoader::instance(), &TilePictureLoader::finished, this, [this](const QString &key) {
        if (key == m_key)
            refresh();
    });
    refresh();
}

void PictureTile::refresh()
{
    QImage image;
    switch (TilePictureLoader::instance().request(m_key, m_path, m_box, &image)) {
    case TilePictureLoader::State::Ready:
        m_state = State::Ready;
        setPixmap(QPixmap::fromImage(image));
        break;
    case TilePictureLoader::State::Loading:
        m_state = State::Loading;
        showMark(Icons::Image, AppConstantsColor::outlineGrey());
        break;
    case TilePictureLoader::State::Broken:
        m_state = State::Broken;
        showMark(Icons::BrokenImage, AppConstantsColor::cancelButtonRed());
        // Replaces the plain path and name set in the constructor, so the failure can also be read
        // as text and not just seen as a mark.
        setToolTip(QStringLiteral("Rəsim oxunmur: ") + m_path);
        setAccessibleName(QStringLiteral("Rəsim oxunmur: ") + QFileInfo(m_path).fileName());
        break;
    }
}

void PictureTile::showMark(int glyph, const QColor &color)
{
    setPixmap(Icons::icon(static_cast<Icons::Glyph>(glyph), color, 48).pixmap(48, 48));
    setStyleSheet(QStringLiteral("PictureTile { background: #F5F5F5; border: 1px solid %1; }")
                      .arg(AppConstantsColor::lineGrey().name()));
}
