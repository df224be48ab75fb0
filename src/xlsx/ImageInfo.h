#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace xlsx {

// Kind and pixel size of a picture, read from its data (PNG or JPEG only,
// recognised by their signatures).
struct ImageInfo
{
    enum class Type { Png, Jpeg };
    Type type = Type::Png;
    int width = 0;
    int height = 0;

    // nullopt for empty data, other formats and truncated or zero-sized pictures.
    static std::optional<ImageInfo> read(const QByteArray &data);

    QString extension() const { return type == Type::Png ? QStringLiteral("png") : QStringLiteral("jpeg"); }
    QString contentType() const
    {
        return type == Type::Png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    }
};

} // namespace xlsx
